#ifndef LINDORA_LINE_LINESERVICE_H
#define LINDORA_LINE_LINESERVICE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Bus;
class LineRun;
class PassengerCrowd;
class PhysicsManager;
class SceneManager;
class SceneObject;
class SoundComponent;
class SoundManager;

// The line the bus is driving, if any, for the whole run of the program:
// chooses it (game.xml, or the next of the map's lines on a key), runs its
// trip, shows its people, rings the stop request's bell and plays the
// announcements. Without a line it does nothing, and the program plays as
// the design has it.
//
// It owns the trip, the crowd and its announcement sounds' scene object;
// the scene manager, the sound manager, the physics manager and the bus
// must outlive it.
class LineService
{
public:
    LineService(SceneManager* scene, SoundManager* sound, PhysicsManager* physics, Bus* bus, std::string mapName);
    ~LineService();
    LineService(const LineService&) = delete;
    LineService& operator=(const LineService&) = delete;

    // Starts a trip of the map's line `number` at `startClock` (seconds
    // after midnight; negative for the line's own start) with passengers
    // drawn from `seed`. A line that cannot be read leaves no line driven,
    // with its file's line on the log. An empty number ends any trip.
    bool choose(const std::string& number, int startClock = -1, uint32_t seed = 1);
    // The next of the map's lines after the one driven, then none, then the
    // first again (key N).
    void chooseNext();
    // Hands the bus to the autopilot and back (key T); without a line,
    // nothing.
    void toggleAutopilot();
    bool autopilotDriving() const;

    // Before the physics step (the autopilot's controls) and after the
    // bus's step (the trip), once per simulation step.
    void drive(float dt);
    void update(float dt);
    // Once per frame: the people where they are.
    void show();

    LineRun* run() const { return _run.get(); }
    const std::vector<std::string>& lineNumbers() const { return _numbers; }

private:
    void playAnnouncement(int stop);

    SceneManager* _scene;
    SoundManager* _sound;
    PhysicsManager* _physics;
    Bus* _bus;
    std::string _mapName;
    std::vector<std::string> _numbers;
    uint32_t _seed = 1;
    std::unique_ptr<LineRun> _run;
    std::unique_ptr<PassengerCrowd> _crowd;
    SceneObject* _speaker = nullptr;  // the scene's; carries the announcements
    std::map<std::string, SoundComponent*> _announcements;  // the sound manager's, by file
};

#endif
