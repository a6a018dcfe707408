/*
 * Builds a playable line out of its XML file: the timetable defaults first, then the path, laid
 * from road pieces and single points into one run of positions with speed limits, then the stops,
 * which are finally placed along that path. The order matters, since stops take their default
 * spacing from the timetable and their distances from the finished path. All the readers share one
 * Refusal, and the first problem noted in it ends the work and becomes the single message
 * reported. The caller's Line is written only when everything has succeeded. Small parsers and
 * formatters for times and a listing of a map's line numbers complete it.
 */
#include "line/Line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <tinyxml2.h>

#include "map/Roads.h"
#include "resources/DataFile.h"
#include "resources/DataPath.h"

using tinyxml2::XMLElement;

namespace
{

const DataFileKind kLineFile = {"Line", "", "the line is refused", false};
constexpr float kKmh = 1.0f / 3.6f;
constexpr float kDefaultSpeedKmh = 30.0f;
// Beyond this a coordinate is a typo or hostile: the town spans a few
// hundred metres, the height map half a kilometre.
constexpr float kMaxCoordinate = 1.0e6f;
// Ends of pieces nearer than this join without a curve between them.
constexpr float kJoinGap = 0.25f;

// Why a line is refused: the first thing found wrong, said once.
struct Refusal
{
    // Empty means nothing is wrong so far; this text doubles as the refused flag, so a refusal
    // must have a non-empty message.
    std::string what;
    bool refused() const { return !what.empty(); }
    template <typename... Parts>
    bool set(const Parts&... parts)
    {
        // A later call leaves the first message standing, so a follow-on failure cannot hide the
        // cause.
        if (what.empty())
        {
            std::ostringstream line;
            (line << ... << parts);
            what = line.str();
        }
        // False whatever happened, so that a reader can note the problem and fail in one
        // statement: `return refusal.set(...)`.
        return false;
    }
};

// An attribute that is present but empty counts as given, so it goes through parsing instead of
// taking the default.
bool has(const XMLElement* element, const char* attribute)
{
    return element->Attribute(attribute) != nullptr;
}

// A number attribute within [low, high]; `fallback` when absent.
bool readFigure(const XMLElement* element, const char* attribute, float low, float high, float fallback,
                const std::string& where, float& value, Refusal& refusal)
{
    if (!has(element, attribute))
    {
        // The fallback is taken as it is, without the range check; callers pass one that fits.
        value = fallback;
        return true;
    }
    float read = 0.0f;
    // NaN compares false with both limits and would slip through the range test, hence the
    // separate check for a finite number.
    if (element->QueryFloatAttribute(attribute, &read) != tinyxml2::XML_SUCCESS || !std::isfinite(read) ||
        read < low || read > high)
        return refusal.set(where, ": ", attribute, " \"", DataFile::text(element, attribute), "\" is not a number from ",
                           low, " to ", high);
    // Written only once the figure has passed, so a refused attribute leaves the caller's value
    // alone.
    value = read;
    return true;
}

bool readPosition(const XMLElement* element, const char* attribute, const std::string& where, glm::vec3& value,
                  Refusal& refusal)
{
    if (!has(element, attribute))
        return refusal.set(where, " has no ", attribute);
    const std::string text = DataFile::text(element, attribute);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    char tail = 0;
    // The trailing %c catches leftovers: "1, 2, 3" converts three items and passes, "1, 2, 3x"
    // converts four and is refused, as is "1, 2" with two. The space before it lets blanks at the
    // end through.
    if (std::sscanf(text.c_str(), " %f , %f , %f %c", &x, &y, &z, &tail) != 3 || !std::isfinite(x) ||
        !std::isfinite(y) || !std::isfinite(z) || std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate ||
        std::fabs(z) > kMaxCoordinate)
        return refusal.set(where, ": ", attribute, " \"", text, "\" is not three numbers x,y,z within ", kMaxCoordinate);
    value = glm::vec3(x, y, z);
    return true;
}

// Digits only, each field after the first below 60.
bool parseFields(const std::string& text, int fields[3], int& count)
{
    count = 0;
    size_t i = 0;
    while (count < 3)
    {
        // At most six digits go into a field, so the value stays below a million and cannot
        // overflow. A seventh digit is then met where a colon is expected and the text is refused.
        size_t digits = 0;
        long value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 6)
        {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        // An empty field is refused, which covers empty text, ":30" and "5:".
        if (digits == 0)
            return false;
        fields[count++] = static_cast<int>(value);
        if (i == text.size())
            break;
        if (text[i] != ':')
            return false;
        ++i;
    }
    if (i != text.size())
        return false;
    // The first field is exempt, so a caller that needs a limit on it, such as hours up to 23,
    // checks that itself.
    for (int k = 1; k < count; ++k)
        if (fields[k] > 59)
            return false;
    return true;
}

// Distance on the ground, with height ignored: lengths along the path and nearness to it are
// measured in x and z alone, so a slope adds nothing.
float planar(const glm::vec3& a, const glm::vec3& b)
{
    return glm::length(glm::vec2(b.x - a.x, b.z - a.z));
}

// Gives the zero vector when both points coincide in plan, instead of dividing by zero.
glm::vec2 directionOf(const glm::vec3& from, const glm::vec3& to)
{
    const glm::vec2 d(to.x - from.x, to.z - from.z);
    const float len = glm::length(d);
    return len > 0.0f ? d / len : glm::vec2(0.0f);
}

struct PathBuilder
{
    std::vector<LinePathPoint> points;
    // While this is false, lastDirection may be left over from an earlier piece and must not be
    // used.
    bool lastHasDirection = false;
    glm::vec2 lastDirection{0.0f};

