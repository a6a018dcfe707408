/*
 * Checks that a model's GPU buffers and arrays are released once, by the object that holds them at
 * the time, and that bad index data is clamped on construction. Each test builds its quad with
 * makeQuad and captures stdout around construction and deletion. The two release tests compare the
 * destructor's text with expectedRelease and the shared driver's buffer counts with a baseline
 * taken first.
 */
#include <gtest/gtest.h>

#include <string>

#include "Graphics/OGLDriver.h"
#include "Graphics/RModel.h"

namespace
{

// A quad of two triangles and one mesh; `badIndex` replaces the last index.
Model* makeQuad(unsigned int badIndex = 2, unsigned int meshCount = 6)
{
    Vertex* vertices = new Vertex[4];
    // Bit 0 of i gives x and bit 1 gives z, so i = 3 lands at (1, 0, 1).
    for (int i = 0; i < 4; ++i)
        vertices[i].position = glm::vec3(static_cast<float>(i & 1), 0.0f, static_cast<float>(i >> 1));
    unsigned int* indices = new unsigned int[6]{0, 2, 1, 1, 3, badIndex};
    Mesh* meshes = new Mesh[1];
    meshes[0].quantumOfVertices = meshCount;
    glm::vec3* hull = new glm::vec3[3]{glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)};
    // The arrays are not freed here: the model's destructor logs their release, so they must come
    // from new[].
    return new Model(vertices, 4, indices, 6, meshes, 1, hull, 3, GL_TRIANGLES);
}

// The order matters, because the tests compare the whole log as one string.
const char* const releaseSteps[] = {"_vbo", "_ibo", "_vertices", "_indices", "_meshes", "_collisionMesh"};

// The release lines of a model with one mesh, whose own destructor speaks
// while the mesh array goes.
std::string expectedRelease(const std::string& prefix)
{
    std::string lines;
    for (const char* step : releaseSteps)
    {
        lines += prefix + "Usuwanie " + step + "\n";
        if (std::string(step) == "_meshes")
            lines += "Mesh: Destruktor\n";
    }
    return lines;
}

}  // namespace

TEST(ModelLifetime, DestructorsReleaseInTheirLoggedOrder)
{
    OGLDriver* driver = OGLDriver::getInstance();
    // A baseline rather than zero, since the driver is shared and may already hold buffers.
    const size_t buffersBefore = driver->getVBOCount() + driver->getIBOCount();

    testing::internal::CaptureStdout();
    Model* model = makeQuad();
    // Ends this capture before the next begins; gtest allows only one stdout capture at a time.
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(model->getVBO()->getBufferSize(), 4u * 56u);
    EXPECT_EQ(model->getIBO()->getBufferSize(), 6u * 4u);
    EXPECT_EQ(model->getVBO()->getQuantumOfVertices(), 4u);
    EXPECT_EQ(model->getIBO()->getIndicesCount(), 6u);
    EXPECT_EQ(model->getMesh(1), nullptr);

    testing::internal::CaptureStdout();
    delete model;
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "*** Model: Destruktor\n" + expectedRelease("*** Model: "));
    EXPECT_EQ(driver->getVBOCount() + driver->getIBOCount(), buffersBefore);
}

TEST(ModelLifetime, ResourceTakesEverythingOver)
{
    OGLDriver* driver = OGLDriver::getInstance();
    const size_t buffersBefore = driver->getVBOCount() + driver->getIBOCount();
    testing::internal::CaptureStdout();
    Model* model = makeQuad();
    VBO* vbo = model->getVBO();
    RModel* resource = new RModel("Objects/quad/quad.3ds", model);
    // The emptied model releases nothing any more.
    delete model;
    // Also holds what the model printed, hence the substring search below.
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("*** RModel: Konstruktor: Objects/quad/quad.3ds\n"), std::string::npos);
    EXPECT_EQ(resource->getVBO(), vbo);
    EXPECT_EQ(resource->getCollisionMeshSize(), 3u);
    // One vertex and one index buffer still exist after the model is gone, so the resource now
    // holds them.
    EXPECT_EQ(driver->getVBOCount() + driver->getIBOCount(), buffersBefore + 2);

    testing::internal::CaptureStdout();
    delete resource;
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "*** RModel: Destruktor: Objects/quad/quad.3ds\n" + expectedRelease("*** RModel: "));
    EXPECT_EQ(driver->getVBOCount() + driver->getIBOCount(), buffersBefore);
}

TEST(ModelLifetime, IndicesAndRangesPastTheArraysAreClamped)
{
    testing::internal::CaptureStdout();
    Model* model = makeQuad(/*badIndex=*/99, /*meshCount=*/9);
    std::string log = testing::internal::GetCapturedStdout();
    // Index 99 is past the 4 vertices and becomes 0; the mesh's count of 9 is cut to the 6
    // indices.
    EXPECT_EQ(model->getIndices()[5], 0u);
    EXPECT_EQ(model->getMesh(0)->quantumOfVertices, 6u);
    EXPECT_NE(log.find("Model: 1 indices past the 4 vertices and 1 mesh ranges past the 6 indices were clamped"),
              std::string::npos)
        << log;
    testing::internal::CaptureStdout();
    delete model;
    testing::internal::GetCapturedStdout();
}
