#include "Graphics/ViewFrustum.h"

#include <cmath>

BoundingBox BoundingBox::transformed(const glm::mat4& matrix) const
{
    if (isEmpty())
        return *this;
    // The centre moves with the matrix; each axis of the box adds the
    // absolute size of its image along every world axis.
    const glm::vec3 centre = (min + max) * 0.5f;
    const glm::vec3 half = (max - min) * 0.5f;
    const glm::vec3 movedCentre = glm::vec3(matrix * glm::vec4(centre, 1.0f));
    glm::vec3 movedHalf(0.0f);
    for (int axis = 0; axis < 3; ++axis)
        movedHalf += glm::abs(glm::vec3(matrix[axis])) * half[axis];
    BoundingBox result;
    result.min = movedCentre - movedHalf;
    result.max = movedCentre + movedHalf;
    return result;
}

float BoundingBox::distanceTo(const glm::vec3& point) const
{
    const glm::vec3 nearest = glm::clamp(point, min, max);
    return glm::length(point - nearest);
}

ViewFrustum::ViewFrustum(const glm::mat4& m) : _valid(true)
{
    // Gribb and Hartmann: each plane is the fourth row of the matrix plus
    // or minus one of the first three (GLM stores columns, so row i is
    // m[0][i], m[1][i], m[2][i], m[3][i]).
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 w = row(3);
    _planes = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
    for (size_t i = 0; i < _planes.size(); ++i)
    {
        const glm::vec4& plane = _planes[i];
        if (!std::isfinite(plane.x) || !std::isfinite(plane.y) || !std::isfinite(plane.z) || !std::isfinite(plane.w))
            _valid = false;
        // A little slack, so that rounding never culls a box that touches
        // the view.
        _absNormals[i] = glm::abs(glm::vec3(plane)) * 1.0001f;
        _slack[i] = 1e-4f * (std::fabs(plane.w) + 1.0f);
    }
}

bool ViewFrustum::intersects(const BoundingBox& box) const
{
    // Without usable planes everything counts as seen, as it would be
    // without culling.
    if (!_valid || box.isEmpty())
        return true;
    const glm::vec3 centre = (box.min + box.max) * 0.5f;
    const glm::vec3 half = (box.max - box.min) * 0.5f;
    for (size_t i = 0; i < _planes.size(); ++i)
    {
        const glm::vec4& plane = _planes[i];
        const float reach = glm::dot(_absNormals[i], half) + _slack[i];
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -reach)
            return false;
    }
    return true;
}
