/*
 * Checks the GPU buffer wrappers, and the driver that creates them, against what OpenGL itself
 * holds. Most buffers come from the driver's create calls, are filled, and are then read back
 * through their GL names and compared byte for byte. An append returns the byte offset where its
 * data landed, or 0xFFFFFFFF when it is refused, and a refusal must leave the counts unchanged.
 * The tests share the driver singleton and one GL context, which must be ready before they run, so
 * buffers made through the driver are deleted again before the test ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Graphics/OGLDriver.h"
#include "Graphics/Vertex.h"
#include "gui/GUIVertex.h"

namespace
{

// Copies size bytes from the start of the buffer and leaves it bound to target. size must not
// exceed the buffer: OpenGL then reports an error and writes nothing, so the vector keeps its
// zeros.
std::vector<unsigned char> readBack(GLenum target, GLuint name, unsigned int size)
{
    std::vector<unsigned char> bytes(size);
    glBindBuffer(target, name);
    glGetBufferSubData(target, 0, size, bytes.data());
    return bytes;
}

GLint bufferSize(GLenum target, GLuint name)
{
    // A failed query leaves this untouched, so -1 stands out where 0 could pass for an empty
    // buffer.
    GLint size = -1;
    glBindBuffer(target, name);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    return size;
}

// Every vertex takes its values from start + i, so one copied to the wrong place fails a byte
// comparison.
std::vector<Vertex> numberedVertices(unsigned int count, float start)
{
    std::vector<Vertex> vertices(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        float v = start + static_cast<float>(i);
        vertices[i].position = glm::vec3(v, v + 0.1f, v + 0.2f);
        vertices[i].texCoord = glm::vec2(v, -v);
        vertices[i].normal = glm::vec3(0, 1, 0);
        vertices[i].tangent = glm::vec3(1, 0, 0);
        vertices[i].bitangent = glm::vec3(0, 0, v);
    }
    return vertices;
}

}  // namespace

// Nothing is initialised here: the test reads the state that set-up left in the context.
TEST(OGLDriverState, InitializeSetsTheGlobalDrawingState)
{
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.7f);
    EXPECT_FLOAT_EQ(clear[1], 0.7f);
    EXPECT_FLOAT_EQ(clear[2], 1.0f);
    EXPECT_FLOAT_EQ(clear[3], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    glGetIntegerv(GL_BLEND_SRC_RGB, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST_RGB, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_NE(value, 0);
    EXPECT_EQ(OGLDriver::getInstance()->getVAOCount(), 1u);
    // OpenGL keeps an error flag until it is read, so this also catches an error raised before
    // this test.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(VertexBuffer, AppendsAtByteOffsetsAndReadsBack)
{
    OGLDriver* driver = OGLDriver::getInstance();
    VBO* vbo = driver->createVBO(20 * sizeof(Vertex));
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, vbo->getName()), 20 * 56);

    std::vector<Vertex> first = numberedVertices(10, 0.0f);
    std::vector<Vertex> second = numberedVertices(10, 100.0f);
    EXPECT_EQ(vbo->addVertexData(first.data(), 10), 0u);
    // Offsets count bytes, not vertices: ten vertices of 56 bytes put the second block at 560.
    EXPECT_EQ(vbo->addVertexData(second.data(), 10), 560u);
    EXPECT_EQ(vbo->getQuantumOfVertices(), 20u);
    EXPECT_EQ(vbo->getVertexSize(), 56u);

    std::vector<unsigned char> bytes = readBack(GL_ARRAY_BUFFER, vbo->getName(), 20 * 56);
    EXPECT_EQ(std::memcmp(bytes.data(), first.data(), 560), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 560, second.data(), 560), 0);
    // The attribute layout the shaders rely on: bitangent z of vertex 13 at byte 13*56+52.
    float bitangentZ;
    // Vertex 13 is the fourth of the second block, so its value is 100 + 3 = 103. Offset 52 is 44
    // bytes of position, texCoord, normal and tangent, then 8 for the bitangent's x and y.
    std::memcpy(&bitangentZ, bytes.data() + 13 * 56 + 52, 4);
    EXPECT_EQ(bitangentZ, 103.0f);

    // Full now: refused, nothing changes.
    EXPECT_EQ(vbo->addVertexData(first.data(), 1), 0xFFFFFFFFu);
    EXPECT_EQ(vbo->getQuantumOfVertices(), 20u);
    driver->deleteVBO(vbo);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(VertexBuffer, GuiVerticesFillItExactlyAndTypesDoNotMix)
{
    OGLDriver* driver = OGLDriver::getInstance();
    // 20480 bytes hold exactly 1024 vertices of 20 bytes, so the last must fit and one more must
    // not.
    VBO* vbo = driver->createVBO(20480);
    std::vector<GUIVertex> quads(1024);
    for (unsigned int i = 0; i < quads.size(); ++i)
        quads[i].position = glm::vec3(static_cast<float>(i), 0, 0);
    EXPECT_EQ(vbo->addVertexData(quads.data(), 1024), 0u);
    EXPECT_EQ(vbo->addVertexData(quads.data(), 1), 0xFFFFFFFFu);
    EXPECT_EQ(vbo->getQuantumOfVertices(), 1024u);
    std::vector<unsigned char> bytes = readBack(GL_ARRAY_BUFFER, vbo->getName(), 20480);
    EXPECT_EQ(std::memcmp(bytes.data(), quads.data(), 20480), 0);
    driver->deleteVBO(vbo);

    VBO* mixed = driver->createVBO(1000);
    Vertex vertex;
    EXPECT_EQ(mixed->addVertexData(&vertex, 1), 0u);
    // 944 of the 1000 bytes are still free, so only the different vertex size can cause this
    // refusal.
    EXPECT_EQ(mixed->addVertexData(quads.data(), 1), 0xFFFFFFFFu);
    EXPECT_EQ(mixed->getQuantumOfVertices(), 1u);
    driver->deleteVBO(mixed);

    // Zero vertices into an empty buffer fix its vertex size.
    VBO* empty = driver->createVBO(100);
    EXPECT_EQ(empty->addVertexData(quads.data(), 0), 0u);
    EXPECT_EQ(empty->getVertexSize(), 20u);
    // 56 bytes would fit into the 100, so the refusal comes from the size of 20 fixed above.
    EXPECT_EQ(empty->addVertexData(&vertex, 1), 0xFFFFFFFFu);
    // A count so large that count * size wraps a 32-bit number is refused.
    EXPECT_EQ(empty->addVertexData(quads.data(), 0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(empty->getQuantumOfVertices(), 0u);
    driver->deleteVBO(empty);
}

TEST(IndexBuffer, AppendsUntilFull)
{
    OGLDriver* driver = OGLDriver::getInstance();
    IBO* ibo = driver->createIBO(9 * 4);
    const unsigned int first[6] = {0, 1, 2, 2, 3, 0};
    const unsigned int second[3] = {7, 8, 9};
    EXPECT_EQ(ibo->addIndices(first, 6), 0u);
    EXPECT_EQ(ibo->addIndices(second, 3), 24u);
    EXPECT_EQ(ibo->addIndices(second, 1), 0xFFFFFFFFu);
    // 0x40000000 indices of 4 bytes make 2^32 bytes, which wraps to 0 in 32 bits and would then
    // seem to fit even this full buffer.
    EXPECT_EQ(ibo->addIndices(second, 0x40000000u), 0xFFFFFFFFu);
    EXPECT_EQ(ibo->getIndicesCount(), 9u);

    std::vector<unsigned char> bytes = readBack(GL_ELEMENT_ARRAY_BUFFER, ibo->getName(), 36);
    EXPECT_EQ(std::memcmp(bytes.data(), first, 24), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 24, second, 12), 0);
    driver->deleteIBO(ibo);
}

TEST(UniformBuffer, WritesFourByteValuesInsideTheBuffer)
{
    OGLDriver* driver = OGLDriver::getInstance();
    UBO* ubo = driver->createUBO(16);
    ubo->setUniform(0, 1.5f);
    ubo->setUniform(4, 7);
    ubo->setUniform(12, -2.0f);
    // Four bytes from offset 14 would end at 18, past the 16.
    ubo->setUniform(14, 99.0f);  // would run past the end: skipped
    ubo->setUniform(-1, 99.0f);  // a member the program does not have: skipped
    // Nothing reaches the buffer before the upload.
    std::vector<unsigned char> bytes = readBack(GL_UNIFORM_BUFFER, ubo->getName(), 16);
    // Zeros show both that the values still wait in the object and that a new buffer starts out
    // cleared.
    EXPECT_EQ(bytes, std::vector<unsigned char>(16, 0));
    ubo->upload();
    bytes = readBack(GL_UNIFORM_BUFFER, ubo->getName(), 16);
    float f;
    int i;
    std::memcpy(&f, bytes.data(), 4);
    EXPECT_EQ(f, 1.5f);
    std::memcpy(&i, bytes.data() + 4, 4);
    EXPECT_EQ(i, 7);
    std::memcpy(&f, bytes.data() + 12, 4);
    EXPECT_EQ(f, -2.0f);

    // A later change reaches it with the next upload, the rest as it was.
    ubo->setUniform(4, 8);
    // This offset is given the value it already has, and must still read 1.5 after the upload.
    ubo->setUniform(0, 1.5f);
    ubo->upload();
    bytes = readBack(GL_UNIFORM_BUFFER, ubo->getName(), 16);
    std::memcpy(&i, bytes.data() + 4, 4);
    EXPECT_EQ(i, 8);
    std::memcpy(&f, bytes.data(), 4);
    EXPECT_EQ(f, 1.5f);

    ubo->bindBufferBase(0);
    GLint bound = 0;
    // Asks for indexed binding point 0. The general GL_UNIFORM_BUFFER binding would prove nothing,
    // since readBack has already set it.
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 0, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), ubo->getName());
    driver->deleteUBO(ubo);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(OGLDriverRegistry, DeletesOnlyWhatItHolds)
{
    OGLDriver* driver = OGLDriver::getInstance();
    // Counts are compared with this starting value because the driver is shared with the other
    // tests.
    const size_t before = driver->getVBOCount();
    VBO* registered = driver->createVBO(64);
    VBO foreign(64);
    EXPECT_EQ(driver->getVBOCount(), before + 1);

    driver->deleteVBO(&foreign);  // not the driver's: ignored
    EXPECT_EQ(driver->getVBOCount(), before + 1);
    // Taken now, because the object must not be used once the driver has deleted it.
    GLuint name = registered->getName();
    driver->deleteVBO(registered);
    EXPECT_EQ(driver->getVBOCount(), before);
    EXPECT_FALSE(glIsBuffer(name));
    driver->deleteVBO(registered);  // already gone: ignored
    EXPECT_EQ(driver->getVBOCount(), before);
    // True only for a name that still exists and has been bound, so the ignored delete left this
    // buffer in place.
    EXPECT_TRUE(glIsBuffer(foreign.getName()));
}
