/*
 * Creates the labels of the line's display once, places them for a given window size and rewrites
 * their texts and colours from the readings on each show(). Every label is paired with a shadow
 * label; setText() and place() look the shadow up, so changes to text or position must go through
 * them to keep the two together. The board holds plain pointers, so the GUI manager has to live as
 * long as the board is used.
 */
#include "gui/LineBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/glm.hpp>

#include "gui/GUIManager.h"
#include "gui/Label.h"

namespace
{
const glm::vec4 kWhite(1.0f);
const glm::vec4 kDim(0.42f, 0.42f, 0.45f, 1.0f);
// Marks both a late bus and the lit request lamp; isRequestLit() compares the lamp's colour with
// exactly this value.
const glm::vec4 kAmber(1.0f, 0.7f, 0.1f, 1.0f);
const glm::vec4 kEarly(1.0f, 0.3f, 0.25f, 1.0f);
const glm::vec4 kOnTime(0.35f, 1.0f, 0.45f, 1.0f);
const glm::vec4 kReport(1.0f, 1.0f, 0.85f, 1.0f);
const glm::vec4 kShadow(0.0f, 0.0f, 0.0f, 0.85f);
// The board's left edge this far from the display's right edge.
constexpr float kBoardWidth = 330.0f;
// On time is from ten seconds early to a minute late, as the score has it.
constexpr float kEarlyFrom = -10.0f;
constexpr float kLateFrom = 60.0f;

// A label with a dark shadow a pixel and a half below and right of it,
// drawn first: the board stands on the sky as well as on the houses. The
// layout places both.
constexpr float kShadowOffset = 1.5f;
Label* addLabel(GUIManager* gui, RFont* font, float scale, const glm::vec4& colour,
                std::vector<std::pair<Label*, Label*>>& shadows)
{
    Label* shadow = gui->addLabel(font, "");
    shadow->setColor(kShadow);
    // A new label's scale is 1, so multiplying by the factor sets it.
    shadow->scale(scale, scale);
    Label* label = gui->addLabel(font, "");
    label->setColor(colour);
    label->scale(scale, scale);
    // Label first, shadow second: the lookups compare the first of the pair.
    shadows.emplace_back(label, shadow);
    return label;
}
}  // namespace

LineBoard::LineBoard(GUIManager* gui, RFont* font, int width, int height)
{
    _line = addLabel(gui, font, 0.75f, kWhite, _shadows);
    _nextStop = addLabel(gui, font, 0.6f, kWhite, _shadows);
    _passengers = addLabel(gui, font, 0.5f, kWhite, _shadows);
    _request = addLabel(gui, font, 0.5f, kDim, _shadows);
    _deviation = addLabel(gui, font, 0.6f, kOnTime, _shadows);
    _autopilot = addLabel(gui, font, 0.5f, kDim, _shadows);
    for (size_t i = 0; i < kReportLines; ++i)
        _report.push_back(addLabel(gui, font, i == 0 ? 0.55f : 0.42f, kReport, _shadows));
    // Comes last because layout() dereferences the labels made above.
    layout(width, height);
}

void LineBoard::layout(int width, int height)
{
    // Since y runs upwards, subtracting from the top moves down. In a 1280 by 720 window, left is
    // 950 and top 686, which puts the deviation at (1140, 618), on the request lamp's row.
    const float left = static_cast<float>(width) - kBoardWidth;
    const float top = static_cast<float>(height) - 34.0f;
    place(_line, left, top);
    place(_nextStop, left, top - 26.0f);
    place(_passengers, left, top - 48.0f);
    place(_request, left, top - 68.0f);
    place(_deviation, left + 190.0f, top - 68.0f);
    place(_autopilot, left, top - 88.0f);
    // The report: a column of lines down the middle of the display.
    const float reportLeft = std::max(10.0f, static_cast<float>(width) * 0.5f - 330.0f);
    // At height 720 the first line stands at 561.6 and the sixteenth at 276.6. The column's left
    // edge is 310 at width 1280 and stays at 10 for widths of 680 and less.
    for (size_t i = 0; i < _report.size(); ++i)
        place(_report[i], reportLeft, static_cast<float>(height) * 0.78f - 19.0f * static_cast<float>(i));
}

void LineBoard::place(Label* label, float x, float y)
{
    label->setPosition(x, y, 0.0f);
    for (auto& pair : _shadows)
        if (pair.first == label)
            pair.second->setPosition(x + kShadowOffset, y - kShadowOffset, 0.0f);
}

void LineBoard::setText(Label* label, const std::string& text)
{
    label->setText(text);
    for (auto& pair : _shadows)
        if (pair.first == label)
            pair.second->setText(text);
}

void LineBoard::show(const LineBoardReadings& readings)
{
    // A label makes one record per character, so empty texts draw nothing and the labels can stay
    // active.
    if (!readings.shown)
    {
        for (Label* label : {_line, _nextStop, _passengers, _request, _deviation, _autopilot})
            setText(label, "");
        for (Label* label : _report)
            setText(label, "");
        return;
    }
    setText(_line, readings.line + "  " + readings.destination);
    setText(_nextStop, readings.nextStop.empty() ? "End of the line"
                                                 : (readings.atStop ? "At: " : "Next: ") + readings.nextStop);
    char text[96];
    // The output is cut to 95 characters plus the terminator, so a long clock text is shortened.
    std::snprintf(text, sizeof text, "On board %d / %d   %s", readings.onBoard, readings.capacity,
                  readings.clock.c_str());
    setText(_passengers, text);
    setText(_request, "STOP REQUEST");
    _request->setColor(readings.stopRequested ? kAmber : kDim);
    // Whole seconds, as the timetable counts them.
    const long seconds = std::lround(readings.deviation);
    const long magnitude = seconds < 0 ? -seconds : seconds;
    // The sign is written apart because integer division would lose it: -35 / 60 is 0, yet the
    // text must read -0:35. A deviation of -0.4 rounds to zero and shows +0:00.
    std::snprintf(text, sizeof text, "%c%ld:%02ld", seconds < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    setText(_deviation, text);
    // Compares the unrounded value, with both limits counting as on time: 60.4 reads +1:00 but is
    // already amber.
    _deviation->setColor(readings.deviation < kEarlyFrom ? kEarly : readings.deviation > kLateFrom ? kAmber : kOnTime);
    setText(_autopilot, "AUTOPILOT");
    _autopilot->setColor(readings.autopilot ? kOnTime : kDim);
    // Lines left over from a longer report are blanked, and report entries beyond the labels are
    // not shown.
    for (size_t i = 0; i < _report.size(); ++i)
        setText(_report[i], i < readings.report.size() ? readings.report[i] : "");
}

bool LineBoard::isRequestLit() const
{
    return _request != nullptr && _request->getColor() == kAmber;
}
