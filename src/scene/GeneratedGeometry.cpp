/*
 * Carries geometry made in code from raw triangles to a Model. mendGroundMesh works on
 * MeshMender's own vertex type, appendVertices converts such vertices to the renderer's,
 * appendCollisionTriangles expands indices into plain positions, and createGeneratedModel copies
 * the gathered vectors into arrays for the Model.
 */
#include "scene/GeneratedGeometry.h"

#include <algorithm>

#include <GL/glew.h>

#include "Graphics/Model.h"

// Both vectors are changed in place, so use them together afterwards; the new-to-old mapping is
// dropped.
bool mendGroundMesh(std::vector<MeshMender::Vertex>& vertices, std::vector<unsigned int>& indices)
{
    MeshMender mender;
    std::vector<unsigned int> mappingNewToOld;
    return mender.Mend(vertices, indices, mappingNewToOld, 0.0f, 0.7f, 0.7f, 1.0f, MeshMender::CALCULATE_NORMALS,
                       MeshMender::DONT_RESPECT_SPLITS, MeshMender::DONT_FIX_CYLINDRICAL);
}

// Existing contents of out stay. If it already holds 100 vertices, mended vertex 0 lands at 100,
// so indices into out need 100 added.
void appendVertices(const std::vector<MeshMender::Vertex>& mended, std::vector<Vertex>& out)
{
    out.reserve(out.size() + mended.size());
    for (const MeshMender::Vertex& v : mended)
    {
        Vertex vertex;
        vertex.position = v.pos;
        vertex.texCoord = glm::vec2(v.s, v.t);
        vertex.normal = v.normal;
        vertex.tangent = v.tangent;
        vertex.bitangent = v.binormal;
        out.push_back(vertex);
    }
}

void appendCollisionTriangles(const std::vector<Vertex>& vertices, const std::vector<unsigned int>& indices,
                              size_t firstIndex, std::vector<glm::vec3>& out)
{
    // firstIndex must not exceed indices.size(), as this subtraction is unsigned. With 36 indices
    // and firstIndex 30, six positions are added: two triangles.
    out.reserve(out.size() + indices.size() - firstIndex);
    for (size_t i = firstIndex; i < indices.size(); ++i)
        out.push_back(vertices[indices[i]].position);
}

Model* createGeneratedModel(const GeneratedGeometry& geometry)
{
    // The geometry is left untouched; the Model gets separate arrays.
    Vertex* vertices = new Vertex[geometry.vertices.size()];
    std::copy(geometry.vertices.begin(), geometry.vertices.end(), vertices);
    unsigned int* indices = new unsigned int[geometry.indices.size()];
    std::copy(geometry.indices.begin(), geometry.indices.end(), indices);
    Mesh* meshes = new Mesh[geometry.meshes.size()];
    std::copy(geometry.meshes.begin(), geometry.meshes.end(), meshes);
    glm::vec3* collision = new glm::vec3[geometry.collision.size()];
    std::copy(geometry.collision.begin(), geometry.collision.end(), collision);
    return new Model(vertices, static_cast<unsigned int>(geometry.vertices.size()), indices,
                     static_cast<unsigned int>(geometry.indices.size()), meshes,
                     static_cast<unsigned int>(geometry.meshes.size()), collision,
                     static_cast<unsigned int>(geometry.collision.size()), GL_TRIANGLES);
}
