#ifndef LINDORA_TESTS_GRAPHICS_FIXTURES3DS_H
#define LINDORA_TESTS_GRAPHICS_FIXTURES3DS_H

// 3DS files written by the tests through lib3ds's own writer, and a small
// chunk-tree editor for making them malformed on purpose.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include "support/TestSupport.h"

namespace fixtures3ds
{

struct Material
{
    std::string name;
    std::string texture;
    std::string bump;
    std::string opacity;
    float shininess = 0.0f;
    float transparency = 0.0f;
    glm::vec4 ambient{0.1f, 0.1f, 0.1f, 1.0f};
    glm::vec4 diffuse{0.8f, 0.4f, 0.6f, 1.0f};  // whole 8-bit steps: lib3ds stores 24-bit colours
    glm::vec4 specular{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
};

struct Mesh
{
    std::string name;
    std::vector<glm::vec3> points;
    std::vector<glm::vec2> texels;
    std::vector<std::array<uint16_t, 3>> faces;
    std::vector<std::string> faceMaterials;  // one per face
};

inline void copyName(char* target, const std::string& name)
{
    std::strncpy(target, name.c_str(), 63);
    target[63] = '\0';
}

// Writes the file; with `withNodes` each mesh gets an object node whose id
// is its index, without a parent.
inline bool write(const std::string& path, const std::vector<Material>& materials, const std::vector<Mesh>& meshes,
                  bool withNodes = false)
{
    Lib3dsFile* file = lib3ds_file_new();
    for (const Material& m : materials)
    {
        Lib3dsMaterial* material = lib3ds_material_new();
        copyName(material->name, m.name);
        copyName(material->texture1_map.name, m.texture);
        copyName(material->bump_map.name, m.bump);
        copyName(material->opacity_map.name, m.opacity);
        material->shininess = m.shininess;
        material->transparency = m.transparency;
        for (int i = 0; i < 4; ++i)
        {
            material->ambient[i] = m.ambient[i];
            material->diffuse[i] = m.diffuse[i];
            material->specular[i] = m.specular[i];
        }
        material->texture1_map.offset[0] = m.offset.x;
        material->texture1_map.offset[1] = m.offset.y;
        material->texture1_map.scale[0] = m.scale.x;
        material->texture1_map.scale[1] = m.scale.y;
        lib3ds_file_insert_material(file, material);
    }
    Lib3dsWord nodeId = 0;
    for (const Mesh& m : meshes)
    {
        Lib3dsMesh* mesh = lib3ds_mesh_new(m.name.c_str());
        lib3ds_mesh_new_point_list(mesh, Lib3dsDword(m.points.size()));
        for (size_t i = 0; i < m.points.size(); ++i)
            for (int k = 0; k < 3; ++k)
                mesh->pointL[i].pos[k] = m.points[i][k];
        if (!m.texels.empty())
        {
            lib3ds_mesh_new_texel_list(mesh, Lib3dsDword(m.texels.size()));
            for (size_t i = 0; i < m.texels.size(); ++i)
            {
                mesh->texelL[i][0] = m.texels[i].x;
                mesh->texelL[i][1] = m.texels[i].y;
            }
        }
        lib3ds_mesh_new_face_list(mesh, Lib3dsDword(m.faces.size()));
        for (size_t i = 0; i < m.faces.size(); ++i)
        {
            for (int k = 0; k < 3; ++k)
                mesh->faceL[i].points[k] = m.faces[i][size_t(k)];
            copyName(mesh->faceL[i].material, m.faceMaterials[i]);
        }
        lib3ds_file_insert_mesh(file, mesh);
        if (withNodes)
        {
            Lib3dsNode* node = lib3ds_node_new_object();
            copyName(node->name, m.name);
            node->node_id = nodeId++;
            node->parent_id = LIB3DS_NO_PARENT;
            lib3ds_file_insert_node(file, node);
        }
    }
    const bool saved = lib3ds_file_save(file, path.c_str()) != 0;
    lib3ds_file_free(file);
    return saved;
}

// A flat strip of quads in the x-z plane, 2 triangles each, all of one
// material, texture coordinates from the positions.
inline void addQuads(Mesh& mesh, int quads, const std::string& material, float z)
{
    for (int q = 0; q < quads; ++q)
    {
        const uint16_t base = uint16_t(mesh.points.size());
        const float x = float(q);
        for (const glm::vec2& corner : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)})
        {
            mesh.points.push_back(glm::vec3(x + corner.x, 0.0f, z + corner.y));
            mesh.texels.push_back(glm::vec2((x + corner.x) / 8.0f, corner.y));
        }
        mesh.faces.push_back({base, uint16_t(base + 2), uint16_t(base + 1)});
        mesh.faces.push_back({base, uint16_t(base + 3), uint16_t(base + 2)});
        mesh.faceMaterials.push_back(material);
        mesh.faceMaterials.push_back(material);
    }
}

