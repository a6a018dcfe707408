#ifndef LINDORA_TESTS_RENDERTESTSUPPORT_H
#define LINDORA_TESTS_RENDERTESTSUPPORT_H

// Shared by the renderer's OpenGL tests: a framebuffer of our own to draw
// into and read back (a hidden window's default framebuffer has no defined
// contents), one renderer over the real shader files, and small models.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <GL/glew.h>

#include "Graphics/CameraStatic.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Light.h"
#include "Graphics/Model.h"
#include "Graphics/RModel.h"
#include "Graphics/RTexture.h"
#include "Graphics/Renderer.h"
#include "resources/ResourceManager.h"
#include "scene/SceneObject.h"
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
    // Every pixel, RGBA, from the lower-left one row by row.
    std::vector<unsigned char> read() const
    {
        std::vector<unsigned char> pixels(size_t(_width) * size_t(_height) * 4);
        glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // Bound again, with its viewport, after something else was.
    void bind() const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glViewport(0, 0, _width, _height);
    }
    int width() const { return _width; }
    int height() const { return _height; }

private:
    GLuint _fbo = 0;
    GLuint _renderbuffers[2] = {0, 0};
    int _width;
    int _height;
};

// How two pictures of the same size (Framebuffer::read) differ.
struct PictureDifference
{
    size_t differing = 0;  // pixels with any colour channel apart
    size_t visible = 0;    // pixels with a channel more than 24 levels apart
    double mean = 0.0;     // mean absolute difference per colour channel, in levels of 255
};

inline PictureDifference comparePictures(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    PictureDifference d;
    double sum = 0.0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    {
        int largest = 0;
        for (size_t c = 0; c < 3; ++c)
        {
            const int step = std::abs(int(a[i + c]) - int(b[i + c]));
            sum += step;
            largest = std::max(largest, step);
        }
        d.differing += largest > 0;
        d.visible += largest > 24;
    }
    d.mean = a.size() < 4 ? 0.0 : sum / double(a.size() / 4 * 3);
    return d;
}

