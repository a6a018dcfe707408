// 3DS models through the importer as the resource manager calls it
// (Load3ds::loadModel): our chunk walk, lib3ds on the files it passes, the
// material file written from the file's materials on this first load and
// read back, the faces indexed mesh by mesh, the tangent-space generator,
// the collision mesh and the upload. lib3ds itself is not instrumented: a
// fault inside it shows as a crash or a hang.
//
// Beside the importer, lib3ds's result for the same file is read once more
// for what the importer relies on without checking (names end inside their
// buffers) and for what the model must then hold: a material file with every
// material, indices inside the vertex list, meshes inside the index list and
// three collision points for each face of the "Collision" material.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>
#include <tinyxml2.h>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "Graphics/Check3ds.h"
#include "Graphics/Load3ds.h"
#include "Graphics/Model.h"
#include "resources/ResourceManager.h"

namespace
{

const char* const kModel = "model.3ds";
const char* const kMaterialFile = "model_mat.xml";

void requireName(const char* name, size_t buffer, const std::string& what)
{
    if (strnlen(name, buffer) == buffer)
        fuzz::fail(what + " has no end inside its buffer");
}

// What lib3ds makes of an accepted file, as far as the model is concerned.
struct Expected
{
    unsigned materials = 0;
    unsigned collisionFaces = 0;
};

// False when lib3ds cannot read the file (the importer then refuses it too).
bool readWithLib3ds(Expected& expected)
{
    Lib3dsFile* file = lib3ds_file_load(kModel);
    if (file == nullptr)
        return false;
    for (const Lib3dsMaterial* m = file->materials; m != nullptr; m = m->next)
    {
        requireName(m->name, sizeof m->name, "a material name");
        requireName(m->texture1_map.name, sizeof m->texture1_map.name, "a texture name");
        requireName(m->bump_map.name, sizeof m->bump_map.name, "a bump map name");
        requireName(m->opacity_map.name, sizeof m->opacity_map.name, "an opacity map name");
        ++expected.materials;
    }
    for (const Lib3dsMesh* mesh = file->meshes; mesh != nullptr; mesh = mesh->next)
    {
        requireName(mesh->name, sizeof mesh->name, "a mesh name");
        for (Lib3dsDword f = 0; f < mesh->faces; ++f)
        {
            const Lib3dsFace& face = mesh->faceL[f];
            requireName(face.material, sizeof face.material, "a face's material name");
            for (int k = 0; k < 3; ++k)
                if (face.points[k] >= mesh->points)
                    fuzz::fail("lib3ds gave a face naming point " + std::to_string(face.points[k]) + " of " +
                               std::to_string(mesh->points) + " after the walk accepted the file");
            if (std::strcmp(face.material, "Collision") == 0)
                ++expected.collisionFaces;
        }
    }
    lib3ds_file_free(file);
    return true;
}

void requireMaterialFile(unsigned materials)
{
    tinyxml2::XMLDocument document;
    if (document.LoadFile(kMaterialFile) != tinyxml2::XML_SUCCESS)
        fuzz::fail(std::string("the material file written on the first load does not read back: ") +
                   document.ErrorName());
    const tinyxml2::XMLElement* root = document.FirstChildElement("Materials");
    if (root == nullptr)
        fuzz::fail("the material file written on the first load has no Materials root");
    unsigned count = 0;
    for (const tinyxml2::XMLElement* m = root->FirstChildElement("Material"); m != nullptr;
         m = m->NextSiblingElement("Material"))
        ++count;
    if (count != materials)
        fuzz::fail("the material file holds " + std::to_string(count) + " materials of the model's " +
                   std::to_string(materials));
}

void requireSoundModel(const Model& model, const Expected& expected)
{
    const unsigned vertices = model.getQuantumOfVertices();
    for (unsigned i = 0; i < model.getIndicesSize(); ++i)
        if (model.getIndices()[i] >= vertices)
            fuzz::fail("the model has an index past its " + std::to_string(vertices) + " vertices");
    if (model.getIndicesSize() % 3 != 0)
        fuzz::fail("the model's index list is not whole triangles");
    for (unsigned m = 0; m < model.getQuantumOfMeshes(); ++m)
    {
        const Mesh& mesh = model.getMeshes()[m];
        if (size_t(mesh.firstVertex) + mesh.quantumOfVertices > model.getIndicesSize())
            fuzz::fail("the model has a mesh past its index list");
    }
    if (model.getCollisionMeshSize() != 3 * expected.collisionFaces)
        fuzz::fail("the collision mesh has " + std::to_string(model.getCollisionMeshSize()) + " points for " +
                   std::to_string(expected.collisionFaces) + " faces of the Collision material");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    // The importer uploads the model and loads the materials' textures.
    fuzz::openWorld((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile(kModel, data, size);
    // Every input is a first load, which writes the material file.
    std::remove(kMaterialFile);

    std::string reason;
    Expected expected;
    const bool readable = check3dsData(data, size, reason) && readWithLib3ds(expected);

    Load3ds loader;
    Model* model = loader.loadModel(kModel, "");
    if (model == nullptr)
    {
        if (readable)
            fuzz::fail("the importer refused a file that the walk and lib3ds both read");
    }
    else
    {
        if (!readable)
            fuzz::fail("the importer made a model of a file the walk refuses: " + reason);
        requireSoundModel(*model, expected);
        requireMaterialFile(expected.materials);
        delete model;
    }
    // The textures the materials named, so that every input starts alike.
    ResourceManager::getInstance()->clear();
    return 0;
}