// The house: materials Wall (10 faces), "Collision" (4 faces) and Glass
// (2 faces) and one that no face uses, in two meshes.
inline std::vector<Material> houseMaterials()
{
    Material wall;
    wall.name = "Wall";
    wall.texture = "Wall.BMP";
    wall.shininess = 0.5f;
    Material collision;
    collision.name = "Collision";
    Material glass;
    glass.name = "Glass";
    glass.texture = "glass.bmp";
    glass.bump = "glass_n.bmp";
    glass.opacity = "glass_a.bmp";
    glass.shininess = 0.25f;
    glass.transparency = 0.5f;
    glass.offset = glm::vec2(0.5f, 0.25f);
    glass.scale = glm::vec2(2.0f, 4.0f);
    Material unused;
    unused.name = "Unused";
    unused.bump = "bump.bmp";
    return {wall, collision, glass, unused};
}

inline std::vector<Mesh> houseMeshes()
{
    Mesh body;
    body.name = "Body";
    addQuads(body, 5, "Wall", 0.0f);
    addQuads(body, 2, "Collision", 2.0f);
    Mesh pane;
    pane.name = "Pane";
    addQuads(pane, 1, "Glass", 4.0f);
    return {body, pane};
}

// The chunk tree of a 3DS file, for patching fields and inserting chunks.
struct ChunkRef
{
    uint16_t id;
    size_t offset;
    uint32_t size;
    int parent;
};

inline uint16_t get16(const std::string& d, size_t at) { return uint16_t(uint8_t(d[at]) | (uint8_t(d[at + 1]) << 8)); }
inline uint32_t get32(const std::string& d, size_t at) { return get16(d, at) | (uint32_t(get16(d, at + 2)) << 16); }
inline void set16(std::string& d, size_t at, uint16_t v)
{
    d[at] = char(v & 0xFF);
    d[at + 1] = char(v >> 8);
}
inline void set32(std::string& d, size_t at, uint32_t v)
{
    set16(d, at, uint16_t(v & 0xFFFF));
    set16(d, at + 2, uint16_t(v >> 16));
}

// Where each container's sub-chunks start (after its own fields), as lib3ds
// writes them.
inline size_t contentStart(const std::string& d, const ChunkRef& c)
{
    const size_t data = c.offset + 6;
    switch (c.id)
    {
    case 0x4000: return data + std::strlen(d.c_str() + data) + 1;     // named object: its name
    case 0x4120: return data + 2 + size_t(get16(d, data)) * 8;        // face list: the faces
    case 0x4600: return data + 12;                                     // light: its position
    case 0x4700: return data + 32;                                     // camera
    default: return data;
    }
}

inline bool isContainer(uint16_t id)
{
    static const uint16_t containers[] = {0x4D4D, 0x3D3D, 0xAFFF, 0xA010, 0xA020, 0xA030, 0xA040, 0xA041, 0xA050,
                                          0xA052, 0xA053, 0xA084, 0xA200, 0xA210, 0xA220, 0xA230, 0x4000, 0x4100,
                                          0x4120, 0x4600, 0x4700, 0xB000, 0xB001, 0xB002, 0xB003, 0xB004, 0xB005,
                                          0xB006, 0xB007, 0x2100};
    for (uint16_t c : containers)
        if (c == id)
            return true;
    return false;
}

