#ifndef LINDORA_GRAPHICS_MIRROR_H
#define LINDORA_GRAPHICS_MIRROR_H

#include <memory>

#include <glm/glm.hpp>

#include "Graphics/RenderObject.h"

class FBO;
class RModel;
class RTexture2D;

// What a mirror's glass is and what its picture holds.
struct MirrorOptics
{
    glm::vec2 size{0.40f, 0.30f};    // the glass's width and height in metres: the picture's shape
    glm::uvec2 resolution{256, 192};  // the picture's pixels
    float fieldOfView = 0.6f;         // vertical, radians
    float viewDistance = 300.0f;      // metres: the far plane of its pass
};

// Where a mirror's pass is drawn from, in the world.
struct MirrorView
{
    glm::vec3 eye{0.0f};       // the glass's centre
    glm::mat4 view{1.0f};
    // Left and right swapped, as a mirror shows them: what is drawn
    // counter-clockwise in the world reaches the picture clockwise.
    glm::mat4 projection{1.0f};
};

// A mirror: its glass, drawn with the picture of what the glass reflects
// towards a viewer who looks into it from a fixed point (the driver's eye),
// and that picture, drawn off screen every frame the glass can be seen
// (Renderer::renderMirrors).
//
// The glass lies in its object's x-y plane, its reflecting face towards -z
// (so a mirror at rotation 0 faces the back of what it is mounted on) and
// its top towards +y. Its pass looks from the glass's centre along the
// viewer's line of sight reflected off the glass, with the picture's up
// along the glass's; the picture is then swapped left for right and shown
// across the glass, u = 0 at the viewer's left.
//
// The mirror owns its glass model (each glass shows its own picture, so a
// shared model cannot carry it) and its framebuffer; the graphics manager
// owns the mirror, and deletes both with it while the context exists.
class Mirror : public RenderObject
{
public:
    // The glass: a copy of the drawn meshes of `glass`, or with a null one a
    // quad of optics.size centred on the origin. Check isUsable before
    // registering it.
    Mirror(const RModel* glass, const MirrorOptics& optics);
    ~Mirror() override;

    // False when the glass has no triangles or the driver refused the
    // picture's framebuffer.
    bool isUsable() const;

    // Where the glass is looked into from, in the frame of the object's
    // parent (the bus's coordinates for a mirror on a bus); in the world
    // when the object has no parent.
    void setViewer(const glm::vec3& viewer) { _viewer = viewer; }
    const glm::vec3& getViewer() const { return _viewer; }
    const MirrorOptics& getOptics() const { return _optics; }

    // The pass's eye, view and projection for the object's pose now.
    MirrorView getView() const;
    // Whether `eye` (world) stands in front of the glass, where its face
    // can be seen: from behind, the glass is never drawn.
    bool isFacing(const glm::vec3& eye) const;

    FBO* getTarget() const { return _target.get(); }
    // Whether the picture has been drawn since the framebuffer was made.
    bool hasPicture() const { return _hasPicture; }
    void setHasPicture() { _hasPicture = true; }
    RTexture2D* getPicture() const;

private:
    glm::vec3 viewerInWorld() const;

    MirrorOptics _optics;
    glm::vec3 _viewer{0.0f};
    std::unique_ptr<RModel> _glass;
    std::unique_ptr<FBO> _target;
    bool _hasPicture = false;
};

#endif
