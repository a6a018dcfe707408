#ifndef LINDORA_GRAPHICS_CAMERAFPS_H
#define LINDORA_GRAPHICS_CAMERAFPS_H

#include "Graphics/CameraStatic.h"

// The free-look camera: mouse look and flying by keys, applied by turning
// and moving its scene object. It does nothing while detached.
class CameraFPS : virtual public CameraStatic
{
public:
    CameraFPS(int windowWidth, int windowHeight, float viewAngle, float nearValue, float farValue);

    // Mouse look from a cursor position in window pixels: the offset from
    // the window centre turns the view (left or up from the centre turns left
    // or up). Pitch is held within +-72 degrees, a yaw past a full turn
    // starts again at 0, and roll is reset to 0.
    void setRotation(int cursorX, int cursorY);

    // dt in seconds. Forward and backward follow the pitch (the camera flies
    // where it looks); strafing stays level.
    void moveForward(double dt);
    void moveBackward(double dt);
    void strafeLeft(double dt);
    void strafeRight(double dt);

    void setMoveSpeed(float speed) { _moveSpeed = speed; }
    void setRotationSpeed(float speed) { _rotationSpeed = speed; }
    float getMoveSpeed() const { return _moveSpeed; }
    float getRotationSpeed() const { return _rotationSpeed; }

private:
    void moveAlong(const glm::vec3& localVector, double distance);

    float _moveSpeed;      // scene units per second
    float _rotationSpeed;  // radians per pixel
};

#endif
