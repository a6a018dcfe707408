#ifndef LINDORA_GUI_GUIVERTEX_H
#define LINDORA_GUI_GUIVERTEX_H

#include <glm/glm.hpp>

// The vertex of GUI and glyph quads: position and texture coordinate, 20 bytes.
struct GUIVertex
{
    glm::vec3 position{0.0f};
    glm::vec2 texCoord{0.0f};
};

static_assert(sizeof(GUIVertex) == 20, "GUIVertex must match the 20-byte buffer layout");

#endif
