// Road profiles ("RoadProfiles/P/profile.xml") through
// SceneManager::loadRoadProfile, then through a fixed map whose roads use
// the profile, so that the lanes reach the road geometry: a straight line, a
// left and a right arc, heights along a cosine. The lanes read must be
// finite numbers, the road model sound, one physics step must leave it in
// place, and nothing outside the data folder may be opened.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "map/Roads.h"
#include "scene/SceneManager.h"

namespace
{

// The names a lane can ask for, with a different mix each: a texture alone, a texture with a
// normal map and half transparency, and no texture at all. The 1e30 scale is huge but still fits a
// float, so it passes the finite check and carries extreme values on into the road geometry.
const char* const kMaterials =
    "<Materials>\n"
    "  <Material type=\"solid\" name=\"Asphalt\" ambient=\"1,1,1,1\" diffuse=\"1,1,1,1\" specular=\"0,0,0,1\" "
    "diffuse_texture=\"paint.bmp\" normalmap_texture=\"\" shininess=\"1\" transparency=\"0\" offset=\"0,0\" "
    "scale=\"1,0.1\"/>\n"
    "  <Material type=\"solid\" name=\"Kerb\" ambient=\"1,1,1,1\" diffuse=\"1,1,1,1\" specular=\"0,0,0,1\" "
    "diffuse_texture=\"paint.bmp\" normalmap_texture=\"paint.bmp\" shininess=\"1\" transparency=\"0.5\" "
    "offset=\"0.5,0\" scale=\"2,1\"/>\n"
    "  <Material type=\"no_texture\" name=\"Line\" ambient=\"1,1,1,1\" diffuse=\"1,1,1,1\" specular=\"0,0,0,1\" "
    "diffuse_texture=\"\" normalmap_texture=\"\" shininess=\"1\" transparency=\"0\" offset=\"0,0\" "
    "scale=\"1e30,1e30\"/>\n"
    "</Materials>\n";

// The segments join end to end, each beginPoint repeating the endPoint before it. Both arcs can be
// drawn with radius 15: their ends lie about 14.1 and 20 apart on the ground, less than the
// diameter of 30. The sign of the radius picks the side the arc bends to.
const char* const kScene =
    "<Scene>\n"
    "  <Terrain heightmap=\"flat.bmp\" material=\"none\"/>\n"
    "  <Roads>\n"
    "    <Road name=\"road\" profile=\"P\">\n"
    "      <Segment type=\"line\" radius=\"0\" beginPoint=\"0,0,0\" endPoint=\"20,0,0\" points=\"2\" "
    "interpolation=\"lin\"/>\n"
    "      <Segment type=\"arc\" radius=\"15\" beginPoint=\"20,0,0\" endPoint=\"30,1,10\" points=\"8\" "
    "interpolation=\"cos\"/>\n"
    "      <Segment type=\"arc\" radius=\"-15\" beginPoint=\"30,1,10\" endPoint=\"30,1,30\" points=\"8\" "
    "interpolation=\"lin\"/>\n"
    "    </Road>\n"
    "  </Roads>\n"
    "</Scene>\n";

// Reads `count` floats in a row from `values`, so a caller passing the address of a first
// component relies on the others lying directly behind it. NaN and both infinities fail.
void requireFinite(const float* values, int count, const std::string& what)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            fuzz::fail("lane " + what + " is not a finite number");
}

void requireFiniteLanes(const std::vector<RoadLane>& lanes)
{
    for (const RoadLane& lane : lanes)
    {
        // Copied into an array, so this check does not depend on how RoadLane lays out its
        // members.
        const float offsets[4] = {lane.x1, lane.x2, lane.y1, lane.y2};
        requireFinite(offsets, 4, "offset");
        const Material& m = lane.material;
        requireFinite(&m.ambientColor.x, 4, "ambient colour");
        requireFinite(&m.diffuseColor.x, 4, "diffuse colour");
        requireFinite(&m.specularColor.x, 4, "specular colour");
        requireFinite(&m.offset.x, 2, "texture offset");
        requireFinite(&m.scale.x, 2, "texture scale");
        requireFinite(&m.shininess, 1, "shininess");
        requireFinite(&m.transparency, 1, "transparency");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::initialize(argc, argv);
    fuzz::openWorld("fuzz_profile");

    // Written once for the whole run; only profile.xml changes from input to input.
    fuzz::writeFile("RoadProfiles/P/profile_mat.xml", kMaterials);
    fuzz::writeTexture("RoadProfiles/P/paint.bmp");
    fuzz::writeGreyBmp("Maps/r/flat.bmp", 2, 2, 0);
    fuzz::writeFile("Maps/r/scene.xml", kScene);

    fuzz::plantOutsideFiles();
    for (const char* link : {"RoadProfiles/P/out", "RoadProfiles/out"})
        fuzz::linkOutside(link);
    fuzz::watchOutside();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Must be on disk before the loads below, which find it by the profile name "P".
    fuzz::writeFile("RoadProfiles/P/profile.xml", data, size);
    {
        fuzz::World world;
        RoadProfileMap profiles;
        world.scene->loadRoadProfile("P", &profiles);
        // An input that yields no profile leaves the map empty and passes here.
        for (const auto& profile : profiles)
        {
            if (profile.first != "P")
                fuzz::fail("the profile was stored under \"" + profile.first + "\"");
            requireFiniteLanes(profile.second);
        }
        // Runs even when no profile was stored, so a road naming an unusable profile is tried too.
        world.scene->loadScene("r");
        world.requireSoundModels();
        world.stepAndCheck();
    }
    // Stands after the block so that the world's destruction is covered as well.
    fuzz::requireNothingOutsideTouched();
    return 0;
}