    // The gap from the last point to `start` (a road piece's first point,
    // leaving along `startDirection`) bridged by a cubic curve that leaves
    // and arrives along the pieces: a lane change or a turn between roads.
    void bridge(const glm::vec3& start, glm::vec2 startDirection, bool startHasDirection, float speed)
    {
        if (points.empty())
            return;
        const glm::vec3 end = points.back().position;
        const float gap = planar(end, start);
        // Without a known direction at both ends there is nothing to shape a curve with, so no
        // points are added and the next piece simply follows the last point.
        if (gap < kJoinGap || !lastHasDirection || !startHasDirection)
            return;
        // Control points a third of the gap out make the curve an evenly divided straight line
        // when both pieces already point along the gap. They keep the height of their own end, so
        // a difference in height is eased in rather than stepped.
        const float reach = gap / 3.0f;
        const glm::vec3 c1 = end + glm::vec3(lastDirection.x, 0.0f, lastDirection.y) * reach;
        const glm::vec3 c2 = start - glm::vec3(startDirection.x, 0.0f, startDirection.y) * reach;
        // Steps of about half a metre: a 6 m gap gives 12 steps and 11 points between the ends.
        // The minimum of two puts one point in the middle of even the shortest gap.
        const int steps = std::max(2, static_cast<int>(std::ceil(gap / 0.5f)));
        // Both ends are left out: the last point is already in the path and the caller adds the
        // start of the new piece itself.
        for (int i = 1; i < steps; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const float u = 1.0f - t;
            LinePathPoint p;
            p.position = u * u * u * end + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * start;
            p.speedLimit = speed;
            points.push_back(p);
        }
    }
};

// The cross-sections of a road cut to [a, b] metres along its centre line
// (a < b), each moved `offset` along its side direction.
std::vector<glm::vec3> roadStretch(const std::vector<RoadCrossSection>& sections, const std::vector<float>& along,
                                   float a, float b, float offset)
{
    std::vector<glm::vec3> out;
    // The point at fraction t between sections i and i + 1. Blending two unit side vectors
    // shortens them wherever the road bends, so the result is brought back to length 1 before the
    // offset is applied; otherwise the lane would cut inwards there.
    auto at = [&](size_t i, float t) {
        const glm::vec3 centre = glm::mix(sections[i].centre, sections[i + 1].centre, t);
        glm::vec2 side = glm::mix(sections[i].side, sections[i + 1].side, t);
        const float len = glm::length(side);
        side = len > 0.0f ? side / len : glm::vec2(0.0f);
        return centre + glm::vec3(side.x, 0.0f, side.y) * offset;
    };
    // Each point once: a cut that falls on a cross-section would give it
    // twice, and the piece's direction is taken from its first two points.
    auto add = [&out](const glm::vec3& p) {
        if (out.empty() || planar(out.back(), p) > 1.0e-3f)
            out.push_back(p);
    };
    for (size_t i = 0; i + 1 < sections.size(); ++i)
    {
        // `along` holds one distance for each section. Taking sections at 0, 10 and 20 m and a cut
        // from 4 to 15, the first segment gives the points at 4 and 10, the second the one at 15,
        // and the loop ends.
        const float d0 = along[i], d1 = along[i + 1];
        // Segments of no length are skipped too, which keeps the divisions below from dividing by
        // zero.
        if (d1 < a || d0 > b || d1 <= d0)
            continue;
        if (out.empty())
            add(at(i, std::clamp((a - d0) / (d1 - d0), 0.0f, 1.0f)));
        if (d1 < b)
            add(at(i, 1.0f));
        else
        {
            add(at(i, std::clamp((b - d0) / (d1 - d0), 0.0f, 1.0f)));
            break;
        }
    }
    return out;
}

bool addRoadPiece(const XMLElement* piece, const RoadCentreLines& roads, float defaultOffset, float defaultSpeed,
                  int index, PathBuilder& path, Refusal& refusal)
{
    const std::string name = DataFile::text(piece, "name");
    const std::string where = "path piece " + std::to_string(index) + " (Road \"" + name + "\")";
    auto road = roads.find(name);
    if (road == roads.end())
        return refusal.set(where, ": the map has no such road");
    const std::vector<RoadCrossSection> sections = roadCrossSections(road->second);
    if (sections.size() < 2)
        return refusal.set(where, ": the road has no centre line");
    std::vector<float> along(sections.size(), 0.0f);
    // Distances are summed in plan along the centre line, so from and to are metres of the centre
    // line even when the lane driven is offset from it.
    for (size_t i = 1; i < sections.size(); ++i)
        along[i] = along[i - 1] + planar(sections[i - 1].centre, sections[i].centre);
    const float length = along.back();

    float from = 0.0f, to = 0.0f, offset = 0.0f, speed = 0.0f;
    // The extra centimetre admits a road length that was rounded up when written down; the cut
    // itself ends at the last section.
    if (!readFigure(piece, "from", 0.0f, length + 0.01f, 0.0f, where, from, refusal) ||
        !readFigure(piece, "to", 0.0f, length + 0.01f, length, where, to, refusal) ||
        !readFigure(piece, "offset", -20.0f, 20.0f, defaultOffset, where, offset, refusal) ||
        !readFigure(piece, "speed", 5.0f, 100.0f, defaultSpeed, where, speed, refusal))
        return false;
    if (std::fabs(to - from) < 0.5f)
        return refusal.set(where, ": from ", from, " and to ", to, " are less than 0.5 m apart");
    // A `to` below `from` means driving against the road's own direction. The cut is always made
    // with the smaller figure first, then reversed, and the offset changes sign so that it stays
    // on the same side of the driver: from 50 to 20 with offset 2 is cut from 20 to 50 at -2.
    const bool backwards = to < from;
    std::vector<glm::vec3> stretch =
        roadStretch(sections, along, std::min(from, to), std::max(from, to), backwards ? -offset : offset);
    if (stretch.size() < 2)
        return refusal.set(where, ": nothing of the road lies between from and to");
    if (backwards)
        std::reverse(stretch.begin(), stretch.end());

    const float metresPerSecond = speed * kKmh;
    // Must come before the stretch is added, because the bridge starts at whatever point is last
    // in the path. It takes the speed of the piece it leads into.
    path.bridge(stretch.front(), directionOf(stretch[0], stretch[1]), true, metresPerSecond);
    for (const glm::vec3& p : stretch)
    {
        LinePathPoint point;
        point.position = p;
        point.speedLimit = metresPerSecond;
        path.points.push_back(point);
    }
    path.lastHasDirection = true;
    // The direction the piece ends in, from its last two points, for a bridge to the next road
    // piece.
    path.lastDirection = directionOf(stretch[stretch.size() - 2], stretch.back());
    return true;
}

bool readPath(const DataFile& file, const RoadCentreLines& roads, Line& line, Refusal& refusal)
{
    const XMLElement* element = file.root()->FirstChildElement("Path");
    if (element == nullptr)
        return refusal.set("no Path element");
    float offset = 0.0f, speed = 0.0f;
    if (!readFigure(element, "offset", -20.0f, 20.0f, 0.0f, "Path", offset, refusal) ||
        !readFigure(element, "speed", 5.0f, 100.0f, kDefaultSpeedKmh, "Path", speed, refusal))
        return false;
    PathBuilder path;
    int index = 0;
    bool previousWasPoint = false;
    size_t counted = 0;
    float sofar = 0.0f;
    for (const XMLElement* piece = element->FirstChildElement(); piece != nullptr; piece = piece->NextSiblingElement())
    {
        // Tested before counting, so exactly kMaxPathPieces pieces are still accepted.
        if (static_cast<size_t>(index) == kMaxPathPieces)
            return refusal.set("more than ", kMaxPathPieces, " path pieces");
        ++index;
        if (std::strcmp(piece->Name(), "Road") == 0)
        {
            if (!addRoadPiece(piece, roads, offset, speed, index, path, refusal))
                return false;
        }
        else if (std::strcmp(piece->Name(), "Point") == 0)
        {
            const std::string where = "path piece " + std::to_string(index) + " (Point)";
            LinePathPoint point;
            float pointSpeed = 0.0f;
            if (!readPosition(piece, "position", where, point.position, refusal) ||
                !readFigure(piece, "speed", 5.0f, 100.0f, speed, where, pointSpeed, refusal))
                return false;
            point.speedLimit = pointSpeed * kKmh;
            // A run of points leaves along its last two: a road piece after
            // it is bridged as after a road.
            const bool afterPoint = index > 1 && previousWasPoint;
            // The previous piece being a point guarantees that the path has a last point to look
            // at. Two points within a centimetre of each other give no usable direction.
            if (afterPoint && planar(path.points.back().position, point.position) > 0.01f)
            {
                path.lastHasDirection = true;
                path.lastDirection = directionOf(path.points.back().position, point.position);
            }
            else
            {
                // A lone point, or the first one after a road, has no direction yet, so a road
                // piece right after it joins without a curve.
                path.lastHasDirection = false;
            }
            path.points.push_back(point);
        }
        else
        {
            return refusal.set("path piece ", index, ": unknown element ", piece->Name(), " (Road or Point)");
        }
        previousWasPoint = std::strcmp(piece->Name(), "Point") == 0;
        // The length so far, to keep a hostile file's road pieces from
        // piling up points without bound.
        for (; counted < path.points.size(); ++counted)
            if (counted > 0)
                sofar += planar(path.points[counted - 1].position, path.points[counted].position);
        if (sofar > kMaxLinePathLength)
            return refusal.set("the path is longer than ", kMaxLinePathLength, " m");
    }
    line.path = LinePath(path.points);
    if (line.path.empty())
        return refusal.set("the path has fewer than two points");
    return true;
}

bool readTimetable(const DataFile& file, Line& line, float& between, Refusal& refusal)
{
    // Set before the early return: a file without a Timetable still gives its untimed stops a
    // minute each.
    between = 60.0f;
    const XMLElement* timetable = file.root()->FirstChildElement("Timetable");
    if (timetable == nullptr)
        return true;
    if (has(timetable, "start") && !parseClockTime(DataFile::text(timetable, "start"), line.startTime))
        return refusal.set("Timetable: start \"", DataFile::text(timetable, "start"), "\" is not a clock time hh:mm");
    // Zero is refused here, though an explicit time on a stop may repeat the one before it.
    if (has(timetable, "between") && (!parseTripTime(DataFile::text(timetable, "between"), between) || between <= 0.0f))
        return refusal.set("Timetable: between \"", DataFile::text(timetable, "between"), "\" is not a time m:ss above 0");
    if (has(timetable, "headway") &&
        (!parseTripTime(DataFile::text(timetable, "headway"), line.headway) || line.headway < 60.0f ||
         line.headway > 7200.0f))
        return refusal.set("Timetable: headway \"", DataFile::text(timetable, "headway"),
                           "\" is not a time m:ss from 1:00 to 120:00");
    return true;
}

bool readStop(const XMLElement* element, const std::string& lineFolder, int index, float previousDeparture,
              float between, LineStop& stop, Refusal& refusal)
{
    stop.name = DataFile::text(element, "name");
    const std::string where = "stop " + std::to_string(index) + (stop.name.empty() ? "" : " (\"" + stop.name + "\")");
    if (stop.name.empty() || stop.name.size() > 64)
        return refusal.set(where, ": a name of 1 to 64 characters is needed");
    if (!readPosition(element, "position", where, stop.point, refusal))
        return false;
    if (has(element, "waiting") && !readPosition(element, "waiting", where, stop.waiting, refusal))
        return false;
    const std::string side = DataFile::text(element, "side");
    if (side == "left")
        stop.side = SS_LEFT;
    else if (side.empty() || side == "right")
        stop.side = SS_RIGHT;
    else
        return refusal.set(where, ": side \"", side, "\" is neither left nor right");
    if (!readFigure(element, "zone", 0.5f, kMaxStopZone, 2.0f, where, stop.zone, refusal) ||
        !readFigure(element, "rate", 0.0f, kMaxStopRate, 1.0f, where, stop.rate, refusal) ||
        !readFigure(element, "alighting", 0.0f, 100.0f, 1.0f, where, stop.alighting, refusal))
        return false;
    if (has(element, "time"))
    {
        if (!parseTripTime(DataFile::text(element, "time"), stop.departure))
            return refusal.set(where, ": time \"", DataFile::text(element, "time"), "\" is not a time m:ss");
    }
    else
    {
        // Departures count in seconds from the first stop's zero. With 90 s between stops and the
        // previous departure at 120, an untimed stop departs at 210.
        stop.departure = index == 1 ? 0.0f : previousDeparture + between;
    }
    // Equal departures pass, earlier ones do not. The message drops the sign that formatDeviation
    // puts in front, so "+2:05" reads "2:05".
    if (index > 1 && stop.departure < previousDeparture)
        return refusal.set(where, ": departs at ", formatDeviation(stop.departure).substr(1),
                           ", before the stop ahead of it");
    // A sound that cannot be used is the sound loader's to report: the
    // line runs without that announcement.
    stop.announcement = dataFilePath(lineFolder, DataFile::text(element, "announcement"));
    return true;
}

// Each stop on the path, after the one before it, and on its side.
bool placeStops(Line& line, Refusal& refusal)
{
    float from = 0.0f;
    const std::vector<LinePathPoint>& points = line.path.points();
    for (size_t i = 0; i < line.stops.size(); ++i)
    {
        LineStop& stop = line.stops[i];
        const std::string where = "stop " + std::to_string(i + 1) + " (\"" + stop.name + "\")";
        // The first stretch of path after `from` that passes near the stop:
        // a path that comes by the same place twice serves it where it
        // comes by first.
        float found = -1.0f;
        for (const LinePathPoint& point : points)
        {
            if (point.distance < from)
                continue;
            // The path's points are samples, and the nearest place may lie between two of them, so
            // the spacing is added to the limit. This only finds where to look; the exact distance
            // is checked after the projection.
            if (planar(point.position, stop.point) <= kMaxStopOffPath + kLinePathSpacing)
            {
                found = point.distance;
                break;
            }
        }
        if (found < 0.0f)
            return refusal.set(where, " lies farther than ", kMaxStopOffPath, " m from the path after the stop before it");
        // Never before the stop ahead of it, even where the nearest point of
        // the stretch looked at lies a little behind where the search began.
        const float d = std::max(
            from, line.path.project(stop.point, std::max(from, found - 2.0f), found + 2.0f * kMaxStopOffPath + 2.0f));
        const glm::vec3 on = line.path.pointAt(d);
        if (planar(on, stop.point) > kMaxStopOffPath)
            return refusal.set(where, " lies farther than ", kMaxStopOffPath, " m from the path after the stop before it");
        // Positive is right of the path. Within 5 cm of it the side cannot be told reliably, so
        // either value of `side` is accepted.
        const float lateral = line.path.lateralOffset(stop.point, d);
        if (std::fabs(lateral) > 0.05f && (lateral > 0.0f) != (stop.side == SS_RIGHT))
            return refusal.set(where, " lies on the ", lateral > 0.0f ? "right" : "left", " of the path but its side is ",
                               stop.side == SS_RIGHT ? "right" : "left");
        stop.pathDistance = d;
        // A centimetre on, so two stops cannot share one path distance, even when their points are
        // the same.
        from = d + 0.01f;
    }
    return true;
}

}  // namespace

