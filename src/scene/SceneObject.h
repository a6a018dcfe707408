#ifndef LINDORA_SCENE_SCENEOBJECT_H
#define LINDORA_SCENE_SCENEOBJECT_H

#include <list>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "scene/Component.h"

class SceneManager;

// A named node of the transform tree. Position, rotation and scale are
// relative to the parent; the local and global matrices and their normal
// matrices are computed on first read and cached until the next change of
// this object or of an ancestor.
//
// Ownership: the scene manager owns scene objects. An object owns only its
// tree components; render objects, cameras and lights go back to the
// graphics manager, bodies stay with their manager, and sounds go back to
// their sound manager, which deletes them when the object goes.
class SceneObject
{
public:
    enum RotationMode
    {
        RM_EULER_ANGLES = 0,
        RM_QUATERNION = 1
    };

    // A non-null parent takes the new object as its last child.
    SceneObject(std::string name, SceneManager* sceneManager, SceneObject* parent);

    // Releases the components (see removeComponent), and has the sound
    // manager stop and delete the sounds registered with it. The children are
    // detached, not destroyed: they become roots, their transforms change
    // (their matrices lose this object's) and their components are told.
    // The object leaves its parent's list, so neither side keeps a pointer
    // to freed memory. Virtual: the scene manager deletes every object, the
    // sky among them, through this type.
    virtual ~SceneObject();

    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // Hierarchy.
    void addChild(SceneObject* child);
    bool removeChild(SceneObject* child);
    void removeAllChildren();
    void removeParent();
    bool hasParent() const { return _parent != nullptr; }
    SceneObject* getParent() const { return _parent; }
    const std::list<SceneObject*>& getChildren() const { return _children; }

    // Components. addComponent notifies the component at once so it takes
    // the current transform.
    void addComponent(Component* component);
    // Render objects, cameras and lights go back to the graphics manager,
    // which deletes them; a tree component is deleted; a body or a sound
    // forgets this object and stays with its manager.
    void removeComponent(Component* component);
    Component* getComponent(unsigned int index) const;
    Component* getComponent(ComponentType type) const;
    unsigned int getComponentsCount() const { return static_cast<unsigned int>(_components.size()); }

    void setIsActive(bool isActive) { _isActive = isActive; }
    // Own flag and every ancestor's.
    bool isActive() const;
    std::string getName() const { return _name; }
    SceneManager* getSceneManager() const { return _sceneManager; }
    RotationMode getRotationMode() const { return _rotationMode; }

    // Transform setters; each ends with changedTransform().
    void setPosition(const glm::vec3& position);
    void setPosition(float x, float y, float z);
    // Euler angles in radians; the local matrix is then Rx * Ry * Rz.
    void setRotation(const glm::vec3& rotation);
    void setRotation(float x, float y, float z);
    // Also stores the matching Euler angles.
    void setRotationQuaternion(const glm::quat& rotation);
    // The per-step path of the physics body: stores the quaternion only and
    // leaves the Euler angles as they were, to stay cheap.
    void setRotationQuaternion(float x, float y, float z, float w);
    void setScale(const glm::vec3& scale);
    void setScale(float x, float y, float z);
    void setScale(float scale);
    void move(const glm::vec3& delta);
    void move(float x, float y, float z);
    // Adds to the Euler angles only; visible only in Euler mode.
    void rotate(const glm::vec3& delta);
    void rotate(float x, float y, float z);
    void scale(const glm::vec3& factors);
    void scale(float x, float y, float z);

    glm::vec3 getPosition() const { return _position; }
    glm::vec3 getRotation() const { return _rotation; }
    glm::quat getRotationQuaternion() const { return _rotationQuaternion; }
    glm::vec3 getScale() const { return _scale; }

    // References into the caches: valid until the object's next change.
    // The global ones are read for every drawn object every frame, nearly
    // always from the cache, so that check is inline.
    glm::mat4& getLocalTransformMatrix() const;
    glm::mat4& getLocalNormalMatrix() const;
    glm::mat4& getGlobalTransformMatrix() const
    {
        if (!_globalTransformMatrixIsCalculated)
            calculateGlobalTransformMatrix();
        return _globalTransformMatrix;
    }
    glm::mat4& getGlobalNormalMatrix() const
    {
        if (!_globalNormalMatrixIsCalculated)
            calculateGlobalNormalMatrix();
        return _globalNormalMatrix;
    }
    void calculateLocalTransformMatrix() const;
    void calculateGlobalTransformMatrix() const;

    glm::vec3 transformLocalPointToGlobal(const glm::vec3& point) const;
    glm::vec3 transformLocalVectorToGlobal(const glm::vec3& vector) const;

    // Invalidates the caches of this object and its subtree, then notifies
    // the components: the children's (depth first) before this object's.
    void changedTransform();

private:
    void releaseComponent(Component* component);
    void calculateGlobalNormalMatrix() const;

    SceneObject* _parent;
    std::list<SceneObject*> _children;
    std::vector<Component*> _components;
    std::string _name;
    bool _isActive;
    SceneManager* _sceneManager;

    RotationMode _rotationMode;
    glm::vec3 _position;
    glm::vec3 _rotation;
    glm::quat _rotationQuaternion;
    glm::vec3 _scale;

    mutable glm::mat4 _localTransformMatrix;
    mutable bool _localTransformMatrixIsCalculated;
    mutable glm::mat4 _localNormalMatrix;
    mutable bool _localNormalMatrixIsCalculated;
    mutable glm::mat4 _globalTransformMatrix;
    mutable bool _globalTransformMatrixIsCalculated;
    mutable glm::mat4 _globalNormalMatrix;
    mutable bool _globalNormalMatrixIsCalculated;
};

#endif
