// The city bus body: a twelve-metre low-floor bus, front towards +z.
#include <cmath>

#include "BusBody.h"
#include "BusLayout.h"
#include "ModelCommon.h"
#include "Models.h"

namespace models
{
namespace busbody
{

// These names tie faces to materials: busBody() registers a material under each one, and the mesh
// calls pass the same constant, so a new name needs an entry there too.
const char* const kPaint = "Paint";
const char* const kGlass = "Glass";
const char* const kDisplay = "Display";
const char* const kTrim = "Trim";
const char* const kLining = "Interior";
const char* const kSeat = "Seat";
const char* const kFloor = "Floor";
const char* const kRail = "Handrail";

// Adds mirror arms and heads, wipers and roof pods to one mesh, "fitting", in the body's own
// coordinates. Left and right parts come from a side factor of -1 or +1 on x.
void addFittings(ModelBuilder& model)
{
    MeshBuilder& mesh = model.mesh("fitting");
    UvMapping trimUv = boxMapping({0.5f, 0.5f});
    // Mirrors on arms that curve forward and down from the roof corners.
    for (float side : {-1.0f, 1.0f})
    {
        std::vector<glm::vec3> arm{{side * 1.18f, 2.66f, 5.72f}, {side * 1.33f, 2.72f, 5.95f}, {side * 1.43f, 2.62f, 6.22f},
                                   {side * 1.45f, 2.36f, 6.30f}};
        addTube(mesh, kTrim, arm, 0.02f, 8, 1.0f, true);
        // Only the head's centre is multiplied by side. The half width is subtracted for the low
        // corner and added for the high one, so low x stays below high x on both sides.
        addBox(mesh, kTrim,
               {side * bus::kMirrorHeadX - bus::kMirrorHeadHalfWidth, bus::kMirrorHeadBottom,
                bus::kMirrorHeadRear},
               {side * bus::kMirrorHeadX + bus::kMirrorHeadHalfWidth, bus::kMirrorHeadTop,
                bus::kMirrorHeadFront},
               trimUv);
    }
    // Wipers resting along the bottom of the windscreen.
    for (float x : {-0.62f, 0.28f})
    {
        // The screen's lean is taken at height 1.0, where the wiper's lower end lies, and 0.02
        // holds the blade just ahead of it.
        float z = bus::kFrontZ + 0.02f - bus::rake(1.0f);
        addTube(mesh, kTrim, {{x, 1.0f, z}, {x + 0.75f, 1.06f, z - 0.005f}}, 0.012f, 6, 1.0f, true);
    }
    // Roof pods: the air conditioning unit and the engine's cooling at the rear.
    auto roofUv = [](const glm::vec3& p, const glm::vec3&) { return bus::uvFromPixel(bus::roofPixel(p.z, p.x)); };
    // Both pods start 2 cm below the roof top, so no gap shows and the bottom face can be left
    // out. The mapping ignores height, so a pod's sides take the livery colour of the roof point
    // below them.
    addBox(mesh, kPaint, {-0.95f, bus::kRoofTop - 0.02f, -1.0f}, {0.95f, 3.22f, 2.2f}, roofUv, BF_ALL & ~BF_NEG_Y);
    addBox(mesh, kPaint, {-1.0f, bus::kRoofTop - 0.02f, -5.75f}, {1.0f, 3.18f, -4.6f}, roofUv, BF_ALL & ~BF_NEG_Y);
    for (int i = 0; i < 4; ++i)
    {
        // The strips start at z = -0.6, 0.1, 0.8 and 1.5; the last ends at 1.95, inside the front
        // pod's edge at 2.2.
        float z = -0.6f + 0.7f * static_cast<float>(i);
        addBox(mesh, kTrim, {-0.7f, 3.22f, z}, {0.7f, 3.235f, z + 0.45f}, trimUv, BF_POS_Y);
    }
}

void addHull(ModelBuilder& model)
{
    // Twelve points round the plan at four heights: skirt, waist, the top of
    // the walls and the roof (narrower); the front ones lean with the screen.
    auto ring = [](float y, float inset) {
        std::vector<glm::vec3> points;
        auto add = [&](const bus::OutlinePoint& p, float lean) {
            // The inset moves a point inwards against its outline normal; the lean then shifts it
            // back by the rake at this ring's height.
            glm::vec2 xz = p.xz - p.normal * inset;
            points.emplace_back(xz.x, y, xz.y - bus::rake(y) * lean);
        };
        // Points run forward along the -x side, across the front, back along the +x side and
        // across the rear. Each ring repeats this order, so equal indices lie above one another.
        // Lean is 0 at the sides, 0.5 near the front corners and 1 in the middle.
        add(bus::OutlinePoint{{-bus::kHalfWidth, bus::kRearZ + bus::kRearRadius}, {-1, 0}}, 0.0f);
        add(bus::OutlinePoint{{-bus::kHalfWidth, bus::kFrontZ - bus::kFrontRadius}, {-1, 0}}, 0.0f);
        add(bus::frontPoint(0.125f), 0.5f);
        add(bus::frontPoint(0.25f), 1.0f);
        add(bus::frontPoint(0.75f), 1.0f);
        add(bus::frontPoint(0.875f), 0.5f);
        add(bus::OutlinePoint{{bus::kHalfWidth, bus::kFrontZ - bus::kFrontRadius}, {1, 0}}, 0.0f);
        add(bus::OutlinePoint{{bus::kHalfWidth, bus::kRearZ + bus::kRearRadius}, {1, 0}}, 0.0f);
        add(bus::rearPoint(0.15f), 0.0f);
        add(bus::rearPoint(0.3f), 0.0f);
        add(bus::rearPoint(0.7f), 0.0f);
        add(bus::rearPoint(0.85f), 0.0f);
        return points;
    };
    // Rings go from bottom to top, and only the roof ring is inset.
    addHullRings(model.mesh("hull"), {ring(bus::kBottom + 0.02f, 0.0f), ring(1.0f, 0.0f), ring(bus::kWallTop, 0.0f),
                                      ring(bus::kRoofTop, bus::kRoofInset)});
}

}  // namespace busbody

ModelBuilder busBody()
{
    ModelBuilder model;
    MaterialDef paint = textured(busbody::kPaint, "livery.png", 0.35f, 0.45f);
    model.addMaterial(paint);
    model.addMaterial(glassMaterial(busbody::kGlass, "glass.png"));
    model.addMaterial(textured(busbody::kDisplay, "display.png", 0.2f, 0.2f));
    model.addMaterial(textured(busbody::kTrim, "trim.png", 0.15f, 0.2f));
    model.addMaterial(textured(busbody::kLining, "interior.png", 0.1f, 0.15f));
    model.addMaterial(textured(busbody::kSeat, "seat.png", 0.02f, 0.05f));
    model.addMaterial(textured(busbody::kFloor, "floor.png", 0.05f, 0.1f));
    // The rails have no texture, so their colour comes from the material alone.
    model.addMaterial(coloured(busbody::kRail, glm::vec3(0.95f, 0.72f, 0.08f), 0.4f, 0.5f));
    model.addMaterial(collisionMaterial());
    busbody::addShell(model);
    busbody::addInterior(model);
    busbody::addFittings(model);
    busbody::addHull(model);
    return model;
}

}  // namespace models
