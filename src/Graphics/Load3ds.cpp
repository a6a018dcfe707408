/*
 * Reads a 3DS file into one vertex list and one index list, in which each drawn material owns a
 * contiguous run. loadModel drives the steps: it checks and parses the file, ensures a material
 * file exists, gathers vertices, appends faces material by material, has the mender compute
 * normals and tangents, and collects the collision triangles. The parsed file and the per-mesh
 * vertex bases are shared state, so both must be filled before drawn geometry is collected.
 */
#include "Graphics/Load3ds.h"

#include <cstring>
#include <fstream>
#include <iostream>

#include <GL/glew.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>
#include <tinyxml2.h>

#include "Graphics/Check3ds.h"
#include "Graphics/LoadMaterial.h"
#include "Graphics/NVMeshMender/MeshMender.h"
#include "resources/DataPath.h"
#include "resources/Log.h"
#include "scene/Helpers.h"

namespace
{

// Creases for tangents and binormals; normals use the loader's setting.
constexpr float kTangentCreaseCos = 0.7f;
constexpr float kBinormalCreaseCos = 0.7f;

bool facePointsExist(const Lib3dsMesh* mesh, const Lib3dsFace& face)
{
    return face.points[0] < mesh->points && face.points[1] < mesh->points && face.points[2] < mesh->points;
}

std::string joined(const float* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? "" : ",") + toString(values[i]);
    return text;
}

}  // namespace

// Consumes the suffix in rounds, each a separator followed by at least one digit, until the string
// ends. For "Collision_1_2" the rounds take "_1" and "_2" and the name passes; "Collision2" fails
// at the separator and "Collision_" at the digit.
bool isCollisionMaterialName(const char* name)
{
    static const char kCollision[] = "Collision";
    const size_t stem = sizeof(kCollision) - 1;
    if (name == nullptr || std::strncmp(name, kCollision, stem) != 0)
        return false;
    // Each export through a numbering exporter adds a suffix of its own
    // ("Collision_1" read back and written again is "Collision_1_2").
    const char* rest = name + stem;
    while (*rest != '\0')
    {
        if (*rest != '_' && *rest != '.')
            return false;
        ++rest;
        if (*rest < '0' || *rest > '9')
            return false;
        while (*rest >= '0' && *rest <= '9')
            ++rest;
    }
    return true;
}

Load3ds::Load3ds() : _file3ds(nullptr), _minCreaseCosAngle(0.7f)
{
}

Load3ds::~Load3ds()
{
    if (_file3ds != nullptr)
        lib3ds_file_free(_file3ds);
}

