#ifndef LINDORA_VEHICLE_BUS_H
#define LINDORA_VEHICLE_BUS_H

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "resources/RefCounter.h"

class ConstraintHinge;
class ConstraintHinge2;
class Door;
class Engine;
class Gearbox;
class Light;
class PhysicalBodyConvexHull;
class PhysicalBodyCylinder;
class PhysicsManager;
class RModel;
class SceneManager;
class SceneObject;
class SoundComponent;
class SoundManager;

namespace tinyxml2
{
class XMLElement;
}

// One wheel: a cylinder body on a hinge-2 suspension joint to the bus body.
struct Wheel
{
    PhysicalBodyCylinder* body;
    ConstraintHinge2* suspension;
    bool steering;
    bool powered;
    float currentAngle;  // radians, negative to the left
    float brakeForce;    // angular damping while braking or parked
    int side;            // 0 right, 1 any other; stored only
};

// The drivable bus, built from "Buses/<name>/config.xml": a body with a
// convex-hull rigid body, wheels on hinge-2 suspension, doors, steering
// wheel, driver's eye point, lights, headlights and the engine sound.
//
// The bus owns its engine, gearbox, wheel records and doors, and takes its
// wheel joints back from the physics manager when it goes. Scene objects,
// bodies, other joints, lights, render objects and sounds stay with their
// managers. A bus whose file lacks the engine, the gearbox or a body with a
// collision hull still exists and answers every driver control; it just
// cannot drive.
//
// Shared with an intrusive count: released with drop(), before the scene
// manager is destroyed.
//
// Two files: Bus.cpp reads the configuration and assembles the bus;
// BusDriving.cpp is the driving half (controls, per-step forces, steering,
// lights, doors).
class Bus : virtual public RefCounter
{
public:
    // A null sound manager gives a silent bus (no sound components at all).
    Bus(SceneManager* sceneManager, PhysicsManager* physicsManager, SoundManager* soundManager, std::string name);

    void loadXMLdata(std::string name);

    SceneObject* getSceneObject() const { return _sceneObject; }
    Gearbox* getGearbox() const { return _gearbox; }
    Engine* getEngine() const { return _engine; }
    glm::vec3 getDriverPosition() const { return _driverPosition; }
    // Null when the index is not below the number of doors.
    Door* getDoor(unsigned char index) const;
    size_t getDoorCount() const { return _doors.size(); }
    size_t getWheelCount() const { return _wheels.size(); }
    const Wheel* getWheel(size_t index) const { return index < _wheels.size() ? _wheels[index] : nullptr; }
    PhysicalBodyConvexHull* getChassisBody() const { return _chassisBody; }
    SceneObject* getSteeringWheelObject() const { return _steeringWheelObject; }
    float getMaxSteerAngle() const { return _maxSteerAngle; }

    // Driver controls. `accelerate` and `brakeOn` each clear the other.
    void accelerate();
    void brakeOn();
    void brakeOff();
    void idle();
    // The hand brake (on when the bus is built) also holds every wheel's
    // turn about its axle, so a parked bus stays put on a slope.
    void toggleHandbrake();
    bool isHandbrakeOn() const { return _handbrake; }
    void startEngine();
    void stopEngine();

    // Steering rate _steerSpeed, lock _maxSteerAngle (passed by at most
    // one step); the steering wheel turns a full revolution per steered
    // wheel from centre to lock.
    void turnLeft(float dt);
    void turnRight(float dt);
    // Moves each steered wheel one step towards straight ahead; it does not
    // stop at 0 but alternates round it under continued centring.
    void centerSteringWheel(float dt);

    // Switching an empty set of lights changes nothing, not even the switch.
    void setIsEnableLights(bool enable);
    bool isEnableLights() const { return _isEnableLights; }
    void setIsEnableHeadlights(bool enable);
    bool isEnableHeadlights() const { return _isEnableHeadlights; }

    // Opens the closed and closes the open doors of the group.
    void doorOpenClose(char group);

    // Once per simulation step, after the world has stepped: engine, engine
    // sound pitch, one of the four force branches (accelerate, brake, coast,
    // parked), then the engine speed from the driven wheels. Nothing while
    // the world is paused.
    void updatePhysics(float dt);

private:
    // Drops the wheel joints and deletes engine, gearbox, wheel records and
    // doors; the rest belongs to its managers.
    virtual ~Bus();

    // Config elements, in the order the file may give them.
    void readTransform(const tinyxml2::XMLElement* element);
    bool readBody(const tinyxml2::XMLElement* element);
    void readWheel(const tinyxml2::XMLElement* element);
    void readDoor(const tinyxml2::XMLElement* element);
    // Each also hands back the leaf's scene object, which carries the sounds.
    Door* readDoorSimple(const tinyxml2::XMLElement* element, SoundComponent* openSound, SoundComponent* closeSound,
                         char group, SceneObject** leafObject);
    Door* readDoorSE(const tinyxml2::XMLElement* element, SoundComponent* openSound, SoundComponent* closeSound,
                     char group, SceneObject** leafObject);
    void readSteeringWheel(const tinyxml2::XMLElement* element);
    void readLight(const tinyxml2::XMLElement* element);
    void readHeadlight(const tinyxml2::XMLElement* element);

    // A new scene object showing the model (null model: the object alone).
    SceneObject* addModelObject(const std::string& objectName, RModel* model);
    // A model of the bus folder, or null with a log line when the path
    // leaves the data folder or the file cannot be loaded.
    RModel* loadBusModel(const char* file, const std::string& texturePath);
    // A door part: scene object at `position`, model, hull body.
    PhysicalBodyConvexHull* addDoorPart(const std::string& objectName, const char* file, float mass,
                                        glm::vec3 position, short group, short mask, SceneObject** object);
    ConstraintHinge* addHinge(PhysicalBodyConvexHull* bodyA, PhysicalBodyConvexHull* bodyB,
                              const tinyxml2::XMLElement* element, const char* pivotA, const char* pivotB);
    // Null for a silent bus or a path outside the data folder.
    SoundComponent* addSound(const std::string& path, bool looping);
    SoundComponent* engineSound() const;
    void setSteering(Wheel* wheel);
    // One step of steering; direction -1 is left, +1 right.
    void turn(float dt, float direction);
    void setHandbrakeLock(bool locked);

    SceneObject* _sceneObject;
    PhysicalBodyConvexHull* _chassisBody;
    SceneManager* _sceneManager;
    PhysicsManager* _physicsManager;
    SoundManager* _soundManager;
    Gearbox* _gearbox;
    Engine* _engine;
    SceneObject* _steeringWheelObject;
    glm::vec3 _driverPosition;
    std::vector<Light*> _lights;
    bool _isEnableLights;
    std::vector<Light*> _headlights;
    bool _isEnableHeadlights;
    int _collidesWith;
    std::vector<Wheel*> _wheels;
    std::vector<Door*> _doors;
    bool _accelerate;
    bool _brake;
    bool _handbrake;
    float _maxSteerAngle;
    float _steerSpeed;

    // Loading state: the bus folder, the texture folder the body extends and
    // the transform applied after the last element.
    std::string _busFolder;
    std::string _texturePath;
    glm::vec3 _position;
    glm::vec3 _rotation;
};

#endif
