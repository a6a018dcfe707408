#ifndef LINDORA_TESTS_PHYSICS_PHYSICSFIXTURE_H
#define LINDORA_TESTS_PHYSICS_PHYSICSFIXTURE_H

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "physics/PhysicsManager.h"
#include "scene/SceneManager.h"

// A physics manager shared with a scene manager, as start-up wires them, and
// torn down in the program's order: main drops its reference, then the scene
// manager destroys its objects and drops the last one.
class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        physics = new PhysicsManager;
        scene = new SceneManager(physics, nullptr);
    }

    void TearDown() override
    {
        if (physics != nullptr)
            physics->drop();
        delete scene;
    }

    SceneObject* object(const std::string& name, glm::vec3 position = glm::vec3(0.0f))
    {
        SceneObject* result = scene->addSceneObject(name);
        result->setPosition(position);
        return result;
    }

    // The box half extents of the test bus body, as a hull of its corners.
    static std::vector<glm::vec3> busHullPoints()
    {
        std::vector<glm::vec3> points;
        for (int i = 0; i < 8; ++i)
            points.emplace_back((i & 1) ? 1.25f : -1.25f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 4.0f : -4.0f);
        return points;
    }

    PhysicsManager* physics = nullptr;
    SceneManager* scene = nullptr;
};

inline glm::vec3 origin(const PhysicalBody* body)
{
    const btVector3& o = body->getRigidBody()->getCenterOfMassPosition();
    return glm::vec3(o.x(), o.y(), o.z());
}

inline std::string address(const void* pointer)
{
    std::ostringstream text;
    text << pointer;
    return text.str();
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

#define EXPECT_VEC3_NEAR(expected, actual, tolerance)         \
    do                                                        \
    {                                                         \
        const glm::vec3 e_ = (expected);                      \
        const glm::vec3 a_ = (actual);                        \
        EXPECT_NEAR(e_.x, a_.x, tolerance) << "x";            \
        EXPECT_NEAR(e_.y, a_.y, tolerance) << "y";            \
        EXPECT_NEAR(e_.z, a_.z, tolerance) << "z";            \
    } while (0)

#endif
