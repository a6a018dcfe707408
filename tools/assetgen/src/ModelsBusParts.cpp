// The bus's moving parts: wheel, door leaves, door arms, steering wheel.
// Each is modelled in bus orientation (front +z, doors on the -x side)
// round its own origin; the bus configuration places them.
#include <cmath>

#include "BusLayout.h"
#include "ModelCommon.h"
#include "Models.h"

namespace models
{

ModelBuilder wheel()
{
    // A 275/70 R22.5 tyre on a steel disc wheel: 0.96 m across, 0.28 m
    // wide, its axle along x through the origin. Both faces carry a disc,
    // so one model serves either side of the bus.
    ModelBuilder model;
    model.addMaterial(textured("Tyre", "tyre.png", 0.05f, 0.08f));
    model.addMaterial(textured("Rim", "rim.png", 0.4f, 0.5f));
    MeshBuilder& mesh = model.mesh("wheel");
    // The tyre's section from one bead round the tread to the other, as
    // (radius, position along the axle); v follows the texture's bands.
    std::vector<glm::vec2> section{{0.29f, -0.11f}, {0.33f, -0.125f}, {0.40f, -0.14f}, {0.45f, -0.135f},
                                   {0.47f, -0.12f}, {0.48f, -0.10f}, {0.48f, 0.10f}, {0.47f, 0.12f},
                                   {0.45f, 0.135f}, {0.40f, 0.14f}, {0.33f, 0.125f}, {0.29f, 0.11f}};
    std::vector<float> v{0.0f, 0.10f, 0.22f, 0.30f, 0.34f, 0.35f, 0.65f, 0.66f, 0.70f, 0.78f, 0.90f, 1.0f};
    addLatheV(mesh, "Tyre", section, v, 40, 1.0f, glm::vec2(1.0f, 0.0f));
    // The discs, dished towards the middle, mapped flat onto the rim picture.
    size_t discStart = mesh.pointCount();
    // A profile running inwards at the top faces up, outwards at the bottom faces down.
    addLathe(mesh, "Rim", {{0.29f, 0.11f}, {0.27f, 0.10f}, {0.2f, 0.09f}, {0.1f, 0.07f}, {0.0f, 0.075f}}, 40, 1.0f, 1.0f);
    addLathe(mesh, "Rim", {{0.0f, -0.075f}, {0.1f, -0.07f}, {0.2f, -0.09f}, {0.27f, -0.10f}, {0.29f, -0.11f}}, 40, 1.0f, 1.0f);
    for (size_t i = discStart; i < mesh.pointCount(); ++i)
    {
        const glm::vec3& p = mesh.positions()[i];
        mesh.uv(i) = glm::vec2(0.5f + p.x / 0.58f, 0.5f + p.z / 0.58f);
    }
    // Built round +y; the axle turns to +x.
    mesh.transform(0, 0, rotateZ(-0.5f * kPi));
    return model;
}

namespace
{

// A door leaf in the plane of the bus side: `width` along z, `height`
// along y, 4 cm thick, centred on the origin. Black frame round two glass
// panes (the lower one behind a kick rail), and a grab handle inside.
ModelBuilder doorLeaf(float width, float height)
{
    ModelBuilder model;
    model.addMaterial(textured("DoorFrame", "trim.png", 0.3f, 0.3f));
    model.addMaterial(glassMaterial("Glass", "glass.png"));
    model.addMaterial(coloured("Handle", glm::vec3(0.75f, 0.76f, 0.78f), 0.4f, 0.6f));
    model.addMaterial(collisionMaterial());
    MeshBuilder& mesh = model.mesh("leaf");
    const float hw = width * 0.5f, hh = height * 0.5f, t = 0.02f, bar = 0.06f;
    const float rail = -hh + 0.75f;
    UvMapping trimUv = boxMapping({0.5f, 0.5f});
    addBox(mesh, "DoorFrame", {-t, -hh, -hw}, {t, -hh + bar, hw}, trimUv);
    addBox(mesh, "DoorFrame", {-t, hh - bar, -hw}, {t, hh, hw}, trimUv);
    addBox(mesh, "DoorFrame", {-t, -hh + bar, -hw}, {t, hh - bar, -hw + bar}, trimUv);
    addBox(mesh, "DoorFrame", {-t, -hh + bar, hw - bar}, {t, hh - bar, hw}, trimUv);
    addBox(mesh, "DoorFrame", {-t, rail - bar * 0.5f, -hw + bar}, {t, rail + bar * 0.5f, hw - bar}, trimUv);
    for (int pane = 0; pane < 2; ++pane)
    {
        float y0 = pane == 0 ? -hh + bar : rail + bar * 0.5f;
        float y1 = pane == 0 ? rail - bar * 0.5f : hh - bar;
        addTwoSidedQuad(mesh, "Glass", {0.0f, y0, hw - bar}, {0.0f, y0, -hw + bar}, {0.0f, y1, -hw + bar},
                        {0.0f, y1, hw - bar}, {0.0f, 0.0f, 1.0f, 1.0f});
    }
    std::vector<glm::vec3> handle{{t, -0.35f, 0.0f}, {t + 0.06f, -0.3f, 0.0f}, {t + 0.06f, 0.3f, 0.0f}, {t, 0.35f, 0.0f}};
    addTube(mesh, "Handle", handle, 0.016f, 8, 1.0f, false);
    addHullBox(model.mesh("hull"), {-t, -hh, -hw}, {t, hh, hw});
    return model;
}

}  // namespace

ModelBuilder frontDoor()
{
    // Fills the front door opening (1.10 m x 2.20 m) with 1 to 2 cm to spare.
    return doorLeaf(bus::kFrontDoor.z1 - bus::kFrontDoor.z0 - 0.02f, bus::kWindowTop - bus::kFloor - 0.04f);
}

ModelBuilder middleDoorLeaf()
{
    return doorLeaf(bus::kMiddleDoor.z1 - bus::kMiddleDoor.z0 - 0.02f, bus::kWindowTop - bus::kFloor - 0.04f);
}

ModelBuilder doorArm()
{
    // The driven arm of the swing door: a vertical column through the
    // origin (its hinge axis) with an arm at the top and one at the bottom
    // reaching 0.45 m forwards and out to where the leaf hangs.
    ModelBuilder model;
    model.addMaterial(coloured("ArmMetal", glm::vec3(0.55f, 0.56f, 0.58f), 0.4f, 0.6f));
    model.addMaterial(collisionMaterial());
    MeshBuilder& mesh = model.mesh("arm");
    addTube(mesh, "ArmMetal", {{0.0f, -1.05f, 0.0f}, {0.0f, 1.05f, 0.0f}}, 0.025f, 10, 1.0f, true);
    for (float y : {-0.95f, 0.95f})
        addTube(mesh, "ArmMetal", {{0.0f, y, 0.0f}, {-0.02f, y, 0.25f}, {-0.10f, y, 0.45f}}, 0.018f, 8, 1.0f, true);
    addHullBox(model.mesh("hull"), {-0.12f, -1.08f, -0.03f}, {0.03f, 1.08f, 0.47f});
    return model;
}

ModelBuilder doorArm2()
{
    // The guide arm: one link from its pivot (the origin) back and out to
    // its pin on the leaf, with short pins at both ends.
    ModelBuilder model;
    model.addMaterial(coloured("ArmMetal", glm::vec3(0.55f, 0.56f, 0.58f), 0.4f, 0.6f));
    model.addMaterial(collisionMaterial());
    MeshBuilder& mesh = model.mesh("arm2");
    const glm::vec3 pin(-0.15f, 0.0f, -0.15f);
    addTube(mesh, "ArmMetal", {{0.0f, 0.0f, 0.0f}, pin}, 0.016f, 8, 1.0f, true);
    addTube(mesh, "ArmMetal", {{0.0f, -0.06f, 0.0f}, {0.0f, 0.06f, 0.0f}}, 0.02f, 8, 1.0f, true);
    addTube(mesh, "ArmMetal", {pin + glm::vec3(0.0f, -0.06f, 0.0f), pin + glm::vec3(0.0f, 0.06f, 0.0f)}, 0.02f, 8,
            1.0f, true);
    addHullBox(model.mesh("hull"), {-0.18f, -0.06f, -0.18f}, {0.03f, 0.06f, 0.03f});
    return model;
}

ModelBuilder steeringWheel()
{
    // A 0.5 m steering wheel lying in the x-z plane: the bus turns it about
    // its own y axis, and its face (hub and spokes) looks up +y; the
    // configuration tilts it towards the driver. Untextured: this model is
    // loaded with the working folder as its texture folder.
    ModelBuilder model;
    model.addMaterial(coloured("Rim", glm::vec3(0.06f, 0.06f, 0.065f), 0.2f, 0.3f));
    model.addMaterial(coloured("Hub", glm::vec3(0.20f, 0.21f, 0.23f), 0.3f, 0.4f));
    MeshBuilder& mesh = model.mesh("wheel");
    const float radius = 0.25f;
    std::vector<glm::vec3> ring;
    for (int i = 0; i <= 48; ++i)
    {
        float a = static_cast<float>(i) / 48.0f * 2.0f * kPi;
        ring.emplace_back(radius * std::cos(a), 0.0f, radius * std::sin(a));
    }
    addTube(mesh, "Rim", ring, 0.022f, 10, 1.0f, false);
    // Spokes at three, six and nine o'clock seen by the driver (the driver
    // sits at -z of the wheel before it is tilted).
    for (float a : {0.0f, 0.5f * kPi, kPi})
    {
        glm::vec3 d(std::cos(a), 0.0f, -std::sin(a));
        addTube(mesh, "Rim", {d * 0.06f + glm::vec3(0, 0.02f, 0), d * (radius - 0.01f)}, 0.014f, 8, 1.0f, false);
    }
    std::vector<glm::vec2> hub{{0.07f, -0.03f}, {0.075f, 0.02f}, {0.06f, 0.045f}, {0.0f, 0.05f}};
    addLathe(mesh, "Hub", hub, 24, 1.0f, 1.0f);
    return model;
}

ModelBuilder indicatorLamp()
{
    // A lens 14 cm x 9 cm standing 3 cm proud, centred on its origin, so one
    // model serves every corner: the bus shows it only while it is lit, so
    // it is a bright amber of its own.
    ModelBuilder model;
    model.addMaterial(coloured("IndicatorLit", glm::vec3(1.0f, 0.62f, 0.08f), 0.6f, 0.9f));
    MeshBuilder& mesh = model.mesh("lamp");
    addBoxRect(mesh, "IndicatorLit", glm::vec3(-0.05f, -0.045f, -0.07f), glm::vec3(0.05f, 0.045f, 0.07f),
               glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    return model;
}

ModelBuilder mirrorHousing(const bus::MirrorMount& mount)
{
    // Built in the glass's own frame, where the bus places both: the glass
    // (which the simulator draws) in the x-y plane facing -z, a rim standing
    // 12 mm proud of it, and a shell behind it at +z that closes round the
    // body's mirror head on its side, so that the head, which is not turned
    // with the glass, never shows through. The head's arm holds it.
    ModelBuilder model;
    model.addMaterial(coloured("MirrorShell", glm::vec3(0.07f, 0.075f, 0.08f), 0.3f, 0.3f));
    MeshBuilder& mesh = model.mesh("housing");
    const float hw = mount.size.x * 0.5f, hh = mount.size.y * 0.5f, rim = 0.02f, margin = 0.01f;
    const glm::mat4 toGlass =
        glm::inverse(translate(mount.glass) * rotateX(mount.rotation.x) * rotateY(mount.rotation.y));
    const float side = mount.glass.x < 0.0f ? -1.0f : 1.0f;
    glm::vec3 low(-hw - rim, -hh - rim, 0.004f), high(hw + rim, hh + rim, 0.0f);
    for (int corner = 0; corner < 8; ++corner)
    {
        const glm::vec3 head(side * bus::kMirrorHeadX + (corner & 1 ? 1.0f : -1.0f) * bus::kMirrorHeadHalfWidth,
                             corner & 2 ? bus::kMirrorHeadTop : bus::kMirrorHeadBottom,
                             corner & 4 ? bus::kMirrorHeadFront : bus::kMirrorHeadRear);
        const glm::vec3 local(toGlass * glm::vec4(head, 1.0f));
        low = glm::min(low, glm::vec3(local.x - margin, local.y - margin, low.z));
        high = glm::max(high, local + glm::vec3(margin));
    }
    const glm::vec4 whole(0.0f, 0.0f, 1.0f, 1.0f);
    addBoxRect(mesh, "MirrorShell", low, high, whole);
    const unsigned sides = BF_ALL & ~BF_POS_Z;
    addBoxRect(mesh, "MirrorShell", {-hw - rim, -hh - rim, -0.012f}, {-hw, hh + rim, 0.004f}, whole, sides);
    addBoxRect(mesh, "MirrorShell", {hw, -hh - rim, -0.012f}, {hw + rim, hh + rim, 0.004f}, whole, sides);
    addBoxRect(mesh, "MirrorShell", {-hw, hh, -0.012f}, {hw, hh + rim, 0.004f}, whole, sides);
    addBoxRect(mesh, "MirrorShell", {-hw, -hh - rim, -0.012f}, {hw, -hh, 0.004f}, whole, sides);
    return model;
}

}  // namespace models