// The clear colour the driver sets, as bytes.
const Pixel kClearColour = {179, 179, 255, 255};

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
    static const int kWidth = 64;
    static const int kHeight = 48;

    static void SetUpTestSuite()
    {
        ScopedWorkingDirectory cwd(std::string(LINDORA_SOURCE_DIR) + "/data");
        renderer = new Renderer(kWidth, kHeight);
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

// A model of the given vertices, indices and meshes, drawn as triangles.
inline RModel* modelOf(const std::vector<Vertex>& vertices, const std::vector<unsigned int>& indices,
                       const std::vector<Mesh>& meshes)
{
    Vertex* vertexArray = new Vertex[vertices.size()];
    std::copy(vertices.begin(), vertices.end(), vertexArray);
    unsigned int* indexArray = new unsigned int[indices.size()];
    std::copy(indices.begin(), indices.end(), indexArray);
    Mesh* meshArray = new Mesh[meshes.size()];
    std::copy(meshes.begin(), meshes.end(), meshArray);
    Model* model = new Model(vertexArray, static_cast<unsigned int>(vertices.size()), indexArray,
                             static_cast<unsigned int>(indices.size()), meshArray,
                             static_cast<unsigned int>(meshes.size()), nullptr, 0, GL_TRIANGLES);
    RModel* result = new RModel("", model);
    delete model;
    return result;
}

// The four corners of a quad, one normal for all, texture coordinates (0, 0)
// at the first corner to (1, 1) at the third. Tangent along the first edge.
inline std::vector<Vertex> quadVertices(const std::array<glm::vec3, 4>& corners, const glm::vec3& normal)
{
    const glm::vec2 texCoords[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Vertex> vertices(4);
    for (size_t i = 0; i < 4; ++i)
    {
        vertices[i].position = corners[i];
        vertices[i].texCoord = texCoords[i];
        vertices[i].normal = normal;
        vertices[i].tangent = glm::normalize(corners[1] - corners[0]);
        vertices[i].bitangent = glm::normalize(corners[3] - corners[0]);
    }
    return vertices;
}

// Both windings of the quad whose four vertices start at `first`, so that
// culling never hides it.
inline std::vector<unsigned int> twoSidedQuadIndices(unsigned int first)
{
    std::vector<unsigned int> indices;
    for (unsigned int i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u})
        indices.push_back(first + i);
    return indices;
}

inline Mesh meshOf(const Material& material, unsigned int firstIndex, unsigned int indexCount)
{
    Mesh mesh;
    mesh.material = material;
    mesh.firstVertex = firstIndex;
    mesh.quantumOfVertices = indexCount;
    return mesh;
}

// A square in the plane z = `z` covering [-size, size] in x and y, facing -z
// (towards a camera at the origin looking along +z), with both windings so
// that culling never hides it. Tangent +x, bitangent +y.
inline RModel* quadModel(const Material& material, float z, float size = 10.0f)
{
    const std::array<glm::vec3, 4> corners = {glm::vec3(-size, -size, z), glm::vec3(size, -size, z),
                                              glm::vec3(size, size, z), glm::vec3(-size, size, z)};
    return modelOf(quadVertices(corners, glm::vec3(0, 0, -1)), twoSidedQuadIndices(0), {meshOf(material, 0, 12)});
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


// A scene seen from a camera at the origin looking along +z (so +x is on
// the left of the picture); the objects it draws stand where their scene
// objects are.
class DrawTest : public RendererSuite
{
protected:
    DrawTest() : _cameraObject("camera", nullptr, nullptr), _lightObject("light", nullptr, nullptr)
    {
        _camera = GraphicsManager::getInstance()->addCameraStatic(kWidth, kHeight, 1.0f, 0.1f, 1000.0f);
        _cameraObject.addComponent(_camera);
    }
    // The scene objects hand their lights, cameras and tree components back
    // as they go; the models go after them.
    ~DrawTest() override
    {
        _objects.clear();
        for (RModel* model : _models)
            delete model;
    }

    // Shows `model` on an object of its own, which takes the model; returns
    // the object.
    SceneObject* add(RModel* model)
    {
        _models.push_back(model);
        _objects.push_back(std::make_unique<SceneObject>("object", nullptr, nullptr));
        _shown.push_back({_objects.back().get(), model});
        return _objects.back().get();
    }

    RTexture* texture(std::array<unsigned char, 4> rgba)
    {
        _textures.emplace_back(solidTexture(rgba));
        return _textures.back().get();
    }

    Light* light(LightType type, float ambient, float diffuse, glm::vec3 color = glm::vec3(1.0f))
    {
        Light* made = nullptr;
        GraphicsManager* manager = GraphicsManager::getInstance();
        if (type == LT_DIRECTIONAL)
            made = manager->addDirectionalLight(color, ambient, diffuse);
        else if (type == LT_POINT)
            made = manager->addPointLight(color, ambient, diffuse, LightAttenuation(1, 0, 0));
        else
            made = manager->addSpotLight(color, ambient, diffuse, 0.34906587f, LightAttenuation(1, 0, 0));
        _lightObject.addComponent(made);
        _lights.push_back(made);
        return made;
    }

    // Renders every mesh of everything shown so far, in the order shown,
    // into `target`.
    void drawInto(Framebuffer& target)
    {
        (void)target;  // bound while it lives
        RenderData* data = new RenderData;
        data->camera = _camera;
        data->lights = _lights;
        for (const Shown& shown : _shown)
            for (unsigned int i = 0; i < shown.model->getQuantumOfMeshes(); ++i)
                data->renderList.emplace_back(shown.model, shown.model->getMesh(i),
                                              TransformMatrices(shown.object->getGlobalTransformMatrix(),
                                                                shown.object->getGlobalNormalMatrix()),
                                              shown.object);
        renderer->render(data);
    }

    // Renders into a fresh framebuffer and returns the pixel at (x, y), the
    // centre by default.
    Pixel draw(int x = kWidth / 2, int y = kHeight / 2)
    {
        Framebuffer target(kWidth, kHeight);
        drawInto(target);
        return target.pixel(x, y);
    }

    struct Shown
    {
        SceneObject* object;
        RModel* model;
    };

    SceneObject _cameraObject;
    SceneObject _lightObject;
    CameraStatic* _camera;
    std::list<Light*> _lights;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<Shown> _shown;
    std::vector<RModel*> _models;
    std::vector<std::unique_ptr<RTexture>> _textures;
};

}  // namespace rendertest

#endif
