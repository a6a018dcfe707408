#include "Graphics/Mirror.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "Graphics/FBO.h"
#include "Graphics/Model.h"
#include "Graphics/RModel.h"
#include "Graphics/RTexture.h"
#include "scene/SceneObject.h"

namespace
{

// The near plane of a pass: the glass's own housing lies behind the glass,
// so nothing nearer than a few centimetres is in front of it.
const float kNear = 0.05f;
// A mirror gives back a little less than all the light that reaches it.
const float kReflectance = 0.9f;

Material glassMaterial(RTexture* picture)
{
    Material material;
    material.name = "MirrorGlass";
    material.ambientColor = glm::vec4(1.0f);
    material.diffuseColor = glm::vec4(kReflectance, kReflectance, kReflectance, 1.0f);
    material.diffuseTexture = picture;
    material.shader = ST_MIRROR;
    return material;
}

RModel* ownModel(Vertex* vertices, unsigned int vertexCount, unsigned int* indices, unsigned int indexCount,
                 Mesh* meshes, unsigned int meshCount, unsigned int primitiveType)
{
    Model* model = new Model(vertices, vertexCount, indices, indexCount, meshes, meshCount, nullptr, 0, primitiveType);
    RModel* result = new RModel("", model);
    delete model;
    return result;
}

// Facing -z, u = 0 on the left of a viewer looking at that face (+x).
RModel* quadGlass(const glm::vec2& size, const Material& material)
{
    const float w = size.x * 0.5f, h = size.y * 0.5f;
    const glm::vec3 corners[4] = {{w, -h, 0.0f}, {-w, -h, 0.0f}, {-w, h, 0.0f}, {w, h, 0.0f}};
    const glm::vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    Vertex* vertices = new Vertex[4];
    for (int i = 0; i < 4; ++i)
    {
        vertices[i].position = corners[i];
        vertices[i].texCoord = uvs[i];
        vertices[i].normal = glm::vec3(0.0f, 0.0f, -1.0f);
        vertices[i].tangent = glm::vec3(-1.0f, 0.0f, 0.0f);
        vertices[i].bitangent = glm::vec3(0.0f, 1.0f, 0.0f);
    }
    unsigned int* indices = new unsigned int[6]{0, 1, 2, 0, 2, 3};
    Mesh* mesh = new Mesh[1];
    mesh[0].material = material;
    mesh[0].firstVertex = 0;
    mesh[0].quantumOfVertices = 6;
    return ownModel(vertices, 4, indices, 6, mesh, 1, GL_TRIANGLES);
}

// The model's drawn meshes with the glass's material; null when it has none.
RModel* copiedGlass(const RModel& glass, const Material& material)
{
    if (glass.getVertices() == nullptr || glass.getIndices() == nullptr || glass.getQuantumOfMeshes() == 0 ||
        glass.getIndicesSize() == 0)
        return nullptr;
    Vertex* vertices = new Vertex[glass.getQuantumOfVertices()];
    std::copy(glass.getVertices(), glass.getVertices() + glass.getQuantumOfVertices(), vertices);
    unsigned int* indices = new unsigned int[glass.getIndicesSize()];
    std::copy(glass.getIndices(), glass.getIndices() + glass.getIndicesSize(), indices);
    Mesh* meshes = new Mesh[glass.getQuantumOfMeshes()];
    for (unsigned int i = 0; i < glass.getQuantumOfMeshes(); ++i)
    {
        meshes[i] = *glass.getMesh(i);
        meshes[i].material = material;
    }
    return ownModel(vertices, glass.getQuantumOfVertices(), indices, glass.getIndicesSize(), meshes,
                    glass.getQuantumOfMeshes(), glass.getPrimitiveType());
}

bool finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A unit vector along `v`, or `fallback` when v has no usable direction
// (zero, or not finite: a bus scaled to nothing).
glm::vec3 direction(const glm::vec3& v, const glm::vec3& fallback)
{
    const float length = glm::length(v);
    return finite(v) && length > 1e-6f ? v / length : fallback;
}

}  // namespace

Mirror::Mirror(const RModel* glass, const MirrorOptics& optics) : RenderObject(nullptr), _optics(optics)
{
    _mirrorGlass = true;
    _target = std::make_unique<FBO>(optics.resolution);
    const Material material = glassMaterial(_target->getColorTexture());
    _glass.reset(glass != nullptr ? copiedGlass(*glass, material) : quadGlass(optics.size, material));
    _model = _glass.get();
}

Mirror::~Mirror() = default;

bool Mirror::isUsable() const
{
    return _glass != nullptr && _glass->getIndicesSize() > 0 && _target->isComplete();
}

RTexture2D* Mirror::getPicture() const
{
    return _target->getColorTexture();
}

glm::vec3 Mirror::viewerInWorld() const
{
    const SceneObject* parent = _object != nullptr ? _object->getParent() : nullptr;
    return parent != nullptr ? glm::vec3(parent->getGlobalTransformMatrix() * glm::vec4(_viewer, 1.0f)) : _viewer;
}

MirrorView Mirror::getView() const
{
    const glm::mat4 pose = _object != nullptr ? _object->getGlobalTransformMatrix() : glm::mat4(1.0f);
    MirrorView result;
    result.eye = finite(glm::vec3(pose[3])) ? glm::vec3(pose[3]) : glm::vec3(0.0f);
    const glm::vec3 face = direction(glm::vec3(pose * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f)), glm::vec3(0, 0, -1));
    const glm::vec3 top = direction(glm::vec3(pose * glm::vec4(0.0f, 1.0f, 0.0f, 0.0f)), glm::vec3(0, 1, 0));
    // A viewer standing on the glass looks straight into it.
    const glm::vec3 sight = direction(result.eye - viewerInWorld(), -face);
    const glm::vec3 forward = glm::reflect(sight, face);
    // The glass's top, square to the line of sight; looking along it, any
    // other up serves.
    glm::vec3 up = top - glm::dot(top, forward) * forward;
    if (glm::length(up) < 1e-3f)
        up = std::fabs(forward.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    result.view = glm::lookAt(result.eye, result.eye + forward, glm::normalize(up));
    const float aspect = _optics.size.y > 0.0f ? _optics.size.x / _optics.size.y : 1.0f;
    result.projection = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) *
                        glm::perspective(_optics.fieldOfView, aspect, kNear, _optics.viewDistance);
    return result;
}

bool Mirror::isFacing(const glm::vec3& eye) const
{
    if (_object == nullptr)
        return false;
    const glm::mat4& pose = _object->getGlobalTransformMatrix();
    const glm::vec3 face = glm::vec3(pose * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f));
    return glm::dot(eye - glm::vec3(pose[3]), face) > 0.0f;
}
