// The people who wait at the stops and ride the buses: low-poly figures in
// plain colours, standing on their origin and facing +z. Three builds (a man
// in a jacket and trousers, a woman in a knee-length coat, an older man in a
// long coat and a hat), each in two sets of clothes. They have no hull: the
// bus never pushes a passenger.
#include <cmath>

#include "ModelCommon.h"
#include "Models.h"

namespace models
{

namespace
{

struct Outfit
{
    glm::vec3 skin;
    glm::vec3 hair;
    glm::vec3 top;     // jacket or coat
    glm::vec3 legs;    // trousers, tights
    glm::vec3 shoes;
    glm::vec3 extra;   // scarf, bag or hat
};

// Two outfits for each build, in muted town colours.
const Outfit kOutfits[3][2] = {
    {{{0.86f, 0.68f, 0.55f}, {0.22f, 0.15f, 0.10f}, {0.18f, 0.28f, 0.48f}, {0.20f, 0.20f, 0.23f}, {0.10f, 0.08f, 0.07f},
      {0.55f, 0.12f, 0.10f}},
     {{0.55f, 0.38f, 0.26f}, {0.08f, 0.07f, 0.06f}, {0.40f, 0.42f, 0.30f}, {0.30f, 0.26f, 0.20f}, {0.32f, 0.20f, 0.12f},
      {0.85f, 0.75f, 0.30f}}},
    {{{0.92f, 0.76f, 0.64f}, {0.62f, 0.40f, 0.18f}, {0.62f, 0.14f, 0.16f}, {0.12f, 0.12f, 0.14f}, {0.15f, 0.10f, 0.08f},
      {0.20f, 0.20f, 0.20f}},
     {{0.70f, 0.50f, 0.36f}, {0.12f, 0.09f, 0.07f}, {0.25f, 0.45f, 0.42f}, {0.45f, 0.40f, 0.36f}, {0.40f, 0.30f, 0.22f},
      {0.70f, 0.55f, 0.30f}}},
    {{{0.88f, 0.72f, 0.60f}, {0.75f, 0.75f, 0.72f}, {0.35f, 0.33f, 0.30f}, {0.25f, 0.24f, 0.22f}, {0.12f, 0.10f, 0.08f},
      {0.28f, 0.22f, 0.16f}},
     {{0.80f, 0.62f, 0.48f}, {0.70f, 0.70f, 0.68f}, {0.18f, 0.22f, 0.30f}, {0.30f, 0.30f, 0.32f}, {0.20f, 0.14f, 0.10f},
      {0.45f, 0.10f, 0.12f}}}};

// How each build stands: its height and the shape of its clothes.
struct Build
{
    float height;     // to the top of the head
    float shoulders;  // half the width across them
    float hips;
    float hem;        // how far down the coat reaches (0: a jacket to the hips)
    bool hat;
};
const Build kBuilds[3] = {{1.78f, 0.22f, 0.17f, 0.0f, false}, {1.66f, 0.19f, 0.18f, 0.55f, false},
                          {1.72f, 0.21f, 0.18f, 0.35f, true}};

// A lathe squashed front to back (people are not round) and moved into place.
void addBody(MeshBuilder& mesh, const std::string& material, const std::vector<glm::vec2>& profile, float depth,
             const glm::vec3& at, int segments = 10)
{
    size_t p = mesh.pointCount(), f = mesh.faceCount();
    addLathe(mesh, material, profile, segments, 1.0f, 1.0f);
    mesh.transform(p, f, translate(at) * scale({1.0f, 1.0f, depth}));
}

}  // namespace

ModelBuilder person(int build, int outfit)
{
    const Build& b = kBuilds[build % 3];
    const Outfit& o = kOutfits[build % 3][outfit % 2];
    ModelBuilder model;
    model.addMaterial(coloured("Skin", o.skin, 0.1f, 0.08f));
    model.addMaterial(coloured("Hair", o.hair, 0.15f, 0.1f));
    model.addMaterial(coloured("Top", o.top, 0.05f, 0.05f));
    model.addMaterial(coloured("Legs", o.legs, 0.05f, 0.05f));
    model.addMaterial(coloured("Shoes", o.shoes, 0.3f, 0.2f));
    model.addMaterial(coloured("Extra", o.extra, 0.05f, 0.05f));
    MeshBuilder& mesh = model.mesh("person");

    const float h = b.height;
    const float hip = 0.52f * h;
    const float shoulder = 0.82f * h;
    const float neck = 0.85f * h;
    // Legs: two tapered columns from the ankles to the hips, on shoes.
    for (float side : {-1.0f, 1.0f})
    {
        const float x = side * 0.09f;
        addBody(mesh, "Legs", {{0.055f, 0.08f}, {0.06f, 0.30f * h}, {0.075f, hip - 0.02f}, {0.0f, hip}}, 1.0f,
                {x, 0.0f, 0.0f}, 8);
        addBox(mesh, "Shoes", {x - 0.055f, 0.0f, -0.09f}, {x + 0.055f, 0.08f, 0.16f}, boxMapping({1.0f, 1.0f}));
    }
    // The torso in its jacket or coat: from the hem (or the hips) to the
    // shoulders, rounded over them to the neck.
    const float bottom = b.hem > 0.0f ? hip - b.hem : hip - 0.06f;
    std::vector<glm::vec2> torso{{b.hips + (b.hem > 0.0f ? 0.05f : 0.0f), bottom},
                                 {b.hips + 0.01f, hip},
                                 {b.shoulders * 0.82f, 0.68f * h},
                                 {b.shoulders, shoulder - 0.04f},
                                 {b.shoulders * 0.7f, shoulder + 0.02f},
                                 {0.06f, neck},
                                 {0.0f, neck + 0.01f}};
    addBody(mesh, "Top", torso, 0.62f, {0.0f, 0.0f, 0.0f}, 12);
    // A scarf, a collar or a bag strap in the extra colour round the neck.
    addBody(mesh, "Extra", {{0.08f, neck - 0.05f}, {0.085f, neck + 0.01f}, {0.0f, neck + 0.02f}}, 0.9f,
            {0.0f, 0.0f, 0.0f}, 10);
    // Arms hanging a little forward, hands at the ends.
    for (float side : {-1.0f, 1.0f})
    {
        const float x = side * (b.shoulders - 0.02f);
        std::vector<glm::vec3> arm{{x, shoulder - 0.05f, 0.0f},
                                   {x + side * 0.04f, 0.66f * h, 0.02f},
                                   {x + side * 0.05f, hip + 0.02f, 0.05f}};
        addTube(mesh, "Top", arm, 0.045f, 8, 1.0f, true);
        addBody(mesh, "Skin", {{0.035f, 0.0f}, {0.04f, 0.05f}, {0.0f, 0.10f}}, 0.8f,
                {x + side * 0.05f, hip - 0.08f, 0.05f}, 8);
    }
    // The head on its neck, hair over the back and top.
    const float headBottom = neck + 0.01f;
    const float head = h - headBottom;
    addBody(mesh, "Skin", {{0.045f, headBottom - 0.02f}, {0.05f, headBottom + 0.03f}, {0.0f, headBottom + 0.04f}},
            1.0f, {0.0f, 0.0f, 0.0f}, 8);
    std::vector<glm::vec2> skull;
    for (int i = 0; i <= 6; ++i)
    {
        const float a = static_cast<float>(i) / 6.0f * kPi;
        skull.emplace_back(0.095f * std::sin(a) + (i == 0 || i == 6 ? 0.0f : 0.0f),
                           headBottom + 0.03f + 0.5f * (head - 0.03f) * (1.0f - std::cos(a)));
    }
    skull.front().x = 0.0f;
    skull.back().x = 0.0f;
    addBody(mesh, "Skin", skull, 1.1f, {0.0f, 0.0f, 0.0f}, 10);
    if (b.hat)
    {
        // A flat cap with a brim.
        addBody(mesh, "Extra", {{0.0f, h - 0.05f}, {0.13f, h - 0.05f}, {0.12f, h - 0.03f}, {0.10f, h}, {0.0f, h + 0.01f}},
                1.1f, {0.0f, 0.0f, 0.01f}, 12);
    }
    else
    {
        // Hair: a cap over the crown and the back of the head.
        std::vector<glm::vec2> hair;
        for (int i = 0; i <= 4; ++i)
        {
            const float a = static_cast<float>(i) / 4.0f * 0.5f * kPi;
            hair.emplace_back(0.102f * std::cos(a), h - 0.5f * head + 0.5f * head * std::sin(a) + 0.01f);
        }
        hair.back().x = 0.0f;
        addBody(mesh, "Hair", hair, 1.12f, {0.0f, 0.0f, -0.012f}, 10);
    }
    return model;
}

}  // namespace models
