#ifndef LINDORA_GRAPHICS_MESHMENDER_H
#define LINDORA_GRAPHICS_MESHMENDER_H

#include <vector>

#include <glm/glm.hpp>

// Tangent-space generator for indexed triangle lists. Mend computes per-vertex
// normals, tangents and binormals. At each position the triangles touching it
// are gathered into groups whose face vectors lie within the crease angle of
// each other; every extra group gets a copy of the vertex (same position and
// texture coordinate) and the index list is rewritten to use the copies, with
// the number and order of triangles unchanged, so index ranges recorded
// before the call still select the same triangles.
//
// Groups are connected through shared edges around the position (see
// MeshMender.cpp): a gentle bend all the way round stays smooth, a crease
// line through the position splits it. Tangents and binormals come from the
// texture coordinates, are averaged in their own groups (each within one
// normal group) and made orthogonal to the normal; where the texture mapping
// gives no direction any unit vector across the normal is used.
class MeshMender
{
public:
    struct Vector3
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;

        Vector3() = default;
        Vector3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}
        Vector3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}
        operator glm::vec3() const { return glm::vec3(x, y, z); }
    };

    struct Vertex
    {
        Vector3 pos;
        float s = 0.0f;
        float t = 0.0f;
        Vector3 normal;
        Vector3 tangent;
        Vector3 binormal;
    };

    enum NormalCalcOption
    {
        DONT_CALCULATE_NORMALS = 0,  // keep the normals passed in
        CALCULATE_NORMALS = 1
    };

    enum ExistingSplitOption
    {
        DONT_RESPECT_SPLITS = 0,  // vertices at one position are smoothed together
        RESPECT_SPLITS = 1        // only vertices sharing an index are
    };

    enum CylindricalFixOption
    {
        DONT_FIX_CYLINDRICAL = 0,
        // A triangle whose s coordinates span more than half the texture is
        // taken to cross the seam of a texture wrapped once around a
        // cylinder: its low corners use copies with s + 1.
        FIX_CYLINDRICAL = 1
    };

    // `mappingNewToOld` receives, for every output vertex, the index of the
    // input vertex it came from. Input vertices keep their places; copies
    // follow them. Vertices no triangle uses get a valid frame around the up
    // axis (or around their kept normal). The crease arguments are cosines: two faces
    // at a position share a vector when the cosine of the angle between
    // their face vectors is at least the given value. With
    // `weightNormalsByArea` 1 face normals count by triangle area, with 0
    // equally, in between by a blend of the two. Kept normals
    // (DONT_CALCULATE_NORMALS) are left as passed in and group the tangents
    // by the normal crease. Returns false, leaving the mesh untouched, when
    // the index list is not whole triangles or names a vertex that does not
    // exist (or the mesh exceeds 32-bit indices).
    bool Mend(std::vector<Vertex>& vertices,
              std::vector<unsigned int>& indices,
              std::vector<unsigned int>& mappingNewToOld,
              float minNormalsCreaseCosAngle = 0.0f,
              float minTangentsCreaseCosAngle = 0.0f,
              float minBinormalsCreaseCosAngle = 0.0f,
              float weightNormalsByArea = 1.0f,
              NormalCalcOption computeNormals = CALCULATE_NORMALS,
              ExistingSplitOption respectExistingSplits = DONT_RESPECT_SPLITS,
              CylindricalFixOption fixCylindricals = DONT_FIX_CYLINDRICAL);
};

#endif
