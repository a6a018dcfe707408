// Inside the bus: floor, ceiling, seats, the driver's place, handrails.
#include <cmath>

#include "BusBody.h"
#include "BusLayout.h"
#include "ModelCommon.h"

namespace models
{
namespace busbody
{

namespace
{

// The lining's corners of the interior atlas: grey plastic (bottom right)
// and the instrument panel (bottom left).
glm::vec2 plasticUv(const glm::vec3& p, const glm::vec3&)
{
    return glm::vec2(0.55f + 0.4f * std::fmod(std::abs(p.x + p.z) * 0.5f, 1.0f), 0.05f + 0.4f * std::fmod(p.y, 1.0f));
}

// The plan of the cabin: the outline 5 cm in, counter-clockwise from above.
std::vector<glm::vec2> cabinPlan()
{
    std::vector<glm::vec2> plan;
    const float t = bus::kWallThickness;
    const int steps = 8;
    for (int i = 0; i <= steps; ++i)
    {
        bus::OutlinePoint p = bus::frontPoint(static_cast<float>(i) / static_cast<float>(steps));
        plan.push_back(p.xz - p.normal * t);
    }
    for (int i = 0; i <= steps; ++i)
    {
        bus::OutlinePoint p = bus::rearPoint(static_cast<float>(i) / static_cast<float>(steps));
        plan.push_back(p.xz - p.normal * t);
    }
    return plan;
}

// One passenger seat facing +z: cushion centred at (x, z), backrest behind.
void addSeat(MeshBuilder& mesh, float x, float z, float floor)
{
    UvMapping fabric = boxMapping({0.45f, 0.45f});
    const float hw = 0.215f, cushion = floor + 0.45f;
    addBox(mesh, kSeat, {x - hw, cushion - 0.09f, z - 0.22f}, {x + hw, cushion, z + 0.22f}, fabric);
    addBox(mesh, kLining, {x - 0.04f, floor, z - 0.12f}, {x + 0.04f, cushion - 0.09f, z + 0.04f}, plasticUv, BF_ALL & ~BF_NEG_Y);
    size_t p = mesh.pointCount(), f = mesh.faceCount();
    addBox(mesh, kSeat, {-hw, 0.0f, -0.07f}, {hw, 0.62f, 0.0f}, fabric);
    mesh.transform(p, f, translate({x, cushion - 0.04f, z - 0.18f}) * rotateX(-0.16f));
    p = mesh.pointCount();
    f = mesh.faceCount();
    // The grab handle on the backrest's aisle corner.
    std::vector<glm::vec3> grip{{-0.1f, 0.6f, -0.08f}, {-0.1f, 0.68f, -0.1f}, {0.1f, 0.68f, -0.1f}, {0.1f, 0.6f, -0.08f}};
    addTube(mesh, kRail, grip, 0.012f, 6, 1.0f, false);
    mesh.transform(p, f, translate({x, cushion - 0.04f, z - 0.18f}) * rotateX(-0.16f));
}

void addPole(MeshBuilder& mesh, glm::vec2 xz, float top = bus::kCeiling)
{
    addTube(mesh, kRail, {{xz.x, bus::kFloor, xz.y}, {xz.x, top, xz.y}}, 0.02f, 8, 1.0f, false);
}

}  // namespace

void addInterior(ModelBuilder& model)
{
    MeshBuilder& cabin = model.mesh("cabin");
    std::vector<glm::vec2> plan = cabinPlan();
    // Floor (one metre per repeat of its vinyl) and ceiling (the light strip
    // of the interior atlas down the middle).
    UvMapping floorUv = [](const glm::vec3& p, const glm::vec3&) { return glm::vec2(p.x, p.z); };
    UvMapping ceilingUv = [](const glm::vec3& p, const glm::vec3&) {
        return glm::vec2(0.5f + 0.5f * (p.x / (2.0f * bus::kHalfWidth) + 0.5f), 0.52f + 0.46f * (p.z / 12.0f + 0.5f));
    };
    for (size_t i = 1; i + 1 < plan.size(); ++i)
    {
        glm::vec2 a = plan[0], b = plan[i], c = plan[i + 1];
        addTriangleFacing(cabin, kFloor, {a.x, bus::kFloor, a.y}, {b.x, bus::kFloor, b.y}, {c.x, bus::kFloor, c.y}, {0, 1, 0}, floorUv);
        addTriangleFacing(cabin, kLining, {a.x, bus::kCeiling, a.y}, {b.x, bus::kCeiling, b.y}, {c.x, bus::kCeiling, c.y}, {0, -1, 0},
                          ceilingUv);
    }

    // Seats: a bench of five across the back, pairs along both sides clear
    // of the wheel housings and the doors.
    MeshBuilder& seats = model.mesh("seats");
    const float outer = bus::kHalfWidth - bus::kWallThickness - 0.24f, innerSeat = outer - 0.46f;
    for (int i = 0; i < 5; ++i)
        addSeat(seats, -0.92f + 0.46f * static_cast<float>(i), -5.45f, bus::kFloor + 0.15f);
    for (float z : {-4.6f, -3.8f, -1.6f, -0.8f})
        for (float side : {-1.0f, 1.0f})
        {
            addSeat(seats, side * outer, z, bus::kFloor);
            addSeat(seats, side * innerSeat, z, bus::kFloor);
        }
    for (float z : {0.05f, 0.85f, 1.65f, 2.45f})
    {
        addSeat(seats, outer, z, bus::kFloor);
        addSeat(seats, innerSeat, z, bus::kFloor);
    }
    // A step under the back bench.
    addBox(cabin, kLining, {-1.2f, bus::kFloor, -5.95f}, {1.2f, bus::kFloor + 0.15f, -5.1f}, plasticUv, BF_POS_Y | BF_POS_Z);

    // The driver's place at the front left: a raised floor, the seat, the
    // dashboard with its instruments, the steering column.
    addBox(cabin, kLining, {0.15f, bus::kFloor, 4.35f}, {1.22f, bus::kFloor + 0.15f, 5.5f}, plasticUv, BF_ALL & ~BF_NEG_Y);
    addSeat(seats, 0.68f, 4.75f, bus::kFloor + 0.15f);
    addBox(cabin, kLining, {0.58f, 1.30f, 4.44f}, {0.78f, 1.52f, 4.52f}, plasticUv);  // headrest
    addBox(cabin, kLining, {0.05f, bus::kFloor, 5.30f}, {1.22f, 1.08f, 5.90f}, plasticUv, BF_ALL & ~BF_NEG_Y);
    addBox(cabin, kLining, {-1.20f, bus::kFloor, 5.55f}, {0.05f, 0.95f, 5.90f}, plasticUv, BF_ALL & ~BF_NEG_Y);
    glm::vec3 panel[4] = {{0.28f, 1.08f, 5.30f}, {1.10f, 1.08f, 5.30f}, {1.10f, 1.24f, 5.58f}, {0.28f, 1.24f, 5.58f}};
    addQuadRect(cabin, kLining, panel[0], panel[1], panel[2], panel[3], {0.02f, 0.05f, 0.48f, 0.45f});
    addQuadFacing(cabin, kLining, panel[2], panel[3], {0.28f, 1.08f, 5.85f}, {1.10f, 1.08f, 5.85f}, {0, 1, 0.3f},
                  fixedUv({0.7f, 0.2f}));
    addTube(cabin, kTrim, {{0.68f, 0.80f, 5.40f}, {0.68f, 1.12f, 5.22f}}, 0.04f, 8, 1.0f, true);

    // Handrails: poles at the doors and the seat rows, rails under the ceiling.
    for (float z : {-4.2f, -1.2f, 1.3f, 2.1f, 4.3f})
        addPole(cabin, {-0.28f, z});
    for (float z : {-4.2f, -1.2f, 0.45f, 2.05f})
        addPole(cabin, {0.28f, z});
    for (const bus::Span& door : {bus::kFrontDoor, bus::kMiddleDoor})
        for (float z : {door.z0 - 0.08f, door.z1 + 0.08f})
            addPole(cabin, {-(bus::kHalfWidth - 0.16f), z});
    for (float x : {-0.32f, 0.32f})
        addTube(cabin, kRail, {{x, 2.0f, -5.0f}, {x, 2.0f, 4.3f}}, 0.018f, 8, 1.0f, true);
}

}  // namespace busbody
}  // namespace models
