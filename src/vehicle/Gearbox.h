#ifndef LINDORA_VEHICLE_GEARBOX_H
#define LINDORA_VEHICLE_GEARBOX_H

#include <string>
#include <vector>

// The gear ratios read from "Parts/<name>.xml" and the engaged gear: index 0
// is reverse, 1 neutral (where the box starts), 2 upwards the forward gears.
// Shifts take effect at once, one gear at a time. Owned by the bus.
class Gearbox
{
public:
    explicit Gearbox(std::string name);
    virtual ~Gearbox() = default;

    void loadData(std::string name);

    // Bounded by the file's "count" attribute and by the ratios actually
    // read, whichever is smaller, so the gear index never leaves the list.
    void shiftUp();
    void shiftDown();
    void setNeutral() { _currentGear = 1; }
    // 0 when the gear has no ratio (a file with fewer than two gears).
    float currentRatio() const;

    int getCurrentGear() const { return _currentGear; }
    int getGearCount() const { return _gearCount; }
    size_t getRatioCount() const { return _ratios.size(); }

private:
    std::vector<float> _ratios;
    int _gearCount = 0;
    int _currentGear = 1;
};

#endif