// The number becomes part of a file name. Without dots or slashes among the allowed characters it
// cannot lead out of the lines folder.
bool isLineNumber(const std::string& number)
{
    if (number.empty() || number.size() > 8)
        return false;
    for (char c : number)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_'))
            return false;
    return true;
}

// Exactly two fields, with minutes free to pass 59: "75:00" is 4500 seconds. On failure `seconds`
// keeps its value.
bool parseTripTime(const std::string& text, float& seconds)
{
    int fields[3] = {0, 0, 0};
    int count = 0;
    if (!parseFields(text, fields, count) || count != 2)
        return false;
    seconds = static_cast<float>(fields[0] * 60 + fields[1]);
    return true;
}

bool parseClockTime(const std::string& text, int& seconds)
{
    int fields[3] = {0, 0, 0};
    int count = 0;
    if (!parseFields(text, fields, count) || count < 2 || fields[0] > 23)
        return false;
    // Seconds after midnight, the third field being optional: "7:05:30" gives 25200 + 300 + 30 =
    // 25530.
    seconds = fields[0] * 3600 + fields[1] * 60 + (count == 3 ? fields[2] : 0);
    return true;
}

std::string formatDeviation(float seconds)
{
    // Rounded before it is split, so 59.6 shows as "+1:00" and not as sixty seconds, and -0.4
    // becomes "+0:00" without a minus sign.
    const long whole = std::lround(seconds);
    const long magnitude = whole < 0 ? -whole : whole;
    char text[32];
    std::snprintf(text, sizeof text, "%c%ld:%02ld", whole < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

std::string formatClock(int seconds)
{
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again: -60 gives 86340, shown as 23:59:00, and 90000 gives 01:00:00.
    const int day = ((seconds % 86400) + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", day / 3600, day / 60 % 60, day % 60);
    return text;
}

bool loadLine(const std::string& mapName, const std::string& number, const RoadCentreLines& roads, Line& line)
{
    const std::string folder = "Maps/" + mapName + "/lines/";
    if (!isLineNumber(number))
    {
        logFileProblem(folder + number + ".xml", folder, number, ".xml: \"", number,
                       "\" is not a line number (1 to 8 letters, digits, - or _); no line is driven");
        return false;
    }
    DataFile file;
    if (!file.open(folder, number + ".xml", kLineFile))
        return false;

    // Everything is gathered here, so a line refused halfway leaves the caller's `line` untouched.
    Line read;
    read.file = file.path();
    read.number = number;
    Refusal refusal;
    const XMLElement* root = file.root();
    // The attribute is optional, but when given it must match the file name, which catches a file
    // copied without being edited.
    if (has(root, "number") && number != DataFile::text(root, "number"))
        refusal.set("number \"", DataFile::text(root, "number"), "\" is not the file's, ", number);
    read.destination = DataFile::text(root, "destination");
    float between = 60.0f;
    if (!refusal.refused())
        readTimetable(file, read, between, refusal);
    if (!refusal.refused())
        readPath(file, roads, read, refusal);

    const XMLElement* stops = root->FirstChildElement("Stops");
    if (!refusal.refused() && stops == nullptr)
        refusal.set("no Stops element");
    int index = 0;
    // Runs parallel to read.stops and is filled together with it; the default waiting places can
    // be worked out only after the stops are on the path.
    std::vector<bool> waitingGiven;
    for (const XMLElement* element = stops != nullptr ? stops->FirstChildElement("Stop") : nullptr;
         element != nullptr && !refusal.refused(); element = element->NextSiblingElement("Stop"))
    {
        if (read.stops.size() == kMaxLineStops)
        {
            refusal.set("more than ", kMaxLineStops, " stops");
            break;
        }
        LineStop stop;
        const float previous = read.stops.empty() ? 0.0f : read.stops.back().departure;
        if (readStop(element, folder, ++index, previous, between, stop, refusal))
        {
            read.stops.push_back(stop);
            waitingGiven.push_back(has(element, "waiting"));
        }
    }
    if (!refusal.refused() && read.stops.size() < 2)
        refusal.set("a line needs at least two stops, it has ", read.stops.size());
    // Needs all the stops in file order, as each search starts where the stop before it was
    // placed.
    if (!refusal.refused())
        placeStops(read, refusal);
    if (refusal.refused())
    {
        file.report(refusal.what, "; the line is refused");
        return false;
    }
    // A stop without a waiting place: 1.5 m beyond its point, away from the path.
    for (size_t i = 0; i < read.stops.size(); ++i)
    {
        LineStop& stop = read.stops[i];
        if (!waitingGiven[i])
        {
            // The path's direction at the stop gives its right-hand side, and a stop on the left
            // goes the opposite way.
            const glm::vec2 right = rightOf(read.path.directionAt(stop.pathDistance));
            const float away = stop.side == SS_RIGHT ? 1.5f : -1.5f;
            stop.waiting = stop.point + glm::vec3(right.x, 0.0f, right.y) * away;
        }
    }
    // Without a destination the last stop's name serves; at least two stops are certain by now.
    if (read.destination.empty())
        read.destination = read.stops.back().name;
    line = read;
    return true;
}

std::vector<std::string> mapLineNumbers(const std::string& mapName)
{
    namespace fs = std::filesystem;
    std::vector<std::string> numbers;
    const std::string folder = "Maps/" + mapName + "/lines";
    if (!isInsideDataFolderQuiet(folder))
        return numbers;
    // With the error code, a folder that is missing or cannot be read ends the loop instead of
    // throwing, and whatever was found until then is returned.
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const fs::path& path = it->path();
        if (path.extension() != ".xml")
            continue;
        const std::string number = path.stem().string();
        // Files whose names loadLine would refuse are not offered.
        if (isLineNumber(number))
            numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end(), [](const std::string& a, const std::string& b) {
        // Shorter numbers first puts plain figures in numeric order: 5, 12, 100, where comparing
        // text alone would give 100, 12, 5.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return numbers;
}
