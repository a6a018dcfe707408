#ifndef LINDORA_LINE_LINE_H
#define LINDORA_LINE_LINE_H

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "line/LinePath.h"
#include "scene/RoadSegment.h"

// A bus line of a map, read from "Maps/<map>/lines/<number>.xml": its
// stops in order, its timetable and the path a bus drives from stop to stop.

enum StopSide
{
    SS_RIGHT = 0,  // the stop is on the right of the direction of travel
    SS_LEFT = 1
};

struct LineStop
{
    std::string name;
    glm::vec3 point{0.0f};    // where the bus's front door should stand
    glm::vec3 waiting{0.0f};  // where its passengers wait
    StopSide side = SS_RIGHT;
    float zone = 2.0f;        // metres: a front door this near the point is at the stop
    float departure = 0.0f;   // seconds after the trip's start: the scheduled departure
    float rate = 1.0f;        // passengers arriving a minute
    float alighting = 1.0f;   // how much this stop draws the passengers of earlier stops
    std::string announcement; // the sound of the next-stop announcement; empty for none
    float pathDistance = 0.0f;  // where along the path the stop point lies
};

struct Line
{
    std::string file;         // the file it came from, for the log
    std::string number;
    std::string destination;
    int startTime = 7 * 3600;  // the clock at the trip's start, seconds after midnight
    float headway = 600.0f;    // seconds between buses: passengers gather for this long before a stop's departure
    std::vector<LineStop> stops;
    LinePath path;
};

// Bounds on what a line file may ask for.
constexpr size_t kMaxLineStops = 64;
constexpr float kMaxStopRate = 60.0f;     // passengers a minute
constexpr float kMaxStopZone = 20.0f;     // metres
constexpr float kMaxStopOffPath = 6.0f;   // metres between a stop point and the path
constexpr size_t kMaxPathPieces = 1000;

// The map's roads by name, as the scene manager keeps them.
using RoadCentreLines = std::map<std::string, std::vector<RoadSegment>>;

// Whether `number` can name a line file: 1 to 8 letters, digits, '-' or '_'.
bool isLineNumber(const std::string& number);

// Reads the line. A line that cannot be used (the file missing or not a
// Line, no stops or only one, a stop without a name or a position, a side
// other than "left" or "right", a figure out of its range, departure times
// going back, a path piece naming a road the map lacks or lying beyond its
// ends, a path of fewer than two points or longer than kMaxLinePathLength,
// a stop farther than kMaxStopOffPath from the path after the stop before
// it, or on the other side of it) is refused with one line naming the file
// and what is wrong, and `line` is left as it was.
bool loadLine(const std::string& mapName, const std::string& number, const RoadCentreLines& roads, Line& line);

// The numbers of the map's line files ("Maps/<map>/lines/*.xml"), sorted
// with shorter numbers first ("2" before "10"); names that are not line
// numbers are left out.
std::vector<std::string> mapLineNumbers(const std::string& mapName);

// Text of times: "m:ss" for a time into a trip (minutes may exceed 59),
// "hh:mm" or "hh:mm:ss" for a clock time. False for anything else.
bool parseTripTime(const std::string& text, float& seconds);
bool parseClockTime(const std::string& text, int& seconds);
// "-0:40", "+1:20", "+0:00": a deviation from the timetable, whole seconds.
std::string formatDeviation(float seconds);
// "07:31:20".
std::string formatClock(int seconds);

#endif
