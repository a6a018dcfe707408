#ifndef LINDORA_TESTS_RENDERTESTSUPPORT_H
#define LINDORA_TESTS_RENDERTESTSUPPORT_H

// Shared by the renderer's OpenGL tests: a framebuffer of our own to draw
// into and read back (a hidden window's default framebuffer has no defined
// contents), one renderer over the real shader files, and small models.

#include <array>
#include <vector>

#include <gtest/gtest.h>
#include <GL/glew.h>

#include "Graphics/Model.h"
#include "Graphics/RModel.h"
#include "Graphics/RTexture.h"
#include "Graphics/Renderer.h"
#include "resources/ResourceManager.h"
#include "TestSupport.h"

namespace rendertest
{

using Pixel = std::array<int, 4>;

// A colour and depth framebuffer, bound with its viewport while it lives.
class Framebuffer
{
public:
    Framebuffer(int width, int height) : _width(width), _height(height)
    {
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glGenRenderbuffers(2, _renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, _renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _renderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, _renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _renderbuffers[1]);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, width, height);
    }
    ~Framebuffer()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, _renderbuffers);
        glDeleteFramebuffers(1, &_fbo);
    }
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // (0, 0) is the lower-left pixel.
    Pixel pixel(int x, int y) const
    {
        unsigned char rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    Pixel centre() const { return pixel(_width / 2, _height / 2); }
    int width() const { return _width; }
    int height() const { return _height; }

private:
    GLuint _fbo = 0;
    GLuint _renderbuffers[2] = {0, 0};
    int _width;
    int _height;
};

// The clear colour the driver sets, as bytes.
const Pixel CLEAR_COLOUR = {179, 179, 255, 255};

inline bool near(const Pixel& actual, const Pixel& expected, int tolerance = 3)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return false;
    return true;
}

inline std::string describe(const Pixel& p)
{
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

// One renderer per test suite, built from the shader files in the source
// data folder.
class RendererSuite : public ::testing::Test
{
protected:
    static const int WIDTH = 64;
    static const int HEIGHT = 48;

    static void SetUpTestSuite()
    {
        ScopedWorkingDirectory cwd(std::string(LINDORA_SOURCE_DIR) + "/data");
        renderer = new Renderer(WIDTH, HEIGHT);
    }
    static void TearDownTestSuite()
    {
        renderer->drop();
        renderer = nullptr;
        ResourceManager::getInstance()->clear();
    }

    static Renderer* renderer;
};

inline Renderer* RendererSuite::renderer = nullptr;

// A single-colour 2D texture of w x h texels.
inline RTexture2D* solidTexture(std::array<unsigned char, 4> rgba, unsigned int w = 1, unsigned int h = 1)
{
    std::vector<unsigned char> data;
    for (unsigned int i = 0; i < w * h; ++i)
        data.insert(data.end(), rgba.begin(), rgba.end());
    RTexture2D* texture = new RTexture2D("", data.data(), TF_RGBA, glm::uvec2(w, h));
    texture->setFiltering(TFM_LINEAR, TFM_LINEAR);
    return texture;
}

// A square in the plane z = `z` covering [-size, size] in x and y, facing -z
// (towards a camera at the origin looking along +z), with both windings so
// that culling never hides it. Tangent +x, bitangent +y.
inline RModel* quadModel(const Material& material, float z, float size = 10.0f)
{
    Vertex* vertices = new Vertex[4];
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        vertices[i].position = glm::vec3(corners[i] * size, z);
        vertices[i].texCoord = (corners[i] + 1.0f) * 0.5f;
        vertices[i].normal = glm::vec3(0, 0, -1);
        vertices[i].tangent = glm::vec3(1, 0, 0);
        vertices[i].bitangent = glm::vec3(0, 1, 0);
    }
    const unsigned int order[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    unsigned int* indices = new unsigned int[12];
    std::copy(order, order + 12, indices);
    Mesh* meshes = new Mesh[1];
    meshes[0].material = material;
    meshes[0].firstVertex = 0;
    meshes[0].quantumOfVertices = 12;
    Model* model = new Model(vertices, 4, indices, 12, meshes, 1, nullptr, 0, GL_TRIANGLES);
    RModel* result = new RModel("", model);
    delete model;
    return result;
}

// A material lit by its white colours alone: what reaches the screen is the
// texture times the light.
inline Material whiteMaterial(ShaderType shader, RTexture* diffuse)
{
    Material material;
    material.ambientColor = glm::vec4(1.0f);
    material.diffuseColor = glm::vec4(1.0f);
    material.specularColor = glm::vec4(0.0f);
    material.diffuseTexture = diffuse;
    material.shader = shader;
    return material;
}

}  // namespace rendertest

#endif
