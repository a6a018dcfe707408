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
class Mirror;
class PhysicalBodyConvexHull;
class PhysicalBodyCylinder;
class PhysicsManager;
class RModel;
class RenderObject;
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

// The fittings a city bus has beyond the design, each read from an element
// of its own in the configuration file. A bus whose file names none of them
// brakes, opens its doors and stands as the design has it.

// `brakes`: a brake pedal that builds up while the brake key is held, and
// brake torque at each wheel instead of the design's damping.
struct BrakeFigures
{
    bool present = false;
    float torque = 0.0f;          // friction brake torque about each wheel's axle at full pedal
    float rise = 1.0f;            // seconds for the pedal to reach where a key takes it
    float service = 0.5f;         // pedal travel the brake key builds up to (the full-brake key: 1)
    float retarderTravel = 0.3f;  // first pedal travel that works the retarder alone, when there is one
};

// `stop_brake`: opening a door applies the stop brake on the driven wheels;
// no door opens above `doorSpeed` km/h; the accelerator does nothing while
// a door is open, and releases the stop brake once all are closed.
struct StopBrakeFigures
{
    bool present = false;
    float doorSpeed = 3.0f;
};

// `kneeling`: the wheels of one side let the body down by `depth` metres
// over `time` seconds at standstill (at most `maxSpeed` km/h).
struct KneelingFigures
{
    bool present = false;
    int side = 0;  // as Wheel::side: 0 the right side
    float depth = 0.08f;
    float time = 2.0f;
    float maxSpeed = 3.0f;
};

// `passengers`: how many the bus carries and the doors they use, for a bus
// line. A bus without it carries nobody.
struct PassengerDoor
{
    char group = 1;                 // the door group its key opens
    glm::vec3 position{0.0f};       // the middle of the opening at the sill, bus coordinates
    float width = 1.0f;             // metres of opening
    bool boarding = true;           // "in", "out" or "both"
    bool alighting = true;
};
struct PassengerFigures
{
    bool present = false;
    int capacity = 0;
    std::vector<PassengerDoor> doors;
};

enum Indicator
{
    IND_OFF = 0,
    IND_LEFT = 1,
    IND_RIGHT = 2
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
// Bus.cpp reads the configuration and assembles the bus; BusDriving.cpp is
// the driving half (controls, per-step forces, steering, lights, doors);
// BusCityBus.cpp, BusFittings.cpp and BusMirrors.cpp hold the parts beyond
// the design.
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
    // The exterior mirrors, each on a scene object of its own, a child of
    // the bus's; the graphics manager owns them.
    size_t getMirrorCount() const { return _mirrors.size(); }
    Mirror* getMirror(size_t index) const { return index < _mirrors.size() ? _mirrors[index] : nullptr; }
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
    // The accelerator held at `pedal` (0..1) in this step, for a driver who
    // does not floor it; otherwise as accelerate.
    void holdAccelerator(float pedal);
    // The brake pedal pressed right down (the design's brake for a bus
    // without `brakes`).
    void fullBrake();
    // The brake pedal held at `pedal` (0..1) by an analog pedal in this
    // step: graded brakes' pedal stands there at once, the design's brake
    // damps the wheels by that share of their brake force.
    void holdBrake(float pedal);
    float getBrakePedal() const { return _brakePedal; }
    // Whether a brake key or pedal is applied now (the design's brake state).
    bool isBraking() const { return _brake; }

    // Speed along the bus's heading, metres per second (negative backwards).
    float getSpeed() const;

    // Steering rate _steerSpeed, lock _maxSteerAngle (passed by at most
    // one step); the steering wheel turns a full revolution per steered
    // wheel from centre to lock.
    void turnLeft(float dt);
    void turnRight(float dt);
    // Moves each steered wheel one step towards straight ahead; it does not
    // stop at 0 but alternates round it under continued centring.
    void centerSteringWheel(float dt);
    // The steering set straight to `value` of full lock (-1 left to 1
    // right), as a wheel or a stick holds it; the steering wheel turns with
    // it by the same gearing as turnLeft and turnRight.
    void steerTo(float value);

    // Switching an empty set of lights changes nothing, not even the switch.
    void setIsEnableLights(bool enable);
    bool isEnableLights() const { return _isEnableLights; }
    void setIsEnableHeadlights(bool enable);
    bool isEnableHeadlights() const { return _isEnableHeadlights; }
    bool hasHeadlights() const { return !_headlights.empty(); }

    // Opens the closed and closes the open doors of the group. With a stop
    // brake, no door opens above its speed: the request is refused (a lamp
    // and a sound) and the doors stay as they are.
    void doorOpenClose(char group);
    bool isAnyDoorOpen() const;
    // Whether a door of `group` stands fully open.
    bool isDoorGroupOpen(char group) const;

