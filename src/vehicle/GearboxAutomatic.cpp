// The automatic kind of gearbox: its figures in the gearbox file, the
// selector and the choice of gear in D.
#include <algorithm>
#include <cmath>

#include <tinyxml2.h>

#include "resources/DataFile.h"
#include "vehicle/Gearbox.h"

namespace
{
// The engine's speed from the wheels (see Engine::setRPM): wheel spin in
// radians per second to rpm at the gearbox's input, per unit of ratio.
constexpr float kWheelToRPM = 5.45f * 60.0f / 3.14f;

// A figure of an automatic's element: missing, it keeps its default with a
// line naming the file; beyond what any bus has, it is held to the range.
void figure(const DataFile& file, const tinyxml2::XMLElement* element, const char* elementName,
            const char* attribute, float low, float high, float& value)
{
    if (element == nullptr || element->Attribute(attribute) == nullptr)
    {
        file.report(elementName, " ", attribute, " is missing; ", value, " is used");
        return;
    }
    const float read = DataFile::number(element, attribute);
    if (!(read >= low && read <= high))
    {
        const float held = std::min(high, std::max(low, read));
        file.report(elementName, " ", attribute, " ", read, " is outside ", low, " to ", high, "; ", held,
                    " is used");
        value = held;
        return;
    }
    value = read;
}
}  // namespace

void Gearbox::readAutomatic(const DataFile& file)
{
    const tinyxml2::XMLElement* root = file.root();
    const tinyxml2::XMLElement* shift = root->FirstChildElement("Shift");
    if (shift == nullptr)
        file.report("no Shift element; the automatic shifts at its default speeds");
    figure(file, shift, "Shift", "upLight", 300.0f, 5000.0f, _shift.upLight);
    figure(file, shift, "Shift", "upFull", 300.0f, 5000.0f, _shift.upFull);
    figure(file, shift, "Shift", "downLight", 100.0f, 5000.0f, _shift.downLight);
    figure(file, shift, "Shift", "downFull", 100.0f, 5000.0f, _shift.downFull);
    figure(file, shift, "Shift", "kickdown", 100.0f, 5000.0f, _shift.kickdownRPM);
    figure(file, shift, "Shift", "time", 0.0f, 5.0f, _shift.shiftTime);
    figure(file, shift, "Shift", "interval", 0.0f, 10.0f, _shift.interval);
    // A downshift speed at or above the upshift speed would shift back and
    // forth at every step.
    if (_shift.downLight >= _shift.upLight || _shift.downFull >= _shift.upFull)
    {
        file.report("Shift: the downshift speeds must lie below the upshift speeds; they are set to 60 % of them");
        _shift.downLight = std::min(_shift.downLight, 0.6f * _shift.upLight);
        _shift.downFull = std::min(_shift.downFull, 0.6f * _shift.upFull);
    }

    const tinyxml2::XMLElement* converter = root->FirstChildElement("Converter");
    if (converter == nullptr)
        file.report("no Converter element; the torque converter keeps its default figures");
    figure(file, converter, "Converter", "stallRatio", 1.0f, 4.0f, _converter.stallRatio);
    figure(file, converter, "Converter", "stallSpeed", 100.0f, 5000.0f, _converter.stallSpeed);
    figure(file, converter, "Converter", "couplingPoint", 0.1f, 1.0f, _converter.couplingPoint);
    figure(file, converter, "Converter", "creepTorque", 0.0f, 1.0e4f, _converter.creepTorque);

    // The retarder is optional: without one the brake pedal is all brakes.
    if (const tinyxml2::XMLElement* retarder = root->FirstChildElement("Retarder"))
    {
        _retarder.present = true;
        figure(file, retarder, "Retarder", "torque", 0.0f, 1.0e3f, _retarder.torque);
        figure(file, retarder, "Retarder", "fadeFrom", 0.0f, 200.0f, _retarder.fadeFrom);
        figure(file, retarder, "Retarder", "fadeTo", 0.0f, 200.0f, _retarder.fadeTo);
        if (_retarder.fadeTo > _retarder.fadeFrom)
            std::swap(_retarder.fadeTo, _retarder.fadeFrom);
    }
    if (getTopGear() < 2)
        file.report("an automatic without a forward gear: D cannot be selected");
}

void Gearbox::engage(int gear)
{
    if (gear == _currentGear)
        return;
    _currentGear = gear;
    _shiftLeft = 0.0f;
    _sinceShift = 1.0e9f;
}

float Gearbox::inputRPM(int gear, float wheelSpeed) const
{
    return ratioOf(gear) * wheelSpeed * kWheelToRPM;
}

float Gearbox::torqueShare() const
{
    return _shiftLeft > 0.0f ? _shift.shiftTorque : 1.0f;
}

void Gearbox::updateAutomatic(float dt, float wheelSpeed, float throttle)
{
    if (_kind != GK_AUTOMATIC)
        return;
    _shiftLeft = std::max(0.0f, _shiftLeft - dt);
    _sinceShift += dt;
    if (_selector != SEL_D)
        return;
    const int first = 2;
    const int top = getTopGear();
    if (top < first)
        return;
    const float pedal = std::min(1.0f, std::max(0.0f, throttle));
    const float up = _shift.upLight + pedal * (_shift.upFull - _shift.upLight);
    const float down = _shift.downLight + pedal * (_shift.downFull - _shift.downLight);
    const float rpm = inputRPM(_currentGear, wheelSpeed);

    int gear = _currentGear;
    if (_sinceShift >= _shift.interval)
    {
        if (gear < top && rpm >= up)
            ++gear;
        else if (gear > first && rpm < down)
            --gear;
        else if (gear > first && pedal >= _shift.kickdownThrottle &&
                 inputRPM(gear - 1, wheelSpeed) < _shift.kickdownRPM)
            --gear;
    }
    if (gear != _currentGear)
    {
        _currentGear = gear;
        _shiftLeft = _shift.shiftTime;
        _sinceShift = 0.0f;
        ++_shiftCount;
    }
}
