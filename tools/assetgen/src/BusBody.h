#ifndef ASSETGEN_BUSBODY_H
#define ASSETGEN_BUSBODY_H

#include "Model3ds.h"

// The pieces of the bus body model (ModelsBus.cpp puts them together).
namespace models
{
namespace busbody
{

// Material names shared by the pieces.
extern const char* const kPaint;     // livery atlas
extern const char* const kGlass;
extern const char* const kDisplay;
extern const char* const kTrim;      // black rubber and plastic
extern const char* const kLining;    // interior atlas
extern const char* const kSeat;
extern const char* const kFloor;
extern const char* const kRail;      // yellow handrails

// Outer skin with its openings, the inner lining, reveals, glass, roof,
// underside and wheel housings.
void addShell(ModelBuilder& model);
// Floor, ceiling, seats, driver's place and handrails.
void addInterior(ModelBuilder& model);
// Mirrors, wipers and roof pods.
void addFittings(ModelBuilder& model);
// The convex collision hull.
void addHull(ModelBuilder& model);

}  // namespace busbody
}  // namespace models

#endif
