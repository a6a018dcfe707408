// The tree and the hedge.
#include <cmath>

#include "ModelCommon.h"
#include "Models.h"
#include "Noise.h"

namespace models
{

ModelBuilder tree()
{
    // A broadleaf tree about 9 m tall: a bent trunk, a few limbs, and a
    // crown of crossed leaf cards drawn with the swaying foliage shader.
    ModelBuilder model;
    model.addMaterial(textured("Bark", "bark.png"));
    MaterialDef leaves = textured("Leaves", "leaves.png", 0.05f, 0.05f);
    leaves.type = "tree";
    model.addMaterial(leaves);
    model.addMaterial(collisionMaterial());
    MeshBuilder& wood = model.mesh("trunk");
    std::vector<glm::vec2> trunk{{0.32f, 0.0f}, {0.24f, 0.25f}, {0.2f, 1.2f}, {0.17f, 2.6f},
                                 {0.13f, 4.0f}, {0.09f, 5.6f}, {0.05f, 7.0f}, {0.0f, 7.4f}};
    addLathe(wood, "Bark", trunk, 12, 2.0f, 2.0f);
    // A gentle lean and sway in the trunk.
    wood.deform(0, [](const glm::vec3& p) {
        return p + glm::vec3(0.025f * p.y * p.y * 0.15f, 0.0f, 0.12f * std::sin(p.y * 0.6f));
    });
    noise::Rng rng(501);
    const glm::vec3 crown(0.2f, 5.6f, 0.2f);
    for (int i = 0; i < 7; ++i)
    {
        float a = static_cast<float>(i) / 7.0f * 2.0f * kPi + rng.uniform(-0.3f, 0.3f);
        float y0 = rng.uniform(2.6f, 5.0f);
        glm::vec3 start(0.02f * y0 * y0 * 0.15f * 1.25f, y0, 0.12f * std::sin(y0 * 0.6f));
        glm::vec3 dir = glm::normalize(glm::vec3(std::cos(a), rng.uniform(0.6f, 1.1f), std::sin(a)));
        float length = rng.uniform(1.6f, 2.6f);
        std::vector<glm::vec3> limb;
        for (int k = 0; k <= 4; ++k)
        {
            float t = static_cast<float>(k) / 4.0f;
            limb.push_back(start + dir * (length * t) + glm::vec3(0.0f, 0.3f * t * t, 0.0f));
        }
        addTube(wood, "Bark", limb, 0.055f - 0.01f * static_cast<float>(i % 3), 6, 2.0f, false);
    }
    // Leaf cards: two-sided squares spread through an ellipsoid crown, each
    // turned its own way; more of them towards the outside where the light is.
    MeshBuilder& foliage = model.mesh("leaves");
    for (int i = 0; i < 70; ++i)
    {
        glm::vec3 offset;
        do
            offset = glm::vec3(rng.uniform(-1.0f, 1.0f), rng.uniform(-1.0f, 1.0f), rng.uniform(-1.0f, 1.0f));
        while (glm::dot(offset, offset) > 1.0f || glm::length(offset) < 0.35f);
        glm::vec3 centre = crown + offset * glm::vec3(2.7f, 2.2f, 2.7f);
        float size = rng.uniform(1.5f, 2.1f);
        float yaw = rng.uniform(0.0f, 2.0f * kPi);
        float tilt = rng.uniform(-0.5f, 0.5f);
        glm::mat4 m = translate(centre) * rotateY(yaw) * rotateX(tilt);
        glm::vec3 c[4];
        glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (int k = 0; k < 4; ++k)
            c[k] = glm::vec3(m * glm::vec4(corners[k].x * size, corners[k].y * size, 0.0f, 1.0f));
        addTwoSidedQuad(foliage, "Leaves", c[0], c[1], c[2], c[3], {0.0f, 0.0f, 1.0f, 1.0f});
    }
    addHullRings(model.mesh("hull"), {hullRing({0, 0}, {0.33f, 0.33f}, 0.0f, 6), hullRing({0.1f, 0.0f}, {0.2f, 0.2f}, 3.0f, 6)});
    return model;
}

ModelBuilder hedge()
{
    // A clipped hedge 2 m long (along x), 0.8 m deep and 1.2 m tall: leafy
    // cut-out walls round a dark core, a ragged crest on top.
    ModelBuilder model;
    MaterialDef leaves = textured("Hedge", "hedge.png", 0.05f, 0.05f);
    leaves.type = "alpha_test";
    model.addMaterial(leaves);
    model.addMaterial(coloured("HedgeCore", glm::vec3(0.05f, 0.09f, 0.03f), 0.02f, 0.0f));
    model.addMaterial(collisionMaterial());
    MeshBuilder& mesh = model.mesh("hedge");
    const float hx = 1.0f, hz = 0.4f, top = 1.2f;
    // The sides: u along the hedge (1 m per texture), v from the ground to
    // the top of the picture, whose upper rim is ragged.
    UvMapping sideUv = [&](const glm::vec3& p, const glm::vec3& n) {
        float along = std::abs(n.x) > 0.5f ? (n.x > 0.0f ? -p.z : p.z) : (n.z > 0.0f ? p.x : -p.x);
        return glm::vec2(along, p.y / (top + 0.1f));
    };
    addBox(mesh, "Hedge", {-hx, 0.0f, -hz}, {hx, top + 0.1f, hz}, sideUv, BF_POS_X | BF_NEG_X | BF_POS_Z | BF_NEG_Z);
    // The flat top shows dense leaves only (below the rim of the picture).
    UvMapping topUv = [](const glm::vec3& p, const glm::vec3&) { return glm::vec2(p.x, 0.05f + 0.7f * (p.z + 0.4f)); };
    addBox(mesh, "Hedge", {-hx, 0.0f, -hz}, {hx, top - 0.02f, hz}, topUv, BF_POS_Y);
    addBox(mesh, "HedgeCore", {-hx + 0.06f, 0.0f, -hz + 0.06f}, {hx - 0.06f, top - 0.06f, hz - 0.06f}, fixedUv({0.5f, 0.5f}),
           BF_ALL & ~BF_NEG_Y);
    // Crossed sprigs along the crest break its straight line.
    for (int i = 0; i < 6; ++i)
    {
        float x = -0.85f + static_cast<float>(i) * 0.34f;
        float s = 0.35f;
        addTwoSidedQuad(mesh, "Hedge", {x - s, top - 0.15f, 0.0f}, {x + s, top - 0.15f, 0.0f}, {x + s, top + 0.12f, 0.0f},
                        {x - s, top + 0.12f, 0.0f}, {0.1f * static_cast<float>(i), 0.78f, 0.1f * static_cast<float>(i) + 0.7f, 1.0f});
        addTwoSidedQuad(mesh, "Hedge", {x, top - 0.15f, -s * 0.8f}, {x, top - 0.15f, s * 0.8f}, {x, top + 0.12f, s * 0.8f},
                        {x, top + 0.12f, -s * 0.8f}, {0.3f + 0.1f * static_cast<float>(i), 0.78f, 0.9f + 0.1f * static_cast<float>(i), 1.0f});
    }
    addHullBox(model.mesh("hull"), {-hx, 0.0f, -hz}, {hx, top, hz});
    return model;
}

}  // namespace models