inline void scan(const std::string& d, size_t from, size_t end, int parent, std::vector<ChunkRef>& out)
{
    while (from + 6 <= end)
    {
        ChunkRef c{get16(d, from), from, get32(d, from + 2), parent};
        if (c.size < 6 || from + c.size > end)
            return;
        out.push_back(c);
        const int index = int(out.size()) - 1;
        if (isContainer(c.id))
            scan(d, contentStart(d, c), from + c.size, index, out);
        from += c.size;
    }
}

inline std::vector<ChunkRef> chunks(const std::string& d)
{
    std::vector<ChunkRef> out;
    scan(d, 0, d.size(), -1, out);
    return out;
}

// The offset of the n-th chunk with this id (0 = the first).
inline size_t find(const std::string& d, uint16_t id, int n = 0)
{
    for (const ChunkRef& c : chunks(d))
        if (c.id == id && n-- == 0)
            return c.offset;
    return std::string::npos;
}

// Appends `chunk` at the end of the n-th chunk with id `parentId` (0 = the
// first), growing it and its ancestors.
inline void append(std::string& d, uint16_t parentId, const std::string& chunk, int n = 0)
{
    const std::vector<ChunkRef> all = chunks(d);
    int index = -1;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].id == parentId && n-- == 0)
        {
            index = int(i);
            break;
        }
    if (index < 0)
        return;
    d.insert(all[size_t(index)].offset + all[size_t(index)].size, chunk);
    for (int i = index; i >= 0; i = all[size_t(i)].parent)
        set32(d, all[size_t(i)].offset + 2, all[size_t(i)].size + uint32_t(chunk.size()));
}

inline std::string chunk(uint16_t id, const std::string& content)
{
    std::string c(6, '\0');
    set16(c, 0, id);
    set32(c, 2, uint32_t(6 + content.size()));
    return c + content;
}

// Removes every chunk with this id, shrinking its ancestors.
inline void remove(std::string& d, uint16_t id)
{
    for (;;)
    {
        const std::vector<ChunkRef> all = chunks(d);
        size_t index = 0;
        while (index < all.size() && all[index].id != id)
            ++index;
        if (index == all.size())
            return;
        const ChunkRef gone = all[index];
        d.erase(gone.offset, gone.size);
        for (int i = gone.parent; i >= 0; i = all[size_t(i)].parent)
            set32(d, all[size_t(i)].offset + 2, all[size_t(i)].size - gone.size);
    }
}

// The offset of the parent id in the n-th node header.
inline size_t nodeParentAt(const std::string& d, int n)
{
    const size_t header = find(d, 0xB010, n);
    return header + 6 + std::strlen(d.c_str() + header + 6) + 1 + 4;
}

// Files written the way other tools write them, each a variation on the
// house or a small model of its own. Every one is well formed and read by
// lib3ds without harm, so the walk must pass it and the importer must
// draw what it names.
struct ExporterStyle
{
    const char* name;
    // Writes the file at `path` (lib3ds's writer, then edits) and returns
    // its bytes.
    std::function<std::string(const std::string& path)> make;
    unsigned meshes;       // drawn meshes
    unsigned indices;      // drawn indices
    unsigned collision;    // collision points
};

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// The house written, edited by `edit`, and written again.
inline std::string editedHouse(const std::string& path, bool withNodes, const std::function<void(std::string&)>& edit)
{
    write(path, houseMaterials(), houseMeshes(), withNodes);
    std::string bytes = readFile(path);
    edit(bytes);
    writeBytes(path, bytes);
    return bytes;
}

// Material names as 3D editors make them up.
inline std::vector<std::string> editorMaterialNames()
{
    return {"01 - Default", "Material #25", "Glass & <\"Frame\"> 'x'", "wall", "Wall", std::string(63, 'm'),
            "\xA3\xB9ka"};  // a Latin-2 name from an old editor, not UTF-8
}

