#ifndef LINDORA_GRAPHICS_CAMERACHASE_H
#define LINDORA_GRAPHICS_CAMERACHASE_H

#include <glm/glm.hpp>

class SceneObject;

// The chase view: while active, it flies a camera's scene object to a place
// behind and above a followed object and turns it to look just over that
// object, easing towards that place rather than jumping, so the view trails
// a turning bus smoothly. It moves the object of the camera that is drawn
// from, so the renderer and the listener follow it as they follow the
// camera; it owns nothing.
class CameraChase
{
public:
    // `distance` behind and `height` above the target's origin, looking at
    // the point `lookHeight` above it; `stiffness` is how fast the view
    // closes on its place (per second: about 1 / stiffness seconds behind).
    explicit CameraChase(float distance = 16.0f, float height = 5.5f, float lookHeight = 1.8f,
                         float stiffness = 2.5f);

    // The camera's object must have no parent while it is chased: its
    // position and rotation are then world values.
    void start(SceneObject* cameraObject, SceneObject* target);
    void stop();
    bool isActive() const { return _camera != nullptr && _target != nullptr; }

    // One step of `dt` seconds towards the place behind the target.
    void follow(float dt);

    // Where the view heads for now: behind the target along its heading
    // (kept level, so a pitching bus does not tip the view).
    glm::vec3 placeBehind() const;
    glm::vec3 lookPoint() const;

private:
    void aim();

    float _distance;
    float _height;
    float _lookHeight;
    float _stiffness;
    SceneObject* _camera = nullptr;
    SceneObject* _target = nullptr;
    glm::vec3 _eye{0.0f};
};

#endif
