#ifndef LINDORA_GUI_DASHBOARD_H
#define LINDORA_GUI_DASHBOARD_H

#include <string>

class GUIManager;
class Label;
class RFont;

// What the dashboard shows, as the driver reads it off the bus: filled in by
// the application each frame, so the display knows nothing of vehicles.
struct DashboardReadings
{
    float speedKmh = 0.0f;
    std::string selector;  // "R", "N", "D", or the manual's gear ("1", "N", "R")
    int gear = 0;          // the automatic's forward gear in D, 0 otherwise
    float rpm = 0.0f;
    bool stopBrake = false;
    bool handBrake = false;
    bool doorsOpen = false;
    bool doorRefused = false;
    bool kneeling = false;
    bool indicatorLeft = false;   // lit at this moment of the flashing
    bool indicatorRight = false;
    bool headlights = false;
    bool stopRequest = false;     // a passenger has asked for the next stop (a bus line)
};

// The lamps the dashboard has, in the row's order left to right.
enum DashboardLamp
{
    DL_LEFT = 0,
    DL_STOP_BRAKE,
    DL_HAND_BRAKE,
    DL_DOORS,
    DL_REFUSED,
    DL_KNEELING,
    DL_HEADLIGHTS,
    DL_REQUEST,
    DL_RIGHT,
    DL_COUNT
};

// The dashboard in the display's lower right corner: the speed in km/h,
// the selector with the gear and the engine speed on the line below, and a
// row of lamps, each lit in its own colour or dimmed. Its labels belong to
// the GUI manager; the dashboard only writes them.
class Dashboard
{
public:
    // Lays the labels out for a display `width` pixels wide. A null font
    // gives labels without text (the GUI manager's own rule).
    Dashboard(GUIManager* gui, RFont* font, int width);

    void show(const DashboardReadings& readings);
    // Puts the labels in the lower right corner of a display `width` pixels
    // wide (after the window is resized).
    void layout(int width);

    Label* getSpeedLabel() const { return _speed; }
    Label* getGearLabel() const { return _gear; }
    Label* getLamp(DashboardLamp lamp) const { return lamp < DL_COUNT ? _lamps[lamp] : nullptr; }
    // Whether a lamp is lit (drawn in its colour rather than dimmed).
    bool isLit(DashboardLamp lamp) const;

private:
    float _rowWidth = 0.0f;
    float _lampWidths[DL_COUNT] = {};
    Label* _speed = nullptr;
    Label* _gear = nullptr;
    Label* _lamps[DL_COUNT] = {};
};

#endif
