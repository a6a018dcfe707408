/*
 * Collects materials and meshes in memory, then writes them as a 3DS file through lib3ds and
 * describes the materials as XML text. Callers add points to a MeshBuilder and pass the returned
 * indices to triangle or quad. Nothing is checked while building: save tests every mesh before it
 * creates a library object or a folder, so a model it rejects there leaves the disk untouched.
 * stats and materialFile read the same lists without those checks.
 */
#include "Model3ds.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>

#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

// A const pointer at namespace scope would be local to this source file; the extern declaration in
// the header is what makes it visible to others.
const char* const kCollisionMaterial = "Collision";

MeshBuilder::MeshBuilder(std::string name) : _name(std::move(name))
{
}

uint32_t MeshBuilder::vertex(const glm::vec3& position, const glm::vec2& uv)
{
    _positions.push_back(position);
    _uvs.push_back(uv);
    // The index of the point just added, counted from 0 within this mesh. Equal points are not
    // merged, so one position can appear several times with different texture coordinates.
    return static_cast<uint32_t>(_positions.size() - 1);
}

void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c, const std::string& material)
{
    _faces.push_back(Face{{a, b, c}, material});
}

void MeshBuilder::quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const std::string& material)
{
    // The corners must run around the outline in order. Both triangles then share the diagonal a-c
    // and keep the same winding.
    triangle(a, b, c, material);
    triangle(a, c, d, material);
}

void MeshBuilder::transform(size_t firstPoint, size_t firstFace, const glm::mat4& matrix)
{
    // The resulting w is dropped, so the matrix should be affine, not a projection.
    for (size_t i = firstPoint; i < _positions.size(); ++i)
        _positions[i] = glm::vec3(matrix * glm::vec4(_positions[i], 1.0f));
    // A negative determinant means mirroring, for example a scale of (-1, 1, 1), which would turn
    // counter-clockwise faces clockwise; swapping two corners restores them. Take firstPoint and
    // firstFace together before building the part, or faces will be flipped whose points did not
    // move.
    if (glm::determinant(glm::mat3(matrix)) < 0.0f)
        for (size_t i = firstFace; i < _faces.size(); ++i)
            std::swap(_faces[i].points[1], _faces[i].points[2]);
}

void MeshBuilder::deform(size_t firstPoint, const std::function<glm::vec3(const glm::vec3&)>& f)
{
    // The winding is not corrected here, so f should not mirror the part.
    for (size_t i = firstPoint; i < _positions.size(); ++i)
        _positions[i] = f(_positions[i]);
}

void ModelBuilder::addMaterial(const MaterialDef& material)
{
    _materials.push_back(material);
}

MeshBuilder& ModelBuilder::mesh(const std::string& name)
{
    // A deque does not move its elements when it grows at the end, which keeps earlier references
    // valid. A repeated name starts another mesh and does not return the first.
    _meshes.emplace_back(name);
    return _meshes.back();
}

namespace
{

void copyName(char* target, size_t size, const std::string& name)
{
    // Clearing the field and copying at most size - 1 characters keeps it terminated. Longer names
    // are cut, so materials need names that differ within that length.
    std::memset(target, 0, size);
    std::strncpy(target, name.c_str(), size - 1);
}

// Lib3dsRgba is an array type, so the parameter is a pointer and the writes reach the caller's
// colour.
void setColour(Lib3dsRgba target, const glm::vec3& colour)
{
    target[0] = colour.r;
    target[1] = colour.g;
    target[2] = colour.b;
    target[3] = 1.0f;
}

void setMap(Lib3dsTextureMap& map, const std::string& file, const MaterialDef& def)
{
    copyName(map.name, sizeof(map.name), file);
    map.percent = 1.0f;
    map.scale[0] = def.scale.x;
    map.scale[1] = def.scale.y;
    map.offset[0] = def.offset.x;
    map.offset[1] = def.offset.y;
}

}  // namespace

