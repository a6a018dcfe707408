/*
 * Draws the speed, the gear line and a row of lamps as labels made once in the constructor. The
 * constructor measures the lamp texts first, because layout needs the row's width to align
 * everything to the right. After that, show only changes texts and colours, and layout only moves
 * the labels. One lamp index, in the order of DashboardLamp, runs through the looks, widths,
 * labels and lit states.
 */
#include "gui/Dashboard.h"

#include <cmath>
#include <cstdio>

#include <glm/glm.hpp>

#include "gui/GUIManager.h"
#include "gui/Label.h"
#include "gui/RFont.h"

namespace
{
// A dimmed lamp: grey, still readable, so the driver knows where each is.
const glm::vec4 kDim(0.42f, 0.42f, 0.45f, 1.0f);

struct LampLook
{
    const char* text;
    glm::vec4 colour;
};
// Entries follow the order of DashboardLamp; a lamp added or moved there must be added or moved
// here and in the lit array of show.
const LampLook kLamps[DL_COUNT] = {
    {"<", glm::vec4(0.2f, 1.0f, 0.3f, 1.0f)},        {"STOP", glm::vec4(1.0f, 0.25f, 0.2f, 1.0f)},
    {"P", glm::vec4(1.0f, 0.25f, 0.2f, 1.0f)},       {"DOOR", glm::vec4(1.0f, 0.7f, 0.1f, 1.0f)},
    {"NO DOOR", glm::vec4(1.0f, 0.25f, 0.2f, 1.0f)}, {"KNEEL", glm::vec4(1.0f, 0.7f, 0.1f, 1.0f)},
    {"HEAD", glm::vec4(0.35f, 0.6f, 1.0f, 1.0f)},  {"BELL", glm::vec4(1.0f, 0.7f, 0.1f, 1.0f)},
    {">", glm::vec4(0.2f, 1.0f, 0.3f, 1.0f)},
};
constexpr float kLampScale = 0.52f;
constexpr float kLampGap = 8.0f;

// How wide a text is drawn at `scale`, in pixels; without a font, a guess.
float textWidth(const RFont* font, const char* text, float scale)
{
    // Summed from the font's advances before scaling. Without a font "STOP" counts as 4 * 18 *
    // 0.52 = 37.44 pixels.
    float width = 0.0f;
    for (const char* c = text; *c != '\0'; ++c)
        width += font != nullptr ? static_cast<float>(font->getCharacterInfo(*c).advance) : 18.0f;
    return width * scale;
}
}  // namespace

Dashboard::Dashboard(GUIManager* gui, RFont* font, int width)
{
    // Right-aligned by a fixed width: the row of lamps is the widest line.
    for (int i = 0; i < DL_COUNT; ++i)
    {
        _lampWidths[i] = textWidth(font, kLamps[i].text, kLampScale);
        // The gap is added after the last lamp too, so the row's width includes one trailing gap.
        _rowWidth += _lampWidths[i] + kLampGap;
    }

    _speed = gui->addLabel(font, "0 km/h");
    _speed->setColor(glm::vec4(1.0f));
    _speed->scale(1.1f, 1.1f);
    _gear = gui->addLabel(font, "N");
    _gear->setColor(glm::vec4(1.0f));
    _gear->scale(0.6f, 0.6f);
    for (int i = 0; i < DL_COUNT; ++i)
    {
        _lamps[i] = gui->addLabel(font, kLamps[i].text);
        _lamps[i]->setColor(kDim);
        _lamps[i]->scale(kLampScale, kLampScale);
    }
    layout(width);
}

void Dashboard::layout(int width)
{
    // With a width of 800 and a row of 400 the left edge is 390, and the last lamp ends at 782:
    // the margin of 10 plus the trailing gap of 8. A display narrower than the row gives a
    // negative left edge.
    const float left = static_cast<float>(width) - _rowWidth - 10.0f;
    _speed->setPosition(left, 62.0f, 0.0f);
    _gear->setPosition(left, 38.0f, 0.0f);
    float x = left;
    for (int i = 0; i < DL_COUNT; ++i)
    {
        _lamps[i]->setPosition(x, 12.0f, 0.0f);
        x += _lampWidths[i] + kLampGap;
    }
}

// Every label is rewritten on each call, with no memory of the last readings. Speed loses its
// sign, so reversing at -12.6 shows "13 km/h".
void Dashboard::show(const DashboardReadings& readings)
{
    char text[64];
    // Whole km/h, as a bus's speedometer reads; the digits never show "-0".
    std::snprintf(text, sizeof text, "%d km/h", static_cast<int>(std::lround(std::fabs(readings.speedKmh))));
    _speed->setText(text);
    // Gear 0 means there is no forward gear to name, so the selector stands alone before the
    // engine speed.
    if (readings.gear > 0)
        std::snprintf(text, sizeof text, "%s %d   %4d rpm", readings.selector.c_str(), readings.gear,
                      static_cast<int>(std::lround(readings.rpm)));
    else
        std::snprintf(text, sizeof text, "%s   %4d rpm", readings.selector.c_str(),
                      static_cast<int>(std::lround(readings.rpm)));
    _gear->setText(text);

    // Must stay in the order of DashboardLamp, since the index also picks the label and its
    // colour.
    const bool lit[DL_COUNT] = {readings.indicatorLeft, readings.stopBrake,   readings.handBrake,
                                readings.doorsOpen,     readings.doorRefused, readings.kneeling,
                                readings.headlights,    readings.stopRequest, readings.indicatorRight};
    for (int i = 0; i < DL_COUNT; ++i)
        _lamps[i]->setColor(lit[i] ? kLamps[i].colour : kDim);
}

// The label's colour is the only record of the state, so no lit colour in kLamps may equal kDim.
bool Dashboard::isLit(DashboardLamp lamp) const
{
    const Label* label = getLamp(lamp);
    return label != nullptr && label->getColor() != kDim;
}
