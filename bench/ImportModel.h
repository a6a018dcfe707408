#ifndef LINDORA_BENCH_IMPORTMODEL_H
#define LINDORA_BENCH_IMPORTMODEL_H

// The 3DS model that bench_import reads: 107,520 drawn triangles in
// seventeen objects, written the way modelling programs export 3DS files.
// Each object is a mesh of its own (a 3DS mesh indexes at most 65,535
// points) with its points in world space and its own matrix, points shared
// between the faces of a smooth surface and split only where the texture
// coordinates jump (the seam of a sphere or a torus, the edges of a box,
// whose sides each carry their own smoothing group), faces grouped by
// material, and a keyframer section with one object node per mesh holding a
// position, rotation and scale key. Five materials, four of them drawn (textured, bump-mapped,
// plain, transparent) and the "Collision" one on a small box hull; texture
// names are 8.3 capitals, as such exporters write them.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include "scene/Helpers.h"

namespace import_model
{

struct Face
{
    uint32_t points[3];
    const char* material;
    uint32_t smoothing;
};

struct Part
{
    std::string name;
    glm::vec3 centre{0.0f};
    std::vector<glm::vec3> points;
    std::vector<glm::vec2> uvs;
    std::vector<Face> faces;

    uint32_t point(const glm::vec3& p, const glm::vec2& uv)
    {
        points.push_back(centre + p);
        uvs.push_back(uv);
        return uint32_t(points.size() - 1);
    }
    // Two triangles over the corners a, b, c, d (counter-clockwise).
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const char* material, uint32_t smoothing)
    {
        faces.push_back({{a, b, c}, material, smoothing});
        faces.push_back({{a, c, d}, material, smoothing});
    }
};

// A grid of (columns + 1) x (rows + 1) points over `at(u, v)` with u, v in
// [0, 1]; the last column repeats the first at u = 1 (the texture seam).
template <typename At, typename MaterialOf>
void grid(Part& part, int columns, int rows, At at, MaterialOf materialOf, uint32_t smoothing)
{
    const uint32_t first = uint32_t(part.points.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
        {
            const float u = float(c) / float(columns), v = float(r) / float(rows);
            part.point(at(u, v), glm::vec2(u, v));
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const uint32_t a = first + uint32_t(r * (columns + 1) + c), b = a + 1;
            const uint32_t d = a + uint32_t(columns + 1), e = d + 1;
            part.quad(a, b, e, d, materialOf(r, rows), smoothing);
        }
}

// 64 x 48 segments: 6,016 triangles once the pole rows lose their empty half.
inline Part sphere(const std::string& name, glm::vec3 centre, float radius)
{
    Part part{name, centre, {}, {}, {}};
    grid(
        part, 64, 48,
        [radius](float u, float v) {
            const float theta = 2.0f * kPi * u, phi = kPi * v;
            return radius * glm::vec3(std::sin(phi) * std::cos(theta), -std::cos(phi), -std::sin(phi) * std::sin(theta));
        },
        [](int r, int rows) { return r < rows / 2 ? "Chrome" : "Paint"; }, 1u);
    // The rows at the poles have one corner on the pole: their second
    // triangles have no area and an exporter leaves them out.
    std::vector<Face> kept;
    kept.reserve(part.faces.size());
    for (const Face& f : part.faces)
    {
        const glm::vec3 &a = part.points[f.points[0]], &b = part.points[f.points[1]], &c = part.points[f.points[2]];
        if (glm::length(glm::cross(b - a, c - a)) > 1e-6f * radius * radius)
            kept.push_back(f);
    }
    part.faces.swap(kept);
    return part;
}

// 96 x 32 segments: 6,144 triangles.
inline Part torus(const std::string& name, glm::vec3 centre, float major, float minor)
{
    Part part{name, centre, {}, {}, {}};
    grid(
        part, 96, 32,
        [major, minor](float u, float v) {
            const float theta = 2.0f * kPi * u, phi = 2.0f * kPi * v;
            const float ring = major + minor * std::cos(phi);
            return glm::vec3(ring * std::cos(theta), minor * std::sin(phi), -ring * std::sin(theta));
        },
        [](int r, int rows) { return r < rows / 4 || r >= 3 * rows / 4 ? "Brick" : "Chrome"; }, 1u);
    return part;
}

// Each side a 24 x 24 grid with its own points and smoothing group: 6,912
// triangles.
inline Part box(const std::string& name, glm::vec3 centre, float half)
{
    Part part{name, centre, {}, {}, {}};
    const glm::vec3 axes[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (int side = 0; side < 6; ++side)
    {
        const glm::vec3 normal = axes[side][0], right = axes[side][1], up = axes[side][2];
        const char* material = side == 2 || side == 3 ? "Paint" : "Glass";
        grid(
            part, 24, 24,
            [=](float u, float v) { return half * (normal + (2.0f * u - 1.0f) * right + (2.0f * v - 1.0f) * up); },
            [material](int, int) { return material; }, 1u << side);
    }
    return part;
}

inline Part hull(glm::vec3 centre, float half)
{
    Part part{"Hull", centre, {}, {}, {}};
    for (int i = 0; i < 8; ++i)
        part.point(half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1), glm::vec2(0.0f));
    const uint32_t sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& s : sides)
        part.quad(s[0], s[1], s[2], s[3], "Collision", 0u);
    return part;
}