    // The fittings beyond the design (see the figures above).
    const BrakeFigures& getBrakeFigures() const { return _brakes; }
    const StopBrakeFigures& getStopBrakeFigures() const { return _stopBrakeFigures; }
    const KneelingFigures& getKneelingFigures() const { return _kneeling; }
    const PassengerFigures& getPassengerFigures() const { return _passengers; }
    // The stop request's bell (`passengers requestSound`), heard in the cab.
    void ringStopRequest() { playSound(_requestSound); }
    bool isStopBrakeOn() const { return _stopBrake; }
    // Seconds the door-refused lamp stays lit for.
    bool isDoorRequestRefused() const { return _doorRefusedLeft > 0.0f; }
    // Down at standstill when up, up when down; without `kneeling` nothing.
    void toggleKneeling();
    // Metres the kneeling side is let down by now, and whether it is going
    // down or staying down.
    float getKneelOffset() const { return _kneelOffset; }
    bool isKneeling() const { return _kneelTarget > 0.0f; }

    // Indicators: the same side again switches it off, the other side
    // changes over. An indicator cancels itself once the steering has come
    // back after a turn its way. Hazard lights flash both sides and leave
    // the indicator as it was.
    void setIndicator(Indicator side);
    Indicator getIndicator() const { return _indicator; }
    void toggleHazard();
    bool isHazardOn() const { return _hazard; }
    // Whether that side's lamps are lit at this moment of the flashing.
    bool isIndicatorLampLit(Indicator side) const;

    // Once per simulation step, after the world has stepped: engine, engine
    // sound pitch, one of the four force branches (accelerate, brake, coast,
    // parked), then the engine speed from the driven wheels. Nothing while
    // the world is paused.
    void updatePhysics(float dt);

private:
    // The design's per-step update: a bus with a manual gearbox and none of
    // the fittings beyond the design drives exactly by it.
    void updateDesignPhysics(float dt);
    // Every other bus: the automatic gearbox, the graded brakes, the stop
    // brake, each as the bus has them.
    void updateCityBusPhysics(float dt);
    // Indicators, kneeling, lamps: in every step of every bus.
    void updateFittings(float dt);
    bool usesCityBusPhysics() const;
    // Mean spin of the driven wheels about their axles, radians per second,
    // positive rolling forwards.
    float drivenWheelSpin() const;
    void updateBrakePedal(float dt);
    // Holds or frees each wheel's turn about its axle as the hand brake,
    // the stop brake and the foot brake's hold at standstill ask.
    void holdWheels();
    void applyBrakeTorques(float dt, float ratio);
    void raiseKneeling();
    void playSound(SoundComponent* sound);

    // Readers of the fittings' elements (BusFittings.cpp).
    void readBrakes(const tinyxml2::XMLElement* element);
    void readStopBrake(const tinyxml2::XMLElement* element);
    void readKneeling(const tinyxml2::XMLElement* element);
    void readIndicators(const tinyxml2::XMLElement* element);
    void readPassengers(const tinyxml2::XMLElement* element);
    // The `mirror` elements, after every other element (BusMirrors.cpp).
    void readMirrors(const std::vector<const tinyxml2::XMLElement*>& elements);
    void readMirror(const tinyxml2::XMLElement* element, const std::string& file);
    // A sound of the bus folder on a scene object of its own, a child of
    // the bus at `position`; null for a silent bus or no file.
    SoundComponent* addBusSound(const char* file, const std::string& objectName, glm::vec3 position);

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

    BrakeFigures _brakes;
    StopBrakeFigures _stopBrakeFigures;
    KneelingFigures _kneeling;
    PassengerFigures _passengers;
    bool _fullBrake = false;
    float _brakeRequest = -1.0f;  // an analog pedal's travel; -1 for the keys
    float _brakePedal = 0.0f;
    bool _brakeHold = false;  // the foot brake holds the wheels at standstill
    bool _stopBrake = false;
    float _doorRefusedLeft = 0.0f;
    float _kneelTarget = 0.0f;
    float _kneelOffset = 0.0f;
    Indicator _indicator = IND_OFF;
    bool _hazard = false;
    float _flashClock = 0.0f;
    bool _flashOn = false;
    bool _turnedWithIndicator = false;
    float _flashRate = 90.0f;  // flashes a minute
    std::vector<RenderObject*> _indicatorLamps[2];  // left, right
    SoundComponent* _relaySound = nullptr;
    SoundComponent* _kneelSound = nullptr;
    SoundComponent* _refusedSound = nullptr;
    SoundComponent* _requestSound = nullptr;
    std::vector<Mirror*> _mirrors;

    // Loading state: the bus folder, the texture folder the body extends and
    // the transform applied after the last element.
    std::string _busFolder;
    std::string _texturePath;
    glm::vec3 _position;
    glm::vec3 _rotation;
};

#endif