Model* Load3ds::loadModel(std::string fileName, std::string texturePath)
{
    if (!isInsideDataFolder(fileName))
        return nullptr;
    // lib3ds trusts every size and index in the file; it only ever sees
    // files our own walk of the chunk tree has passed.
    std::string reason;
    if (!check3dsFile(fileName, reason))
    {
        logFileProblem(fileName, "3DS model refused: ", fileName, " ", reason);
        return nullptr;
    }
    _file3ds = lib3ds_file_load(fileName.c_str());
    if (_file3ds == nullptr)
    {
        logFileProblem(fileName, "3DS model cannot be read by lib3ds: ", fileName);
        return nullptr;
    }

    // Comes after the parse, because a new material file is written from _file3ds, and before the
    // material loader opens it below. An existing file is left as it is, so edits made to it
    // survive.
    const std::string materialFile = MaterialLoader::createMaterialFileName(fileName);
    if (!isMaterialXmlFileExists(materialFile))
        saveMaterialsDataToXml(materialFile);

    std::vector<MeshMender::Vertex> vertices;
    gather3dsVertices(_file3ds, vertices, _meshBases);

    std::vector<unsigned int> indices;
    std::vector<Mesh> meshes;
    MaterialLoader materialLoader;
    materialLoader.openFile(materialFile.c_str());
    for (Lib3dsMaterial* material = _file3ds->materials; material != nullptr; material = material->next)
    {
        if (isCollisionMaterialName(material->name))
            continue;
        Mesh mesh;
        mesh.material = materialLoader.loadMaterial(material->name, texturePath);
        // A position in the index list, not the vertex list: a first material with 2 faces gets
        // firstVertex 0 and a count of 6, and the next one starts at 6.
        mesh.firstVertex = static_cast<unsigned int>(indices.size());
        loadGeometryByMaterial(mesh.material, indices);
        mesh.quantumOfVertices = static_cast<unsigned int>(indices.size()) - mesh.firstVertex;
        // A material that no valid face uses adds no indices and gets no mesh.
        if (mesh.quantumOfVertices != 0)
            meshes.push_back(mesh);
    }

    MeshMender mender;
    std::vector<unsigned int> mappingNewToOld;
    // The mender works on both lists in place and may split vertices at creases, so the arrays are
    // sized only after it. The index runs recorded above stay right only while it keeps the
    // triangles' order and number. A failure is logged and the model is still built.
    if (!mender.Mend(vertices, indices, mappingNewToOld, _minCreaseCosAngle, kTangentCreaseCos, kBinormalCreaseCos,
                     1.0f, MeshMender::CALCULATE_NORMALS, MeshMender::DONT_RESPECT_SPLITS,
                     MeshMender::DONT_FIX_CYLINDRICAL))
        logFileProblem(fileName, "3DS model ", fileName, ": tangent space not computed");

    Vertex* vertexArray = new Vertex[vertices.size()];
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        vertexArray[i].position = vertices[i].pos;
        vertexArray[i].texCoord = glm::vec2(vertices[i].s, vertices[i].t);
        vertexArray[i].normal = vertices[i].normal;
        vertexArray[i].tangent = vertices[i].tangent;
        vertexArray[i].bitangent = vertices[i].binormal;
    }
    unsigned int* indexArray = new unsigned int[indices.size()];
    std::copy(indices.begin(), indices.end(), indexArray);
    Mesh* meshArray = new Mesh[meshes.size()];
    std::copy(meshes.begin(), meshes.end(), meshArray);

    std::vector<glm::vec3> collision;
    // Taken from the 3DS points rather than the mended vertices, so the parsed file must still be
    // held here.
    loadCollisionMesh(&collision);
    glm::vec3* collisionArray = new glm::vec3[collision.size()];
    std::copy(collision.begin(), collision.end(), collisionArray);
    std::cout << "Collision mesh vertices: " << collision.size() << std::endl;

    Model* model = new Model(vertexArray, static_cast<unsigned int>(vertices.size()), indexArray,
                             static_cast<unsigned int>(indices.size()), meshArray,
                             static_cast<unsigned int>(meshes.size()), collisionArray,
                             static_cast<unsigned int>(collision.size()), GL_TRIANGLES);
    // Everything needed has been copied out by now. Clearing the pointer keeps the destructor from
    // freeing the file a second time.
    lib3ds_file_free(_file3ds);
    _file3ds = nullptr;
    return model;
}

// Walks every mesh, since one material may be spread over several. meshIndex must advance with the
// mesh list, because _meshBases was filled in the same order. With meshes of 8 and 4 points the
// bases are 0 and 8, so point 2 of the second mesh becomes index 10.
void Load3ds::loadGeometryByMaterial(Material& material, std::vector<unsigned int>& indices)
{
    size_t meshIndex = 0;
    for (Lib3dsMesh* mesh = _file3ds->meshes; mesh != nullptr; mesh = mesh->next, ++meshIndex)
    {
        const unsigned int base = _meshBases[meshIndex];
        for (Lib3dsDword f = 0; f < mesh->faces; ++f)
        {
            const Lib3dsFace& face = mesh->faceL[f];
            // Checked before lib3ds read the file; checked again so that no
            // index can name a vertex of another mesh or none at all.
            if (material.name != face.material || !facePointsExist(mesh, face))
                continue;
            for (int k = 0; k < 3; ++k)
                indices.push_back(base + face.points[k]);
        }
    }
}

