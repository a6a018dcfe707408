#ifndef LINDORA_VEHICLE_GEARBOX_H
#define LINDORA_VEHICLE_GEARBOX_H

#include <string>
#include <vector>

#include "vehicle/TorqueConverter.h"

class DataFile;

// The two kinds a gearbox file may name in its root's "kind" attribute. A
// file that names none is manual.
enum GearboxKind
{
    GK_MANUAL = 0,
    GK_AUTOMATIC = 1
};

// The automatic's selector lever.
enum Selector
{
    SEL_R = 0,
    SEL_N = 1,
    SEL_D = 2
};

// When the automatic changes gear, as engine speeds at the gearbox's input
// (the turbine) in the gear engaged. Between light and full throttle each
// threshold moves in proportion to the pedal; the gap between an upshift's
// speed and the next gear's downshift speed is the hysteresis that keeps
// the box from hunting.
struct ShiftFigures
{
    float upLight = 1300.0f;   // upshift at (almost) no throttle
    float upFull = 2000.0f;    // upshift at full throttle
    float downLight = 800.0f;  // downshift at no throttle
    float downFull = 1300.0f;  // downshift at full throttle
    float kickdownThrottle = 0.95f;  // pedal travel that counts as kickdown
    float kickdownRPM = 1850.0f;     // kickdown goes down while the lower gear stays below this
    float shiftTime = 0.4f;          // seconds of reduced torque while a shift goes through
    float shiftTorque = 0.25f;       // share of the torque that passes meanwhile
    float interval = 1.0f;           // seconds after a shift before the next may start
};

// A primary retarder: a brake at the gearbox, worked by the first travel of
// the brake pedal. `torque` is its torque about each driven wheel's axle at
// full effect; below `fadeFrom` km/h it fades linearly to nothing at
// `fadeTo` km/h.
struct RetarderFigures
{
    bool present = false;
    float torque = 0.0f;
    float fadeFrom = 15.0f;
    float fadeTo = 3.0f;
};

// The gear ratios read from "Parts/<name>.xml" and the engaged gear: index 0
// is reverse, 1 neutral (where the box starts), 2 upwards the forward gears.
// Owned by the bus.
//
// Manual (a file without "kind", or kind="manual"): the driver's shifts take
// effect at once, one gear at a time, and nothing else moves the gear.
//
// Automatic (kind="automatic"): the gear keys move the selector R, N, D (up
// towards D, down towards R) and updateAutomatic picks the forward gear in
// D from the gearbox's input speed and the throttle. The file also gives
// the shift figures, the torque converter and the retarder.
class Gearbox
{
public:
    explicit Gearbox(std::string name);
    virtual ~Gearbox() = default;

    void loadData(std::string name);

    // Manual: one gear, bounded by the file's "count" attribute and by the
    // ratios actually read, whichever is smaller, so the gear index never
    // leaves the list. Automatic: the selector one place towards D or R.
    void shiftUp();
    void shiftDown();
    void setNeutral();
    // 0 when the gear has no ratio (a file with fewer than two gears).
    float currentRatio() const;
    float ratioOf(int gear) const;

    int getCurrentGear() const { return _currentGear; }
    int getGearCount() const { return _gearCount; }
    size_t getRatioCount() const { return _ratios.size(); }

    GearboxKind getKind() const { return _kind; }
    bool isAutomatic() const { return _kind == GK_AUTOMATIC; }
    Selector getSelector() const { return _selector; }
    // 1 for the first forward gear; 0 in R or N.
    int getForwardGear() const { return _currentGear >= 2 ? _currentGear - 1 : 0; }
    int getTopGear() const;

    // Automatic only, once per simulation step: `wheelSpeed` is the driven
    // wheels' spin in radians per second (positive rolling forwards),
    // `throttle` the pedal (0..1). Chooses the gear in D and counts the
    // shift in progress down.
    void updateAutomatic(float dt, float wheelSpeed, float throttle);
    // The share of torque the box passes: below 1 while a shift goes through.
    float torqueShare() const;
    bool isShifting() const { return _shiftLeft > 0.0f; }
    // How many gear changes updateAutomatic has made.
    int getShiftCount() const { return _shiftCount; }

    const ShiftFigures& getShiftFigures() const { return _shift; }
    const TorqueConverter& getConverter() const { return _converter; }
    const RetarderFigures& getRetarder() const { return _retarder; }

    // The gearbox's input speed, rpm, that a wheel spin gives in `gear`:
    // the formula the engine uses for its speed from the wheels.
    float inputRPM(int gear, float wheelSpeed) const;

private:
    void readAutomatic(const DataFile& file);
    void engage(int gear);

    std::vector<float> _ratios;
    int _gearCount = 0;
    int _currentGear = 1;

    GearboxKind _kind = GK_MANUAL;
    Selector _selector = SEL_N;
    ShiftFigures _shift;
    TorqueConverter _converter;
    RetarderFigures _retarder;
    float _shiftLeft = 0.0f;      // seconds of the shift in progress
    float _sinceShift = 1.0e9f;   // seconds since the last shift began
    int _shiftCount = 0;
};

#endif
