/*
 * Turns mended ground meshes into the flat arrays a Model is built from. Callers mend a mesh
 * first, then append its vertices, and collect collision points once the indices refer to the
 * combined vertex list. The model is created last, because that step empties the geometry.
 */
#include "map/GeneratedGeometry.h"

#include <algorithm>
#include <cfloat>

#include <GL/glew.h>

#include "Graphics/Model.h"

bool mendGroundMesh(std::vector<MeshMender::Vertex>& vertices, std::vector<unsigned int>& indices)
{
    MeshMender mender;
    std::vector<unsigned int> mappingNewToOld;
    return mender.Mend(vertices, indices, mappingNewToOld, 0.0f, 0.7f, 0.7f, 1.0f, MeshMender::CALCULATE_NORMALS,
                       MeshMender::DONT_RESPECT_SPLITS, MeshMender::DONT_FIX_CYLINDRICAL);
}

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

// Indices must already count from the start of `vertices`. With 12 indices and firstIndex 6, the
// last two triangles add 6 points; firstIndex must not exceed the index count.
void appendCollisionTriangles(const std::vector<Vertex>& vertices, const std::vector<unsigned int>& indices,
                              size_t firstIndex, std::vector<glm::vec3>& out)
{
    out.reserve(out.size() + indices.size() - firstIndex);
    for (size_t i = firstIndex; i < indices.size(); ++i)
        out.push_back(vertices[indices[i]].position);
}

namespace
{

// A new[] copy of the vector, whose memory is then given back.
template <typename T>
T* moveToArray(std::vector<T>& values, unsigned int& count)
{
    // Read before the swap below, which leaves the vector empty.
    count = static_cast<unsigned int>(values.size());
    T* array = new T[values.size()];
    std::copy(values.begin(), values.end(), array);
    // Swapping with a temporary frees the storage at once; clear() would keep the capacity.
    std::vector<T>().swap(values);
    return array;
}

}  // namespace

Model* createGeneratedModel(GeneratedGeometry&& geometry)
{
    unsigned int vertexCount = 0, indexCount = 0, meshCount = 0, collisionCount = 0;
    Vertex* vertices = moveToArray(geometry.vertices, vertexCount);
    unsigned int* indices = moveToArray(geometry.indices, indexCount);
    Mesh* meshes = moveToArray(geometry.meshes, meshCount);
    glm::vec3* collision = moveToArray(geometry.collision, collisionCount);
    return new Model(vertices, vertexCount, indices, indexCount, meshes, meshCount, collision, collisionCount,
                     GL_TRIANGLES);
}

float groundTextureCoordinate(float offset, float scale, double distance)
{
    const double value = double(offset) + double(scale) * distance;
    // A scale of 3.4e38 over distance 10 gives 3.4e39, which double holds and the clamp brings
    // down to FLT_MAX before narrowing.
    return static_cast<float>(std::clamp(value, double(-FLT_MAX), double(FLT_MAX)));
}