// Sixteen objects in a 4 x 4 block (six spheres, five tori, five boxes),
// a torus above them and the hull.
inline std::vector<Part> parts()
{
    std::vector<Part> result;
    for (int i = 0; i < 16; ++i)
    {
        const glm::vec3 at(float(i % 4) * 12.0f - 18.0f, 5.0f, float(i / 4) * 12.0f - 18.0f);
        const std::string n = std::to_string(i + 1);
        if (i % 3 == 0)
            result.push_back(sphere("Sphere" + n, at, 4.5f));
        else if (i % 3 == 1)
            result.push_back(torus("Torus" + n, at, 3.8f, 1.2f));
        else
            result.push_back(box("Box" + n, at, 4.0f));
    }
    result.push_back(torus("Torus17", glm::vec3(0.0f, 12.0f, 0.0f), 3.8f, 1.2f));
    result.push_back(hull(glm::vec3(0.0f, 6.0f, 0.0f), 26.0f));
    return result;
}

inline void copyName(char* target, size_t size, const std::string& name)
{
    std::memset(target, 0, size);
    std::strncpy(target, name.c_str(), size - 1);
}

inline void addMaterial(Lib3dsFile* file, const char* name, glm::vec3 diffuse, const char* texture,
                        const char* bump, float transparency)
{
    Lib3dsMaterial* m = lib3ds_material_new();
    copyName(m->name, sizeof m->name, name);
    for (int k = 0; k < 3; ++k)
    {
        m->ambient[k] = 0.2f * diffuse[k];
        m->diffuse[k] = diffuse[k];
        m->specular[k] = 0.3f;
    }
    m->ambient[3] = m->diffuse[3] = m->specular[3] = 1.0f;
    m->shininess = 0.2f;
    m->transparency = transparency;
    m->shading = LIB3DS_PHONG;
    if (texture != nullptr)
    {
        copyName(m->texture1_map.name, sizeof m->texture1_map.name, texture);
        m->texture1_map.percent = 1.0f;
        m->texture1_map.scale[0] = m->texture1_map.scale[1] = 1.0f;
    }
    if (bump != nullptr)
    {
        copyName(m->bump_map.name, sizeof m->bump_map.name, bump);
        m->bump_map.percent = 1.0f;
        m->bump_map.scale[0] = m->bump_map.scale[1] = 1.0f;
    }
    lib3ds_file_insert_material(file, m);
}

// The texture files the materials name, as the loader looks them up (it
// lowers the names).
inline std::vector<std::string> textureFiles() { return {"paint.bmp", "paintn.bmp", "brick.bmp", "glass.bmp"}; }

