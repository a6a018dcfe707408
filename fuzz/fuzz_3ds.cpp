// 3DS models: our chunk walk, then lib3ds only on files it accepts (from a
// file, as the importer reads them), then what the importer does with
// lib3ds's result: every point, texture coordinate, face and name read, and
// the faces given to the tangent-space generator. lib3ds itself is not
// instrumented: a fault inside it shows as a crash or a hang; a list shorter
// than its count shows when it is read here.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#include "FuzzSupport.h"
#include "Graphics/Check3ds.h"
#include "Graphics/Load3ds.h"
#include "Graphics/NVMeshMender/MeshMender.h"

namespace
{

void requireName(const char* name, size_t buffer, const std::string& what)
{
    if (strnlen(name, buffer) == buffer)
        fuzz::fail(what + " has no end inside its buffer");
}

void requireMaterialNames(const Lib3dsMaterial* m)
{
    requireName(m->name, sizeof m->name, "a material name");
    requireName(m->texture1_map.name, sizeof m->texture1_map.name, "a texture name");
    requireName(m->bump_map.name, sizeof m->bump_map.name, "a bump map name");
    requireName(m->opacity_map.name, sizeof m->opacity_map.name, "an opacity map name");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string reason;
    if (!check3dsData(data, size, reason))
        return 0;
    fuzz::writeFile("model.3ds", data, size);
    Lib3dsFile* file = lib3ds_file_load("model.3ds");
    if (file == nullptr)
        return 0;

    for (const Lib3dsMaterial* m = file->materials; m != nullptr; m = m->next)
        requireMaterialNames(m);

    // The importer's own gathering of the points, then the faces as it
    // indexes them.
    std::vector<MeshMender::Vertex> vertices;
    std::vector<unsigned int> meshBases;
    gather3dsVertices(file, vertices, meshBases);
    std::vector<unsigned int> indices;
    size_t meshIndex = 0;
    for (const Lib3dsMesh* mesh = file->meshes; mesh != nullptr; mesh = mesh->next, ++meshIndex)
    {
        requireName(mesh->name, sizeof mesh->name, "a mesh name");
        const unsigned int base = meshBases[meshIndex];
        for (Lib3dsDword f = 0; f < mesh->faces; ++f)
        {
            const Lib3dsFace& face = mesh->faceL[f];
            requireName(face.material, sizeof face.material, "a face's material name");
            for (int k = 0; k < 3; ++k)
            {
                if (face.points[k] >= mesh->points)
                    fuzz::fail("lib3ds gave a face naming point " + std::to_string(face.points[k]) + " of " +
                               std::to_string(mesh->points) + " after the walk accepted the file");
                indices.push_back(base + face.points[k]);
            }
        }
    }
    MeshMender mender;
    std::vector<unsigned int> mapping;
    if (!mender.Mend(vertices, indices, mapping, 0.7f, 0.7f, 0.7f, 1.0f, MeshMender::CALCULATE_NORMALS,
                     MeshMender::DONT_RESPECT_SPLITS, MeshMender::DONT_FIX_CYLINDRICAL))
        fuzz::fail("the tangent-space generator refused the faces of an accepted file");
    for (unsigned int index : indices)
        if (index >= vertices.size())
            fuzz::fail("the tangent-space generator gave an index past its vertices");

    lib3ds_file_free(file);
    return 0;
}
