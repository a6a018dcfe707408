#ifndef LINDORA_GUI_LINEBOARD_H
#define LINDORA_GUI_LINEBOARD_H

#include <string>
#include <utility>
#include <vector>

class GUIManager;
class Label;
class RFont;

// What the line's display shows, filled in by the application from the
// line's trip each frame: the display knows nothing of lines.
struct LineBoardReadings
{
    bool shown = false;          // a line is driven
    std::string line;            // its number
    std::string destination;
    std::string nextStop;        // empty once the line's end is reached
    bool atStop = false;         // the bus stands at nextStop, its doors opened there
    std::string clock;           // "07:31:20"
    int onBoard = 0;
    int capacity = 0;
    bool stopRequested = false;  // someone has asked for the next stop
    float deviation = 0.0f;      // seconds behind the timetable; negative: ahead of it
    bool autopilot = false;      // the autopilot has the bus
    std::vector<std::string> report;  // the trip report, once the trip is over
};

// The line's display in the upper right corner: the line and its
// destination, the next stop (or the stop the bus stands at, from its
// doors' opening there until it leaves), the clock, the passengers on board, the stop
// request lamp, the deviation from the timetable (early as -0:40, late as
// +1:20, in red when early, amber when late, green on time) and the
// autopilot's lamp; once the trip is over, its report across the middle of
// the screen. Its labels belong to the GUI manager; the board only writes
// them, and leaves them empty while no line is driven.
class LineBoard
{
public:
    // A null font gives labels without text (the GUI manager's rule).
    LineBoard(GUIManager* gui, RFont* font, int width, int height);

    // The board in the upper right corner and the report across the middle
    // of a display of this size (the window's, after every resize).
    void layout(int width, int height);
    void show(const LineBoardReadings& readings);

    Label* getLineLabel() const { return _line; }
    Label* getNextStopLabel() const { return _nextStop; }
    Label* getPassengersLabel() const { return _passengers; }
    Label* getRequestLamp() const { return _request; }
    Label* getDeviationLabel() const { return _deviation; }
    Label* getAutopilotLamp() const { return _autopilot; }
    const std::vector<Label*>& getReportLabels() const { return _report; }
    bool isRequestLit() const;

    // The most report lines shown.
    static constexpr size_t kReportLines = 16;

private:
    // The label's text, and its shadow's; its place, and its shadow's.
    void setText(Label* label, const std::string& text);
    void place(Label* label, float x, float y);

    Label* _line = nullptr;
    Label* _nextStop = nullptr;
    Label* _passengers = nullptr;
    Label* _request = nullptr;
    Label* _deviation = nullptr;
    Label* _autopilot = nullptr;
    std::vector<Label*> _report;
    std::vector<std::pair<Label*, Label*>> _shadows;  // each label and its shadow
};

#endif
