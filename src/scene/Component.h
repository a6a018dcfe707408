#ifndef LINDORA_SCENE_COMPONENT_H
#define LINDORA_SCENE_COMPONENT_H

class SceneObject;

// The kinds of component; fixed at construction.
enum ComponentType
{
    CT_RENDER_OBJECT = 0,
    CT_CAMERA = 1,
    CT_LIGHT = 2,
    CT_PHYSICAL_BODY = 3,
    CT_TREE_COMPONENT = 4,
    CT_SOUND = 5
};

// Behaviour attached to a scene object. Components are owned by the manager
// that made them (graphics, physics, sound), except tree components, which
// their scene object deletes.
class Component
{
public:
    explicit Component(ComponentType type);

    // Called whenever the object's transform (or an ancestor's) changes.
    virtual void changedTransform();

    // Components are deleted through this base by their managers.
    virtual ~Component() = default;

    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // A null object is ignored; the component stays where it was.
    void setSceneObject(SceneObject* object);
    // Forgets the object. Called when the object lets go of a component that
    // its manager keeps (a body, a sound), so that the component never reads
    // or moves an object that has gone.
    void detachFromSceneObject() { _object = nullptr; }
    SceneObject* getSceneObject() const { return _object; }
    ComponentType getType() const { return _type; }

    void setIsActive(bool isActive) { _isActive = isActive; }
    // Own flag and the object's (which includes its ancestors'). Only
    // meaningful for an attached component; a detached one answers its own flag.
    bool isActive() const;

protected:
    ComponentType _type;
    SceneObject* _object;
    bool _isActive;
};

#endif
