// Props and street furniture. Every model stands on its origin (y = 0 is
// the ground) except the crate, which is centred on it for its box body.
#include <cmath>

#include "ModelCommon.h"
#include "Models.h"

namespace models
{

ModelBuilder crate()
{
    // A 1 m wooden crate, centred so a box body of half extent 0.5 fits it.
    ModelBuilder model;
    model.addMaterial(textured("Crate", "crate.png"));
    model.addMaterial(collisionMaterial());
    MeshBuilder& mesh = model.mesh("crate");
    addBoxRect(mesh, "Crate", glm::vec3(-0.5f), glm::vec3(0.5f), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    addHullBox(model.mesh("hull"), glm::vec3(-0.5f), glm::vec3(0.5f));
    return model;
}

ModelBuilder cone()
{
    // A 75 cm traffic cone on a square rubber base.
    ModelBuilder model;
    model.addMaterial(textured("Cone", "cone.png", 0.25f, 0.3f));
    model.addMaterial(collisionMaterial());
    MeshBuilder& mesh = model.mesh("cone");
    const float baseHalf = 0.19f, chamfer = 0.04f, baseTop = 0.035f;
    // The base: a square with chamfered corners, counter-clockwise seen from above.
    const float b = baseHalf, e = baseHalf - chamfer;
    std::vector<glm::vec2> base{{b, e}, {b, -e}, {e, -b}, {-e, -b}, {-b, -e}, {-b, e}, {-e, b}, {e, b}};
    addPrism(mesh, "Cone", base, 0.0f, baseTop, fixedUv({0.5f, 0.08f}), true, true);
    std::vector<glm::vec2> profile{{0.17f, baseTop}, {0.16f, 0.08f}, {0.035f, 0.72f}, {0.025f, 0.745f}, {0.0f, 0.75f}};
    std::vector<float> v{0.22f, 0.26f, 0.97f, 0.99f, 1.0f};
    addLatheV(mesh, "Cone", profile, v, 24, 1.0f, glm::vec2(1.0f, 0.0f));

    std::vector<glm::vec3> bottom, top, tip;
    for (const glm::vec2& p : base)
    {
        bottom.emplace_back(p.x, 0.0f, p.y);
        top.emplace_back(p.x, baseTop, p.y);
    }
    for (const glm::vec3& p : hullRing({0.0f, 0.0f}, {0.035f, 0.035f}, 0.75f, 8))
        tip.push_back(p);
    addHullRings(model.mesh("hull"), {bottom, top, tip});
    return model;
}

ModelBuilder bollard()
{
    // A steel bollard, 1 m tall, with a reflective band below its dome.
    ModelBuilder model;
    model.addMaterial(textured("Bollard", "bollard.png", 0.3f, 0.4f));
    model.addMaterial(collisionMaterial());
    MeshBuilder& mesh = model.mesh("bollard");
    std::vector<glm::vec2> profile{{0.11f, 0.0f}, {0.11f, 0.02f}, {0.08f, 0.035f}, {0.08f, 0.93f},
                                   {0.072f, 0.965f}, {0.05f, 0.99f}, {0.0f, 1.0f}};
    std::vector<float> v;
    for (const glm::vec2& p : profile)
        v.push_back(p.y);
    addLatheV(mesh, "Bollard", profile, v, 20, 3.0f, glm::vec2(1.0f, 0.0f));
    addHullRings(model.mesh("hull"), {hullRing({0, 0}, {0.11f, 0.11f}, 0.0f, 8), hullRing({0, 0}, {0.08f, 0.08f}, 1.0f, 8)});
    return model;
}

ModelBuilder bench()
{
    // A park bench 1.8 m long facing +z: cast-iron ends, five wooden slats.
    ModelBuilder model;
    model.addMaterial(textured("Wood", "wood.png", 0.15f, 0.2f));
    model.addMaterial(textured("Iron", "metal.png", 0.2f, 0.3f));
    model.addMaterial(collisionMaterial());
    MeshBuilder& mesh = model.mesh("bench");
    UvMapping ironUv = boxMapping({0.5f, 0.5f});
    for (float x : {-0.75f, 0.75f})
    {
        glm::vec3 t(x - 0.03f, 0.0f, 0.0f), w(0.06f, 0.0f, 0.0f);
        addBox(mesh, "Iron", t + glm::vec3(0, 0, 0.14f), t + w + glm::vec3(0, 0.42f, 0.19f), ironUv);
        addBox(mesh, "Iron", t + glm::vec3(0, 0, -0.22f), t + w + glm::vec3(0, 0.42f, -0.17f), ironUv);
        addBox(mesh, "Iron", t + glm::vec3(0, 0.37f, -0.24f), t + w + glm::vec3(0, 0.42f, 0.22f), ironUv);
        // The back support leans back 15 degrees.
        size_t p = mesh.pointCount(), f = mesh.faceCount();
        addBox(mesh, "Iron", glm::vec3(-0.03f, 0.0f, -0.025f), glm::vec3(0.03f, 0.5f, 0.025f), ironUv);
        mesh.transform(p, f, translate({x, 0.42f, -0.22f}) * rotateX(-0.26f));
    }
    // Slats: the grain runs along the bench (u along x).
    UvMapping slatUv = [](const glm::vec3& pos, const glm::vec3& n) {
        float across = std::abs(n.y) > 0.5f ? pos.z : pos.y;
        return glm::vec2(pos.x / 1.8f, across / 0.36f + 0.5f);
    };
    for (int i = 0; i < 3; ++i)
    {
        float z = -0.19f + static_cast<float>(i) * 0.145f;
        addBox(mesh, "Wood", {-0.9f, 0.42f, z}, {0.9f, 0.45f, z + 0.12f}, slatUv);
    }
    for (int i = 0; i < 2; ++i)
    {
        size_t p = mesh.pointCount(), f = mesh.faceCount();
        addBox(mesh, "Wood", {-0.9f, 0.0f, 0.0f}, {0.9f, 0.11f, 0.03f}, slatUv);
        mesh.transform(p, f, translate({0.0f, 0.52f + static_cast<float>(i) * 0.17f, -0.245f - static_cast<float>(i) * 0.045f}) * rotateX(-0.26f));
    }
    addHullBox(model.mesh("hull"), {-0.9f, 0.0f, -0.34f}, {0.9f, 0.82f, 0.22f});
    return model;
}

ModelBuilder streetLamp()
{
    // A 6.5 m lamp post; its arm reaches 1.3 m towards +z, the luminaire
    // shining down at its end.
    ModelBuilder model;
    model.addMaterial(textured("LampPost", "metal.png", 0.25f, 0.3f));
    model.addMaterial(textured("Lens", "lamp.png", 0.6f, 0.5f));
    model.addMaterial(collisionMaterial());
    MeshBuilder& mesh = model.mesh("lamp");
    std::vector<glm::vec2> post{{0.15f, 0.0f}, {0.15f, 0.45f}, {0.12f, 0.55f}, {0.085f, 0.65f},
                                {0.06f, 6.3f}, {0.05f, 6.45f}, {0.0f, 6.5f}};
    addLathe(mesh, "LampPost", post, 16, 1.0f, 1.0f);
    std::vector<glm::vec3> arm;
    for (int i = 0; i <= 10; ++i)
    {
        float t = static_cast<float>(i) / 10.0f;
        arm.emplace_back(0.0f, 6.15f + 0.45f * std::sin(t * kPi * 0.5f), 1.25f * t);
    }
    addTube(mesh, "LampPost", arm, 0.035f, 10, 1.0f, false);
    // Luminaire: a flat shell over the lens.
    glm::vec3 c(0.0f, 6.6f, 1.30f);
    addBox(mesh, "LampPost", c + glm::vec3(-0.16f, -0.02f, -0.30f), c + glm::vec3(0.16f, 0.10f, 0.26f),
           boxMapping({0.5f, 0.5f}), BF_ALL & ~BF_NEG_Y);
    addQuadRect(mesh, "Lens", c + glm::vec3(-0.16f, -0.02f, 0.26f), c + glm::vec3(0.16f, -0.02f, 0.26f),
                c + glm::vec3(0.16f, -0.02f, -0.30f), c + glm::vec3(-0.16f, -0.02f, -0.30f), {0.0f, 0.0f, 1.0f, 1.0f});
    addHullBox(model.mesh("hull"), {-0.15f, 0.0f, -0.15f}, {0.15f, 6.5f, 0.15f});
    return model;
}

ModelBuilder fountain()
{
    // A sandstone basin 5 m across with a column and a bowl that overflows
    // in a thin veil of water.
    ModelBuilder model;
    model.addMaterial(textured("Stone", "stone.png"));
    model.addMaterial(textured("Water", "water.png", 0.7f, 0.8f));
    MaterialDef veil = textured("Veil", "veil.png", 0.6f, 0.6f);
    veil.type = "transparency";
    veil.transparency = 0.5f;
    model.addMaterial(veil);
    model.addMaterial(collisionMaterial());
    MeshBuilder& mesh = model.mesh("basin");
    std::vector<glm::vec2> basin{{2.5f, 0.0f}, {2.5f, 0.42f}, {2.47f, 0.48f}, {2.4f, 0.5f},
                                 {2.27f, 0.5f}, {2.2f, 0.46f}, {2.2f, 0.3f}};
    addLathe(mesh, "Stone", basin, 48, 8.0f, 2.0f);
    addLathe(mesh, "Water", {{2.2f, 0.34f}, {1.1f, 0.34f}, {0.0f, 0.34f}}, 48, 6.0f, 1.0f);
    MeshBuilder& column = model.mesh("column");
    std::vector<glm::vec2> body{{0.45f, 0.3f}, {0.45f, 0.55f}, {0.3f, 0.62f}, {0.18f, 0.75f}, {0.15f, 1.05f},
                                {0.22f, 1.12f}, {0.62f, 1.24f}, {0.86f, 1.32f}, {0.88f, 1.40f},
                                {0.80f, 1.40f}, {0.78f, 1.36f}};
    addLathe(column, "Stone", body, 32, 3.0f, 2.0f);
    addLathe(column, "Water", {{0.78f, 1.36f}, {0.0f, 1.36f}}, 32, 2.0f, 1.0f);
    addLathe(column, "Stone", {{0.09f, 1.36f}, {0.08f, 1.65f}, {0.12f, 1.70f}, {0.06f, 1.80f}, {0.0f, 1.83f}}, 16, 1.0f, 2.0f);
    // The overflowing veil, seen from outside and from within.
    std::vector<glm::vec2> sheet{{1.06f, 0.34f}, {0.98f, 0.8f}, {0.93f, 1.1f}, {0.89f, 1.38f}};
    std::vector<float> v{0.0f, 0.45f, 0.75f, 1.0f};
    addLatheV(column, "Veil", sheet, v, 32, 4.0f, glm::vec2(1.0f, 0.0f));
    std::vector<glm::vec2> inside(sheet.rbegin(), sheet.rend());
    std::vector<float> vInside(v.rbegin(), v.rend());
    addLatheV(column, "Veil", inside, vInside, 32, 4.0f, glm::vec2(1.0f, 0.0f));
    addHullRings(model.mesh("hull"), {hullRing({0, 0}, {2.5f, 2.5f}, 0.0f, 12), hullRing({0, 0}, {2.5f, 2.5f}, 0.5f, 12)});
    return model;
}

}  // namespace models
