// A bus line's file, Maps/<map>/lines/<number>.xml, through loadLine, on a
// map of two roads: a straight street and a bend. A refused line leaves
// what it was given untouched; an accepted one keeps its promises: two to
// kMaxLineStops stops, each on its path after the one before, departures
// that never go back, a path within its length bound, and sound files
// inside the data folder.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "line/Line.h"

namespace
{
RoadCentreLines roads()
{
    RoadSegment street;
    street.beginPoint = glm::vec3(0.0f, 0.0f, 0.0f);
    street.endPoint = glm::vec3(200.0f, 0.0f, 0.0f);
    street.pointsCount = 21;
    RoadSegment bend;
    bend.type = RST_ARC;
    bend.radius = -20.0f;
    bend.beginPoint = glm::vec3(200.0f, 0.0f, 0.0f);
    bend.endPoint = glm::vec3(220.0f, 0.0f, 20.0f);
    bend.pointsCount = 17;
    return RoadCentreLines{{"Street", {street}}, {"Bend", {bend}}, {"Both", {street, bend}}};
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile("Maps/Fuzz/lines/1.xml", data, size);
    static const RoadCentreLines map = roads();
    Line line;
    line.destination = "untouched";
    if (!loadLine("Fuzz", "1", map, line))
    {
        if (line.destination != "untouched" || !line.stops.empty() || !line.path.empty())
            fuzz::fail("a refused line changed what it was given");
        return 0;
    }
    if (line.stops.size() < 2 || line.stops.size() > kMaxLineStops)
        fuzz::fail("an accepted line has too few or too many stops");
    if (line.path.empty() || line.path.length() > kMaxLinePathLength + 1.0f)
        fuzz::fail("an accepted line's path is empty or too long");
    for (size_t i = 0; i < line.stops.size(); ++i)
    {
        const LineStop& stop = line.stops[i];
        if (i > 0 && (stop.pathDistance <= line.stops[i - 1].pathDistance ||
                      stop.departure < line.stops[i - 1].departure))
            fuzz::fail("an accepted line's stops are out of order");
        if (!(stop.pathDistance >= 0.0f && stop.pathDistance <= line.path.length()))
            fuzz::fail("a stop lies beyond its path");
        if (!stop.announcement.empty() && !fuzz::resolvesInside(stop.announcement))
            fuzz::fail("an announcement outside the data folder was kept: " + stop.announcement);
        // What the autopilot and the display ask of the path there.
        (void)line.path.curvatureAt(stop.pathDistance);
        (void)line.path.project(stop.point, stop.pathDistance - 5.0f, stop.pathDistance + 5.0f);
    }
    return 0;
}