// Builds a triangle list without indices, three positions a face, so a box of 12 triangles gives
// 36 entries and shared corners repeat.
void Load3ds::loadCollisionMesh(std::vector<glm::vec3>* collisionMesh)
{
    for (Lib3dsMesh* mesh = _file3ds->meshes; mesh != nullptr; mesh = mesh->next)
    {
        for (Lib3dsDword f = 0; f < mesh->faces; ++f)
        {
            const Lib3dsFace& face = mesh->faceL[f];
            if (!isCollisionMaterialName(face.material) || !facePointsExist(mesh, face))
                continue;
            for (int k = 0; k < 3; ++k)
            {
                const float* p = mesh->pointL[face.points[k]].pos;
                collisionMesh->push_back(glm::vec3(p[0], p[1], p[2]));
            }
        }
    }
}

// Tests by opening, so a file that exists but cannot be read counts as missing.
bool Load3ds::isMaterialXmlFileExists(std::string fileName)
{
    std::ifstream file(fileName);
    return file.good();
}

void Load3ds::saveMaterialsDataToXml(std::string fileName)
{
    if (_file3ds == nullptr)
        return;
    // Written only next to a model inside the data folder; a name that
    // resolves elsewhere (a link pointing out) is not written.
    if (!isInsideDataFolder(fileName))
        return;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.InsertFirstChild(document.NewDeclaration());
    tinyxml2::XMLElement* root = document.NewElement(XML_MATERIAL_ROOT);
    document.InsertEndChild(root);
    for (Lib3dsMaterial* m = _file3ds->materials; m != nullptr; m = m->next)
    {
        const bool texture = m->texture1_map.name[0] != '\0';
        const bool bump = m->bump_map.name[0] != '\0';
        tinyxml2::XMLElement* element = document.NewElement(XML_MATERIAL_ELEMENT);
        // Normal mapping needs both maps. A bump map without a diffuse texture still gives
        // "no_texture", and a texture alone gives "solid".
        element->SetAttribute("type", texture && bump ? "normalmapping" : !texture ? "no_texture" : "solid");
        element->SetAttribute("name", m->name);
        element->SetAttribute("ambient", joined(m->ambient, 4).c_str());
        element->SetAttribute("diffuse", joined(m->diffuse, 4).c_str());
        element->SetAttribute("specular", joined(m->specular, 4).c_str());
        element->SetAttribute("diffuse_texture", m->texture1_map.name);
        element->SetAttribute("normalmap_texture", m->bump_map.name);
        element->SetAttribute("alpha_texture", m->opacity_map.name);
        element->SetAttribute("shininess", toString(m->shininess * 255.0f).c_str());
        element->SetAttribute("transparency", toString(m->transparency).c_str());
        element->SetAttribute("offset", joined(m->texture1_map.offset, 2).c_str());
        element->SetAttribute("scale", joined(m->texture1_map.scale, 2).c_str());
        root->InsertEndChild(element);
    }
    document.SaveFile(fileName.c_str(), false);
}

// Keeps even points that no face uses, so that point i of a mesh sits at the mesh's base plus i;
// loadGeometryByMaterial relies on this.
void gather3dsVertices(const Lib3dsFile* file, std::vector<MeshMender::Vertex>& vertices,
                       std::vector<unsigned int>& meshBases)
{
    vertices.clear();
    meshBases.clear();
    for (const Lib3dsMesh* mesh = file->meshes; mesh != nullptr; mesh = mesh->next)
    {
        meshBases.push_back(static_cast<unsigned int>(vertices.size()));
        for (Lib3dsDword i = 0; i < mesh->points; ++i)
        {
            MeshMender::Vertex vertex;
            vertex.pos = MeshMender::Vector3(mesh->pointL[i].pos[0], mesh->pointL[i].pos[1], mesh->pointL[i].pos[2]);
            // A mesh may carry fewer texture coordinates than points. Under repeating wrap the
            // negated coordinate samples the same place as one minus it: 0.25 becomes -0.25, which
            // reads as 0.75.
            if (i < mesh->texels)
            {
                vertex.s = mesh->texelL[i][0];
                vertex.t = -mesh->texelL[i][1];
            }
            vertices.push_back(vertex);
        }
    }
}