inline std::vector<ExporterStyle> exporterStyles()
{
    const auto houseWith = [](bool withNodes, std::function<void(std::string&)> edit) {
        return [withNodes, edit](const std::string& path) { return editedHouse(path, withNodes, edit); };
    };
    const auto model = [](std::vector<Material> materials, std::vector<Mesh> meshes) {
        return [materials, meshes](const std::string& path) {
            write(path, materials, meshes, true);
            return readFile(path);
        };
    };
    const auto named = [](const std::string& name) {
        Material m;
        m.name = name;
        return m;
    };
    std::vector<ExporterStyle> styles;

    // Node ids are optional: lib3ds numbers such nodes by their position...
    styles.push_back({"NodesWithoutIds", houseWith(true, [](std::string& d) { remove(d, 0xB030); }), 2, 36, 12});
    // ... and a parent link may name them so: the second node hangs below
    // the first.
    styles.push_back({"ParentByPosition", houseWith(true,
                                                    [](std::string& d) {
                                                        remove(d, 0xB030);
                                                        set16(d, nodeParentAt(d, 1), 0);
                                                    }),
                      2, 36, 12});
    styles.push_back({"NoKeyframer", houseWith(true, [](std::string& d) { remove(d, 0xB000); }), 2, 36, 12});

    // A translated mesh matrix, non-zero smoothing groups, and chunks lib3ds
    // does not read in every container, among them another editor's
    // procedural-map chunk inside a material.
    styles.push_back({"ExtrasOtherToolsWrite", houseWith(true,
                                                         [](std::string& d) {
                                                             const float shift[3] = {5.0f, 0.0f, -2.0f};
                                                             std::memcpy(&d[find(d, 0x4160) + 6 + 36], shift, 12);
                                                             const size_t groups = find(d, 0x4150);
                                                             for (size_t i = 6; i < get32(d, groups + 2); ++i)
                                                                 d[groups + i] = '\x01';
                                                             for (uint16_t parent : {0x4D4D, 0x3D3D, 0xAFFF, 0xA200,
                                                                                     0xA020, 0x4000, 0x4100, 0x4120,
                                                                                     0xB000, 0xB002})
                                                                 append(d, parent, chunk(0x7777, "extra"));
                                                             append(d, 0xAFFF, chunk(0xA320, std::string(40, '\0')));
                                                         }),
                      2, 36, 12});

    // Two meshes share Wall, as objects of one material do.
    Mesh left;
    left.name = "Left";
    addQuads(left, 2, "Wall", 0.0f);
    Mesh right = left;
    right.name = "Right";
    addQuads(right, 1, "Collision", 3.0f);
    styles.push_back({"MeshesSharingAMaterial", model({named("Wall"), named("Collision")}, {left, right}), 1, 24, 6});

    // One object of more points than a mesh holds, split as exporters split
    // it: a full mesh of 65,535 points and the rest in a second one, whose
    // indices lie past 65,535 in the model.
    Mesh big;
    big.name = "Body";
    addQuads(big, 16383, "Wall", 0.0f);
    for (int i = 0; i < 3; ++i)
    {
        big.points.push_back(glm::vec3(float(i), 1.0f, 0.0f));
        big.texels.push_back(glm::vec2(0.0f));
    }
    Mesh rest;
    rest.name = "Body.001";
    addQuads(rest, 2, "Wall", 1.0f);
    styles.push_back({"ObjectSplitAt65535Points", model({named("Wall")}, {big, rest}), 1, (16383 + 2) * 6, 0});

    // Material names as editors make them up; every one must find itself
    // in the material file.
    Mesh many;
    many.name = "Many";
    std::vector<Material> materials;
    const std::vector<std::string> names = editorMaterialNames();
    for (size_t i = 0; i < names.size(); ++i)
    {
        materials.push_back(named(names[i]));
        addQuads(many, 1, names[i], float(i));
    }
    styles.push_back({"EditorMaterialNames", model(materials, {many}), unsigned(names.size()),
                      unsigned(names.size()) * 6, 0});

    // Faces no material claims: read, not drawn.
    Mesh unassigned;
    unassigned.name = "Unassigned";
    addQuads(unassigned, 1, "", 0.0f);
    addQuads(unassigned, 1, "Wall", 1.0f);
    styles.push_back({"FacesWithoutAMaterial", model({named("Wall")}, {unassigned}), 1, 6, 0});
    return styles;
}

}  // namespace fixtures3ds

#endif