bool ModelBuilder::save(const std::string& path) const
{
    std::set<std::string> known;
    for (const MaterialDef& m : _materials)
        known.insert(m.name);
    for (const MeshBuilder& mesh : _meshes)
    {
        // The format counts a mesh's points in 16 bits, so 65535 is the largest count and 65534
        // the largest index.
        if (mesh.pointCount() > 65535)
        {
            std::cout << path << ": mesh " << mesh.name() << " has " << mesh.pointCount()
                      << " points, more than a 3DS mesh can index" << std::endl;
            return false;
        }
        for (const MeshBuilder::Face& face : mesh.faces())
        {
            // Compares full names, before copyName can shorten them for the file.
            if (known.count(face.material) == 0)
            {
                std::cout << path << ": mesh " << mesh.name() << " uses the unknown material "
                          << face.material << std::endl;
                return false;
            }
            // Together with the limit on points, this makes the later narrowing of indices to
            // Lib3dsWord lossless.
            for (uint32_t p : face.points)
                if (p >= mesh.pointCount())
                {
                    std::cout << path << ": mesh " << mesh.name() << " has a face index " << p
                              << " beyond its " << mesh.pointCount() << " points" << std::endl;
                    return false;
                }
        }
    }

    Lib3dsFile* file = lib3ds_file_new();
    for (const MaterialDef& def : _materials)
    {
        Lib3dsMaterial* material = lib3ds_material_new();
        copyName(material->name, sizeof(material->name), def.name);
        setColour(material->ambient, def.ambient);
        setColour(material->diffuse, def.diffuse);
        setColour(material->specular, def.specular);
        material->shininess = def.shininess;
        material->transparency = def.transparency;
        material->shading = LIB3DS_PHONG;
        if (!def.texture.empty())
            setMap(material->texture1_map, def.texture, def);
        if (!def.normalMap.empty())
            setMap(material->bump_map, def.normalMap, def);
        if (!def.opacityMap.empty())
            setMap(material->opacity_map, def.opacityMap, def);
        lib3ds_file_insert_material(file, material);
    }

    for (const MeshBuilder& builder : _meshes)
    {
        // A mesh without faces is left out of the file, though it was checked above and its points
        // still count in stats.
        if (builder.faceCount() == 0)
            continue;
        Lib3dsMesh* mesh = lib3ds_mesh_new(builder.name().c_str());
        auto points = static_cast<Lib3dsDword>(builder.pointCount());
        lib3ds_mesh_new_point_list(mesh, points);
        // Texture coordinates share the points' indices, so the two lists need equal lengths, and
        // a texture seam needs two points at one position.
        lib3ds_mesh_new_texel_list(mesh, points);
        for (Lib3dsDword i = 0; i < points; ++i)
        {
            const glm::vec3& p = builder.positions()[i];
            mesh->pointL[i].pos[0] = p.x;
            mesh->pointL[i].pos[1] = p.y;
            mesh->pointL[i].pos[2] = p.z;
            mesh->texelL[i][0] = builder.uvs()[i].x;
            mesh->texelL[i][1] = builder.uvs()[i].y;
        }
        lib3ds_mesh_new_face_list(mesh, static_cast<Lib3dsDword>(builder.faceCount()));
        for (size_t i = 0; i < builder.faceCount(); ++i)
        {
            const MeshBuilder::Face& face = builder.faces()[i];
            Lib3dsFace& out = mesh->faceL[i];
            copyName(out.material, sizeof(out.material), face.material);
            for (int k = 0; k < 3; ++k)
                out.points[k] = static_cast<Lib3dsWord>(face.points[k]);
            out.flags = LIB3DS_FACE_FLAG_VIS_AB | LIB3DS_FACE_FLAG_VIS_BC | LIB3DS_FACE_FLAG_VIS_AC;
            // Every face joins the same smoothing group, so the groups carry no hard edges.
            out.smoothing = 1;
        }
        lib3ds_file_insert_mesh(file, mesh);
    }

    std::error_code ec;
    // The error is not examined: if the folder is missing, the save below fails and reports it. A
    // bare file name, whose parent is empty, can still be saved.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    bool saved = lib3ds_file_save(file, path.c_str()) != 0;
    // Freeing the file also frees the materials and meshes inserted into it, so they must not be
    // freed separately.
    lib3ds_file_free(file);
    if (!saved)
        std::cout << path << ": cannot be written" << std::endl;
    return saved;
}

ModelBuilder::Stats ModelBuilder::stats() const
{
    Stats s;
    bool first = true;
    for (const MeshBuilder& mesh : _meshes)
    {
        s.points += mesh.pointCount();
        for (const MeshBuilder::Face& face : mesh.faces())
        {
            // Compares the text, not the pointers, because material is a std::string. Hull faces
            // are counted apart, but their points still enter the point total and the bounds.
            if (face.material == kCollisionMaterial)
                ++s.hullFaces;
            else
                ++s.faces;
        }
        for (const glm::vec3& p : mesh.positions())
        {
            // The first point replaces the zero defaults; otherwise a model spanning x from 5 to 8
            // would report a minimum of 0. A model without points keeps zero bounds.
            s.min = first ? p : glm::min(s.min, p);
            s.max = first ? p : glm::max(s.max, p);
            first = false;
        }
    }
    return s;
}

namespace
{

// Numbers as the program writes them (an output stream's default format).
std::string number(float value)
{
    std::ostringstream out;
    // The default format gives six significant digits and drops trailing zeros: 1.0 becomes 1.
    out << value;
    return out.str();
}

std::string colour(const glm::vec3& c)
{
    return number(c.r) + "," + number(c.g) + "," + number(c.b) + ",1";
}

}  // namespace

std::string ModelBuilder::materialFile() const
{
    // Sorts a copy, so the order in which save inserts the materials stays as added.
    std::vector<MaterialDef> sorted = _materials;
    // lib3ds lists materials by name, and the importer writes them in that order.
    std::sort(sorted.begin(), sorted.end(),
              [](const MaterialDef& a, const MaterialDef& b) { return a.name < b.name; });
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Materials>\n";
    for (const MaterialDef& m : sorted)
    {
        std::string type = m.type;
        // An explicit type wins. Otherwise a missing diffuse texture means no_texture even if a
        // normal map is set; a normal map matters only beside a texture.
        if (type.empty())
            type = m.texture.empty() ? "no_texture" : (m.normalMap.empty() ? "solid" : "normalmapping");
        // Shininess is scaled here, so the default 0.1 is written as 25.5; transparency goes out
        // unscaled.
        out << "    <Material type=\"" << type << "\" name=\"" << m.name << "\" ambient=\"" << colour(m.ambient)
            << "\" diffuse=\"" << colour(m.diffuse) << "\" specular=\"" << colour(m.specular)
            << "\" diffuse_texture=\"" << m.texture << "\" normalmap_texture=\"" << m.normalMap
            << "\" alpha_texture=\"" << m.opacityMap << "\" shininess=\"" << number(m.shininess * 255.0f)
            << "\" transparency=\"" << number(m.transparency) << "\" offset=\"" << number(m.offset.x) << ","
            << number(m.offset.y) << "\" scale=\"" << number(m.scale.x) << "," << number(m.scale.y) << "\"/>\n";
    }
    out << "</Materials>\n";
    return out.str();
}
