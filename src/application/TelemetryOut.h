#ifndef LINDORA_APPLICATION_TELEMETRYOUT_H
#define LINDORA_APPLICATION_TELEMETRYOUT_H

#include <string>

#include "application/GameConfig.h"
#include "application/Telemetry.h"

class Bus;

// The bus's state as telemetry tells it at `time` seconds into the drive:
// the speed along its heading, the engine speed, the gear the dashboard
// shows, the pedals, the lamps as they are lit at this moment.
TelemetryState telemetryStateOf(const Bus* bus, double time);

// Telemetry as game.xml asks for it: a datagram each frame, a CSV line each
// simulation step. Its clock is the simulated time, so a replay writes the
// same file as the drive it replays. Everything is a no-op while off.
class TelemetryOut
{
public:
    // Opens what `settings` turn on. `car` names the vehicle in the
    // datagrams (four bytes are sent). A socket or file that cannot be
    // made gets one line naming `configFile` and that part stays off.
    // `csvName`, when not empty, replaces the settings' file name.
    void open(const TelemetrySettings& settings, const std::string& car, const std::string& configFile,
              const std::string& csvName = "");
    bool isOn() const { return _sender.isOpen() || _csv.isOpen(); }

    // After each simulation step: the clock, then the CSV line.
    void step(const Bus* bus, float dt);
    // Once a frame after the steps: the datagram.
    void frame(const Bus* bus);

private:
    double _time = 0.0;
    std::string _car;
    OutGaugeSender _sender;
    TelemetryCsv _csv;
};

#endif
