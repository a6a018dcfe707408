#ifndef LINDORA_GRAPHICS_LOAD3DS_H
#define LINDORA_GRAPHICS_LOAD3DS_H

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <lib3ds/file.h>

#include "Graphics/Material.h"
#include "Graphics/Model.h"
#include "Graphics/NVMeshMender/MeshMender.h"

// Every point of every mesh of a loaded 3DS file, collision points too, as
// tangent-space vertices in file order; `meshBases` receives the index of
// each mesh's first vertex. Texture coordinates flip their second axis (3DS
// images are addressed from the bottom); a point without one gets (0, 0).
void gather3dsVertices(const Lib3dsFile* file, std::vector<MeshMender::Vertex>& vertices,
                       std::vector<unsigned int>& meshBases);

// Whether faces of this material make the collision hull instead of being
// drawn: "Collision", and the names exporters make of it when they rename or
// copy materials: "Collision_<digits>" (a 3DS exporter numbering every
// material) and "Collision.<digits>" (a copy in a 3D editor), one such
// suffix after another ("Collision_1_2" once more through the exporter).
// Case counts: "collision" is drawn.
bool isCollisionMaterialName(const char* name);

// Turns one 3DS file into a Model: one vertex list for the whole file, one
// mesh per material in use (in lib3ds's material order, by name), normals,
// tangents and bitangents from the tangent-space generator, and the faces of
// the collision materials (isCollisionMaterialName) set apart as the collision mesh instead of
// being drawn. The materials come from the material file beside the model,
// which is written from the 3DS materials on the first load and only read
// afterwards. Used once per file, by the resource manager.
class Load3ds
{
public:
    Load3ds();
    // Frees the lib3ds file if one is still held.
    ~Load3ds();

    Load3ds(const Load3ds&) = delete;
    Load3ds& operator=(const Load3ds&) = delete;

    // Cosine of the crease angle for normals (0.7, about 45.6 degrees).
    void setMinCreaseCosAngle(float minCreaseCosAngle) { _minCreaseCosAngle = minCreaseCosAngle; }

    // A new model owned by the caller, or null (with one log line naming the
    // file) when the path leaves the data folder, the file fails our check
    // of its structure, or lib3ds cannot read it. Texture names of the
    // material file are looked up in `texturePath`, which ends with its
    // separator.
    Model* loadModel(std::string fileName, std::string texturePath);

    bool isMaterialXmlFileExists(std::string fileName);

    // Writes the material file of the loaded 3DS file, every material in
    // lib3ds's order, the collision materials included. A failure to save is ignored:
    // the next start writes it again.
    void saveMaterialsDataToXml(std::string fileName);

private:
    // Appends, mesh by mesh, the point indices (plus the mesh's base in the
    // vertex list) of the faces that carry this material.
    void loadGeometryByMaterial(Material& material, std::vector<unsigned int>& indices);
    void loadCollisionMesh(std::vector<glm::vec3>* collisionMesh);

    Lib3dsFile* _file3ds;
    float _minCreaseCosAngle;
    std::vector<unsigned int> _meshBases;
};

#endif
