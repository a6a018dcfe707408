/*
 * Reads the bus into a telemetry snapshot and hands it to the two outputs, the UDP sender and the
 * CSV file. Opening starts the clock at zero and turns on whichever outputs the settings ask for,
 * each failing on its own without stopping the other. After that, each step moves the clock and
 * writes a line, and each frame sends the state at the clock's current value, so steps have to
 * come before the frame they belong to.
 */
#include "application/TelemetryOut.h"

#include "application/GameWorld.h"
#include "resources/Log.h"
#include "resources/OutputFolder.h"
#include "vehicle/Bus.h"
#include "vehicle/Engine.h"
#include "vehicle/Gearbox.h"

TelemetryState telemetryStateOf(const Bus* bus, double time)
{
    TelemetryState state;
    state.time = time;
    // Without a bus only the time is set; the defaults claim headlights and an engine that is off,
    // so the datagram shows the battery lamp lit.
    if (bus == nullptr)
        return state;
    state.speed = bus->getSpeed();
    state.gear = gearShown(bus->getGearbox()).signedGear;
    const Engine* engine = bus->getEngine();
    state.hasEngine = engine != nullptr;
    // Without an engine, rpm and throttle stay 0 and engineRunning stays false.
    if (engine != nullptr)
    {
        state.rpm = engine->getCurrentRPM();
        state.throttle = engine->getThrottle();
        state.engineRunning = engine->isRunning();
    }
    // A bus with graded brakes has a pedal between 0 and 1; the design's
    // brake is on or off.
    state.brake = bus->getBrakeFigures().present ? bus->getBrakePedal() : (bus->isBraking() ? 1.0f : 0.0f);
    state.handBrake = bus->isHandbrakeOn();
    state.hasHeadlights = bus->hasHeadlights();
    state.headlights = bus->isEnableHeadlights();
    state.leftIndicator = bus->isIndicatorLampLit(IND_LEFT);
    state.rightIndicator = bus->isIndicatorLampLit(IND_RIGHT);
    return state;
}

void TelemetryOut::open(const TelemetrySettings& settings, const std::string& car, const std::string& configFile,
                        const std::string& csvName)
{
    _car = car;
    _time = 0.0;
    std::string reason;
    if (settings.sendUdp)
    {
        if (_sender.open(settings.address, reason))
        {
            if (settings.sendsId)
                _sender.setId(settings.id);
            logLine("Telemetry: sending to ", settings.address.host, ":", settings.address.port);
        }
        else
            logFileProblem(configFile, configFile, ": Telemetry udp: ", reason, "; no telemetry is sent");
    }
    const std::string name = csvName.empty() ? settings.csvName : csvName;
    if (name.empty())
        return;
    const std::string path = outputFilePath(name, reason);
    if (path.empty() || !_csv.open(path, reason))
        logFileProblem(configFile, configFile, ": Telemetry csv ", name, ": ", reason, "; no telemetry file is written");
    else
        logLine("Telemetry: writing ", path);
}

void TelemetryOut::step(const Bus* bus, float dt)
{
    // The clock advances even with no CSV open, because the datagrams sent by frame carry it too.
    _time += dt;
    if (_csv.isOpen())
        _csv.write(telemetryStateOf(bus, _time));
}

void TelemetryOut::frame(const Bus* bus)
{
    if (_sender.isOpen())
        _sender.send(telemetryStateOf(bus, _time), _car);
}
