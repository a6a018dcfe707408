#ifndef LINDORA_GRAPHICS_VIEWFRUSTUM_H
#define LINDORA_GRAPHICS_VIEWFRUSTUM_H

#include <array>

#include <glm/glm.hpp>

// An axis-aligned box; empty (min above max) until something is added.
struct BoundingBox
{
    glm::vec3 min{1.0f};
    glm::vec3 max{-1.0f};

    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void add(const glm::vec3& point)
    {
        if (isEmpty())
            min = max = point;
        else
        {
            min = glm::min(min, point);
            max = glm::max(max, point);
        }
    }
    // The box around this one carried by `matrix`: exact for the eight
    // corners, so it holds whatever the box holds.
    BoundingBox transformed(const glm::mat4& matrix) const;
    // The distance from `point` to the nearest point of the box; 0 inside.
    float distanceTo(const glm::vec3& point) const;
};

// What a camera sees: the six planes of its view-projection matrix, each
// with its normal pointing inwards.
class ViewFrustum
{
public:
    ViewFrustum() = default;
    explicit ViewFrustum(const glm::mat4& viewProjection);

    // False only when the box lies wholly outside one plane: a box that is
    // out of view but across the corner of two planes still counts as in
    // view, which costs a draw but never a missing object.
    bool intersects(const BoundingBox& box) const;

private:
    std::array<glm::vec4, 6> _planes{};
    // Per plane, the absolute values of its normal and the slack allowed
    // for rounding, worked out once rather than for every box.
    std::array<glm::vec3, 6> _absNormals{};
    std::array<float, 6> _slack{};
    bool _valid = false;
};

#endif
