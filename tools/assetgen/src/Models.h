#ifndef ASSETGEN_MODELS_H
#define ASSETGEN_MODELS_H

#include "BusLayout.h"
#include "Model3ds.h"

// The builders of the data set's 3DS models. Each fills a ModelBuilder with
// its materials and meshes; the catalogue (AssetGenModels.cpp) saves them.
namespace models
{

// The bus (textures in the bus folder's "textures").
ModelBuilder busBody();
ModelBuilder wheel();
ModelBuilder frontDoor();      // a leaf on one hinge
ModelBuilder middleDoorLeaf(); // the leaf carried by two arms
ModelBuilder doorArm();        // the driven arm
ModelBuilder doorArm2();       // the guide arm
ModelBuilder steeringWheel();
ModelBuilder indicatorLamp();   // a lit amber lens, shown while it flashes
// An exterior mirror's shell, rim and arm, in the frame of its glass.
ModelBuilder mirrorHousing(const bus::MirrorMount& mount);

// Buildings and street.
ModelBuilder house(bool townhouse);  // brick, or the rendered town house
ModelBuilder shop(bool bakery);
ModelBuilder busStop();
ModelBuilder streetLamp();
ModelBuilder tree();
ModelBuilder hedge();
ModelBuilder crate();
ModelBuilder cone();
ModelBuilder bench();
ModelBuilder bollard();
ModelBuilder fountain();

// The people of a bus line: build 0 to 2, outfit 0 or 1.
ModelBuilder person(int build, int outfit);

}  // namespace models

#endif