struct Stats
{
    size_t points = 0;
    size_t triangles = 0;      // drawn
    size_t hullTriangles = 0;  // "Collision"
};

// Writes the model through lib3ds; false when lib3ds cannot write the file.
inline bool write(const std::string& path, Stats& stats)
{
    Lib3dsFile* file = lib3ds_file_new();
    addMaterial(file, "Paint", glm::vec3(0.8f, 0.1f, 0.1f), "PAINT.BMP", "PAINTN.BMP", 0.0f);
    addMaterial(file, "Chrome", glm::vec3(0.7f, 0.7f, 0.75f), nullptr, nullptr, 0.0f);
    addMaterial(file, "Brick", glm::vec3(0.6f, 0.4f, 0.3f), "BRICK.BMP", nullptr, 0.0f);
    addMaterial(file, "Glass", glm::vec3(0.5f, 0.6f, 0.7f), "GLASS.BMP", nullptr, 0.5f);
    addMaterial(file, "Collision", glm::vec3(1.0f), nullptr, nullptr, 0.0f);
    file->frames = 100;

    Lib3dsWord nodeId = 0;
    for (const Part& part : parts())
    {
        Lib3dsMesh* mesh = lib3ds_mesh_new(part.name.c_str());
        const Lib3dsDword points = Lib3dsDword(part.points.size());
        lib3ds_mesh_new_point_list(mesh, points);
        lib3ds_mesh_new_texel_list(mesh, points);
        for (Lib3dsDword i = 0; i < points; ++i)
        {
            for (int k = 0; k < 3; ++k)
                mesh->pointL[i].pos[k] = part.points[i][k];
            mesh->texelL[i][0] = part.uvs[i].x;
            mesh->texelL[i][1] = part.uvs[i].y;
        }
        lib3ds_mesh_new_face_list(mesh, Lib3dsDword(part.faces.size()));
        for (size_t i = 0; i < part.faces.size(); ++i)
        {
            const Face& face = part.faces[i];
            Lib3dsFace& out = mesh->faceL[i];
            copyName(out.material, sizeof out.material, face.material);
            for (int k = 0; k < 3; ++k)
                out.points[k] = Lib3dsWord(face.points[k]);
            out.flags = LIB3DS_FACE_FLAG_VIS_AB | LIB3DS_FACE_FLAG_VIS_BC | LIB3DS_FACE_FLAG_VIS_AC;
            out.smoothing = face.smoothing;
            (std::strcmp(face.material, "Collision") == 0 ? stats.hullTriangles : stats.triangles) += 1;
        }
        stats.points += points;
        // The object's frame: its centre, with the points kept in world space.
        for (int k = 0; k < 3; ++k)
            mesh->matrix[3][k] = part.centre[k];
        lib3ds_file_insert_mesh(file, mesh);

        Lib3dsNode* node = lib3ds_node_new_object();
        copyName(node->name, sizeof node->name, part.name);
        node->node_id = nodeId++;
        node->parent_id = LIB3DS_NO_PARENT;
        Lib3dsObjectData& object = node->data.object;
        Lib3dsLin3Key* position = lib3ds_lin3_key_new();
        for (int k = 0; k < 3; ++k)
            position->value[k] = part.centre[k];
        lib3ds_lin3_track_insert(&object.pos_track, position);
        Lib3dsQuatKey* rotation = lib3ds_quat_key_new();
        rotation->axis[2] = 1.0f;
        lib3ds_quat_track_insert(&object.rot_track, rotation);
        Lib3dsLin3Key* scale = lib3ds_lin3_key_new();
        scale->value[0] = scale->value[1] = scale->value[2] = 1.0f;
        lib3ds_lin3_track_insert(&object.scl_track, scale);
        lib3ds_file_insert_node(file, node);
    }
    const bool saved = lib3ds_file_save(file, path.c_str()) != 0;
    lib3ds_file_free(file);
    return saved;
}

}  // namespace import_model

#endif
