/*
 * Checks the cube geometry and the life of a scene's sky against real model and scene objects. The
 * first test reads a cube's vertex and index arrays directly, so it depends on the order in which
 * they are filled. The second drives one scene through adding, replacing, removing and re-adding a
 * sky, where each step starts from the state the last one left. It follows the cube through the
 * render object count of the shared GraphicsManager, which outlives the scene.
 */
#include <gtest/gtest.h>
#include <GL/glew.h>

#include "Graphics/GraphicsManager.h"
#include "Graphics/RModel.h"
#include "Graphics/RTexture.h"
#include "scene/Cube.h"
#include "scene/SceneManager.h"
#include "scene/Skybox.h"

namespace
{

TEST(CubePrefab, TwentyFourVerticesThirtySixIndicesFacingOut)
{
    Cube cube(2.0f, Material());
    cube.init();
    RModel* model = cube.getModel();
    ASSERT_NE(model, nullptr);
    // Six faces with four corners each: a corner cannot be shared between faces, because its
    // normal differs from one to the next. Two triangles a face give 6 * 2 * 3 = 36 indices.
    ASSERT_EQ(model->getQuantumOfVertices(), 24u);
    ASSERT_EQ(model->getIndicesSize(), 36u);
    ASSERT_EQ(model->getQuantumOfMeshes(), 1u);
    // The mesh counts the indices it draws, 36, not the 24 vertices stored.
    EXPECT_EQ(model->getMesh(0)->quantumOfVertices, 36u);
    EXPECT_EQ(model->getPrimitiveType(), static_cast<unsigned int>(GL_TRIANGLES));

    const Vertex* vertices = model->getVertices();
    // An edge of 2 centred on the origin puts each coordinate at 1 or -1.
    for (unsigned int i = 0; i < 24; ++i)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(std::abs(vertices[i].position[axis]), 1.0f) << "vertex " << i;
    EXPECT_EQ(vertices[4].normal, glm::vec3(0, 0, -1));
    EXPECT_EQ(vertices[23].normal, glm::vec3(0, -1, 0));
    EXPECT_EQ(vertices[5].texCoord, glm::vec2(0, 1));

    // Counter-clockwise from outside: each triangle's winding normal points
    // away from the centre and along its vertices' normal.
    const unsigned int* indices = model->getIndices();
    for (unsigned int t = 0; t < 12; ++t)
    {
        const Vertex& v0 = vertices[indices[3 * t]];
        const Vertex& v1 = vertices[indices[3 * t + 1]];
        const Vertex& v2 = vertices[indices[3 * t + 2]];
        const glm::vec3 winding = glm::cross(v1.position - v0.position, v2.position - v0.position);
        EXPECT_GT(glm::dot(winding, v0.normal), 0.0f) << "triangle " << t;
        // Flat shading: with one normal for the three corners, testing the winding against v0
        // alone is enough.
        EXPECT_EQ(v0.normal, v1.normal);
        EXPECT_EQ(v0.normal, v2.normal);
    }
}

TEST(Sky, ReplacingTheSkyLeavesOneSkyAndOneCube)
{
    GraphicsManager* graphics = GraphicsManager::getInstance();
    // Declared outside the scene's block, so that the textures outlive the materials that point to
    // them.
    RTextureCubeMap first(TF_RGBA, 4);
    RTextureCubeMap second(TF_RGBA, 4);
    {
        SceneManager scene(nullptr, nullptr);
        scene.addSceneObject("sky");  // one of the application's own
        scene.addSceneObject("ground");
        scene.addSky(&first);
        scene.addSky(&second);

        int skies = 0;
        for (SceneObject* object : scene.getSceneObjects())
            skies += object->getName() == "sky";
        EXPECT_EQ(skies, 1);
        // The ground and the new sky: the application's own "sky" object was replaced, not kept
        // beside it.
        EXPECT_EQ(scene.getSceneObjects().size(), 2u);
        ASSERT_NE(scene.getSky(), nullptr);
        // An absolute count, so no render object may be left over from an earlier test.
        EXPECT_EQ(graphics->getRenderObjectsCount(), 1u);
        Cube* cube = scene.getSky()->getCube();
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->getModel()->getMesh(0)->material.diffuseTexture, &second);
        EXPECT_EQ(cube->getModel()->getMesh(0)->material.shader, ST_SKY);
        EXPECT_FLOAT_EQ(cube->getSize(), 900.0f);

        // No cube map: the sky stays as it was.
        scene.addSky(nullptr);
        EXPECT_EQ(graphics->getRenderObjectsCount(), 1u);

        // Removing the sky by hand must not leave a dangling sky behind.
        scene.removeSceneObject("sky");
        EXPECT_EQ(scene.getSky(), nullptr);
        EXPECT_EQ(graphics->getRenderObjectsCount(), 0u);
        scene.addSky(&first);
        EXPECT_EQ(graphics->getRenderObjectsCount(), 1u);
    }
    // The scene manager's end takes the sky and its cube with it.
    EXPECT_EQ(graphics->getRenderObjectsCount(), 0u);
}

}  // namespace
