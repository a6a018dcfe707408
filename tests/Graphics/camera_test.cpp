/*
 * Checks the first-person camera through the scene object that carries it. Tests turn, move, scale
 * or re-parent the object and compare the camera's vectors and matrices with values worked out by
 * hand; steering runs the other way, with camera calls changing the object. Unrotated, the camera
 * looks along +z with +y up, which makes its right -x. Angles are in radians, and the fixture's
 * 1024x768 window puts the mouse centre at (512, 384). The last test uses a camera that has no
 * object.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "scene/Helpers.h"
#include "TestSupport.h"
#include <glm/gtc/matrix_transform.hpp>

#include "Graphics/CameraFPS.h"
#include "Graphics/GraphicsManager.h"
#include "scene/SceneObject.h"

namespace
{



// A camera on an object of its own; the graphics manager owns the camera,
// and the object hands it back when it goes.
struct CameraFixture : ::testing::Test
{
    CameraFixture()
        : object("cam", nullptr, nullptr),
          camera(GraphicsManager::getInstance()->addCameraFPS(1024, 768, 45.0f, 0.1f, 1000.0f))
    {
        // Until this call the camera has no object to take its position and rotation from.
        object.addComponent(camera);
    }

    SceneObject object;
    CameraFPS* camera;
};

struct OrientationCase
{
    const char* name;
    // Pitch, yaw and roll in x, y and z; the vectors below are the world-space results expected
    // for it.
    glm::vec3 rotation;
    glm::vec3 direction;
    glm::vec3 right;
    glm::vec3 up;
};

class CameraOrientation : public CameraFixture, public ::testing::WithParamInterface<OrientationCase>
{
};

TEST_P(CameraOrientation, WorldVectorsFollowPitchAndYaw)
{
    const OrientationCase& c = GetParam();
    object.setRotation(c.rotation);
    expectVecNear(camera->getDirection(), c.direction);
    expectVecNear(camera->getRightVector(), c.right);
    expectVecNear(camera->getUpVector(), c.up);
    expectVecNear(camera->getLookAtVector(), object.getPosition() + c.direction);
}

// Right is direction cross up: a quarter turn of yaw gives (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
// Positive pitch looks up, so the direction's y at half a radian is sin(0.5). GoogleTest needs the
// names returned by the lambda to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraOrientation,
    ::testing::Values(
        OrientationCase{"Level", {0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        OrientationCase{"YawQuarterTurn", {0, kPi / 2, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        OrientationCase{"PitchHalfRadian", {0.5f, 0, 0}, {0, sinf(0.5f), cosf(0.5f)}, {-1, 0, 0},
                        {0, cosf(0.5f), -sinf(0.5f)}},
        // Roll is not the camera's business.
        OrientationCase{"RollIgnored", {0, 0, 1.0f}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}),
    [](const ::testing::TestParamInfo<OrientationCase>& param) { return param.param.name; });

TEST_F(CameraFixture, ParentRotationTurnsTheVectorsAndParentScaleDoesNotStretchThem)
{
    SceneObject parent("parent", nullptr, nullptr);
    parent.addChild(&object);
    parent.setRotation(0.0f, kPi / 2, 0.0f);
    expectVecNear(camera->getDirection(), {1, 0, 0});
    expectVecNear(camera->getRightVector(), {0, 0, 1});
    expectVecNear(camera->getUpVector(), {0, 1, 0});

    // The rotation is cleared so that the lengths below depend on the scale alone.
    parent.setRotation(0.0f, 0.0f, 0.0f);
    parent.setScale(2.0f);
    parent.setPosition(1.0f, 2.0f, 3.0f);
    EXPECT_NEAR(glm::length(camera->getDirection()), 1.0f, 1e-6f);
    EXPECT_NEAR(glm::length(camera->getUpVector()), 1.0f, 1e-6f);
    // The position does go through the parent's whole transform.
    object.setPosition(1.0f, 0.0f, 0.0f);
    // Scaled first, then moved: (1, 0, 0) * 2 + (1, 2, 3) = (3, 2, 3).
    expectVecNear(camera->getPosition(), {3, 2, 3});
    // parent is a local and dies before the fixture's object, so the link is cut while both still
    // exist.
    parent.removeChild(&object);
}

TEST_F(CameraFixture, ViewMatrixLooksFromThePositionAlongTheDirection)
{
    object.setPosition(169.0f, 7.0f, -151.0f);
    object.setRotation(0.0f, -kPi / 2, 0.0f);
    const glm::mat4 view = camera->getViewMatrix();
    // The eye maps to the origin and the look-at point straight ahead (-z).
    expectVecNear(glm::vec3(view * glm::vec4(169.0f, 7.0f, -151.0f, 1.0f)), {0, 0, 0}, 1e-4f);
    // The look-at point is one unit from the eye, hence z = -1. Coordinates above 150 leave fewer
    // float digits for the fraction, hence the wider tolerance.
    expectVecNear(glm::vec3(view * glm::vec4(camera->getLookAtVector(), 1.0f)), {0, 0, -1}, 1e-4f);
    expectVecNear(camera->getDirection(), {-1, 0, 0});
}

TEST_F(CameraFixture, ProjectionTakesTheViewAngleInRadians)
{
    // 45 radians, as start-up passes it: tan(22.5) is about 0.5579.
    const glm::mat4 projection = camera->getProjectionMatrix();
    const float f = 1.0f / tanf(22.5f);
    const float aspect = 1024.0f / 768.0f;
    EXPECT_FLOAT_EQ(aspect, 1.3333334f);
    // glm indexes the column first, so projection[2][3] below is column 2, row 3. Here f is about
    // 1.7925, which makes this entry about 1.344.
    EXPECT_NEAR(projection[0][0], f / aspect, 1e-4f);
    EXPECT_NEAR(projection[1][1], f, 1e-4f);
    EXPECT_NEAR(projection[2][2], -(1000.0f + 0.1f) / (1000.0f - 0.1f), 1e-6f);
    EXPECT_FLOAT_EQ(projection[2][3], -1.0f);
    EXPECT_NEAR(projection[3][2], -2.0f * 1000.0f * 0.1f / (1000.0f - 0.1f), 1e-6f);
    EXPECT_FLOAT_EQ(projection[3][3], 0.0f);
}

TEST_F(CameraFixture, NewWindowSizeRedoesOnlyTheProjection)
{
    const glm::mat4 view = camera->getViewMatrix();
    const float before = camera->getProjectionMatrix()[0][0];
    camera->setWindowDimensions(800, 600);
    EXPECT_NEAR(camera->getProjectionMatrix()[0][0], before, 1e-6f);  // 4:3 both times
    camera->setWindowDimensions(1600, 600);
    // The entry is f / aspect, so going from 4:3 to 8:3 halves it.
    EXPECT_NEAR(camera->getProjectionMatrix()[0][0], before * (4.0f / 3.0f) / (1600.0f / 600.0f), 1e-5f);
    EXPECT_EQ(camera->getViewMatrix(), view);
    // A zero height must not poison the matrix with NaN.
    camera->setWindowDimensions(800, 0);
    EXPECT_FALSE(std::isnan(camera->getProjectionMatrix()[0][0]));
}

TEST_F(CameraFixture, CachedVectorsAreDroppedWhenTheObjectTurns)
{
    // This read fills the cache; without it the check after the turn could not reveal a stale
    // vector.
    expectVecNear(camera->getDirection(), {0, 0, 1});
    object.setRotation(0.0f, kPi / 2, 0.0f);
    expectVecNear(camera->getDirection(), {1, 0, 0});
    // The object has no parent, so the local and the world right vector agree.
    expectVecNear(camera->getLocalRightVector(), {0, 0, 1});
}

struct MouseLookCase
{
    const char* name;
    glm::vec3 startRotation;
    int cursorX, cursorY;
    glm::vec3 expectedRotation;
};

class CameraMouseLook : public CameraFixture, public ::testing::WithParamInterface<MouseLookCase>
{
};

TEST_P(CameraMouseLook, TurnsByTheOffsetFromTheCentre)
{
    const MouseLookCase& c = GetParam();
    // Radians per pixel: 100 pixels off the centre turn the object by 0.1.
    camera->setRotationSpeed(0.001f);
    object.setRotation(c.startRotation);
    camera->setRotation(c.cursorX, c.cursorY);
    expectVecNear(object.getRotation(), c.expectedRotation, 1e-6f);
}

// Each turn adds (centre - cursor) * 0.001: cursor x 412 gives yaw (512 - 412) * 0.001 = 0.1.
// Pitch 1.2 + 0.1 = 1.3 is held at 1.2566371, which is 0.4 pi. Yaw 6.25 + 0.05 = 6.30 passes 2 pi,
// about 6.2832, and restarts at exactly 0 rather than at the remainder.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraMouseLook,
    ::testing::Values(
        // At the centre nothing turns, but roll is still cleared.
        MouseLookCase{"CentreClearsRoll", {0.1f, 0.2f, 0.3f}, 512, 384, {0.1f, 0.2f, 0.0f}},
        // Left of and above the centre turns left (positive yaw) and up.
        MouseLookCase{"LeftAndUp", {0, 0, 0}, 412, 284, {0.1f, 0.1f, 0.0f}},
        MouseLookCase{"PitchHeldAt72Degrees", {1.2f, 0, 0}, 512, 284, {1.2566371f, 0, 0}},
        MouseLookCase{"PitchHeldDownToo", {-1.2f, 0, 0}, 512, 484, {-1.2566371f, 0, 0}},
        MouseLookCase{"YawPastAFullTurnRestarts", {0, 6.25f, 0}, 462, 384, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<MouseLookCase>& param) { return param.param.name; });

TEST_F(CameraFixture, MovesAlongTheViewAndStrafesLevel)
{
    // The distance is this speed times the argument: 8 * 0.5 = 4 forward, then 8 * 0.25 = 2 back.
    camera->setMoveSpeed(8.0f);
    camera->moveForward(0.5);
    expectVecNear(object.getPosition(), {0, 0, 4});
    camera->moveBackward(0.25);
    expectVecNear(object.getPosition(), {0, 0, 2});

    // Looking up, forward climbs but strafing stays level.
    object.setPosition(0.0f, 0.0f, 0.0f);
    object.setRotation(0.5f, 0.0f, 0.0f);
    camera->moveForward(0.125);
    expectVecNear(object.getPosition(), {0, sinf(0.5f), cosf(0.5f)});
    // Right is -x at zero yaw, so one unit leads to x = -1 while y and z stay, although the camera
    // is pitched.
    camera->strafeRight(0.125);
    expectVecNear(object.getPosition(), {-1, sinf(0.5f), cosf(0.5f)});
    camera->strafeLeft(0.25);
    expectVecNear(object.getPosition(), {1, sinf(0.5f), cosf(0.5f)});
}

TEST(CameraDetached, AnswersAtTheOriginAndIgnoresSteering)
{
    CameraFPS camera(640, 480, 1.0f, 0.1f, 100.0f);
    expectVecNear(camera.getPosition(), {0, 0, 0});
    expectVecNear(camera.getDirection(), {0, 0, 1});
    camera.setRotation(0, 0);
    camera.moveForward(1.0);
    // One check covers both calls: a turn would move this point off the z axis, a step would move
    // it along.
    expectVecNear(camera.getLookAtVector(), {0, 0, 1});
}

}  // namespace
