#ifndef LINDORA_GUI_RECT_H
#define LINDORA_GUI_RECT_H

#include <glm/glm.hpp>

// A rectangle: lower-left position and size, all zeros by default.
template <typename T>
struct Rect
{
    Rect() = default;
    Rect(glm::vec<2, T> position_, glm::vec<2, T> size_) : position(position_), size(size_) {}

    glm::vec<2, T> position{0, 0};
    glm::vec<2, T> size{0, 0};
};

#endif
