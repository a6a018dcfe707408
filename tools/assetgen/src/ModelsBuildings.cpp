// The house, the shops and the bus shelter. Buildings stand on their
// origin with their street front towards +z.
#include <cmath>

#include "ModelCommon.h"
#include "Models.h"

namespace models
{

namespace
{

// A window opening of 1.2 m x 1.5 m with its sill and lintel, centred at
// `across` along a facade, its bottom at `bottom`.
Opening window(float across, float bottom)
{
    Opening o{across - 0.6f, bottom, across + 0.6f, bottom + 1.5f};
    o.fill = "Window";
    o.depth = 0.14f;
    return o;
}

// A white stone sill under a window opening of a facade.
void addSill(MeshBuilder& mesh, const glm::vec3& origin, const glm::vec3& right, const Opening& o,
             const std::string& material)
{
    glm::vec3 r = glm::normalize(right), n = glm::cross(r, glm::vec3(0, 1, 0));
    glm::vec3 a = origin + r * (o.x0 - 0.06f) + glm::vec3(0, o.y0 - 0.07f, 0) - n * 0.02f;
    glm::vec3 b = origin + r * (o.x1 + 0.06f) + glm::vec3(0, o.y0, 0) + n * 0.06f;
    addBox(mesh, material, glm::min(a, b), glm::max(a, b), boxMapping({1.0f, 1.0f}));
}

// A facade of four walls round the footprint [-hx, hx] x [-hz, hz], each
// with its openings (across measured left to right seen from outside).
struct Walls
{
    std::vector<Opening> front, back, left, right;
};

void addWalls(MeshBuilder& mesh, const std::string& material, const UvMapping& uv, float hx, float hz,
              float height, const Walls& walls, const std::string& sill)
{
    struct Side
    {
        glm::vec3 origin, right;
        float width;
        const std::vector<Opening>* openings;
    };
    Side sides[4] = {{{-hx, 0, hz}, {1, 0, 0}, 2 * hx, &walls.front},
                     {{hx, 0, -hz}, {-1, 0, 0}, 2 * hx, &walls.back},
                     {{-hx, 0, -hz}, {0, 0, 1}, 2 * hz, &walls.left},
                     {{hx, 0, hz}, {0, 0, -1}, 2 * hz, &walls.right}};
    for (const Side& s : sides)
    {
        addFacade(mesh, material, uv, s.origin, s.right, {0, 1, 0}, s.width, height, *s.openings, material);
        for (const Opening& o : *s.openings)
            if (o.fill == "Window")
                addSill(mesh, s.origin, s.right, o, sill);
    }
}

}  // namespace

ModelBuilder house(bool townhouse)
{
    // A brick house of two storeys, 9 m x 8 m, with a tiled gable roof
    // (ridge along x at 9.3 m), a chimney and a panelled front door; or the
    // town house: the same plan in three rendered storeys under a slate roof
    // (ridge at 12.3 m).
    ModelBuilder model;
    const std::string wall = townhouse ? "Plaster" : "Brick";
    if (townhouse)
        model.addMaterial(normalMapped("Plaster", "plaster.png", "plaster_normal.png"));
    else
        model.addMaterial(normalMapped("Brick", "brick.png", "brick_normal.png"));
    model.addMaterial(textured("Roof", "roof.png"));
    model.addMaterial(textured("Window", "window.png", 0.5f, 0.5f));
    model.addMaterial(textured("Door", "door.png", 0.2f, 0.2f));
    model.addMaterial(coloured("Trim", glm::vec3(0.90f, 0.89f, 0.85f)));
    model.addMaterial(collisionMaterial());
    MeshBuilder& mesh = model.mesh("house");
    const float storey = 3.0f, raise = townhouse ? storey : 0.0f;
    const float hx = 4.5f, hz = 4.0f, eaves = 6.2f + raise, ridge = 9.3f + raise;
    UvMapping wallUv = boxMapping({2.0f, 2.0f});

    Walls walls;
    Opening door{3.9f, 0.0f, 5.0f, 2.3f};
    door.fill = "Door";
    door.depth = 0.18f;
    walls.front = {window(1.6f, 0.9f), door, window(7.4f, 0.9f)};
    walls.back = {window(1.6f, 0.9f), window(4.5f, 0.9f), window(7.4f, 0.9f)};
    walls.left = {window(4.0f, 0.9f)};
    walls.right = {window(2.5f, 0.9f)};
    // The upper floors.
    for (float bottom = 3.9f; bottom < eaves - 2.0f; bottom += storey)
    {
        for (float across : {1.6f, 4.5f, 7.4f})
        {
            walls.front.push_back(window(across, bottom));
            walls.back.push_back(window(across, bottom));
        }
        walls.left.push_back(window(4.0f, bottom));
        walls.right.push_back(window(5.5f, bottom));
    }
    addWalls(mesh, wall, wallUv, hx, hz, eaves, walls, "Trim");

    // Gables up to the ridge.
    for (float side : {-1.0f, 1.0f})
    {
        glm::vec3 n(side, 0, 0);
        addTriangleFacing(mesh, wall, {side * hx, eaves, -hz}, {side * hx, eaves, hz}, {side * hx, ridge, 0.0f}, n, wallUv);
    }
    // Roof slopes with an overhang; u along the ridge, v up the slope.
    const float over = 0.45f, gableOver = 0.3f;
    float slope = std::atan2(ridge - eaves, hz);
    float dropY = over * std::sin(slope), dropZ = over * std::cos(slope);
    for (float side : {-1.0f, 1.0f})
    {
        glm::vec3 low0(-hx - gableOver, eaves - dropY, side * (hz + dropZ));
        glm::vec3 low1(hx + gableOver, eaves - dropY, side * (hz + dropZ));
        glm::vec3 top0(-hx - gableOver, ridge, 0.0f), top1(hx + gableOver, ridge, 0.0f);
        glm::vec3 up = glm::normalize(top0 - low0);
        glm::vec3 n(0.0f, std::cos(slope), side * std::sin(slope));
        UvMapping roofUv = [&](const glm::vec3& p, const glm::vec3&) {
            return glm::vec2(p.x / 2.0f, glm::dot(p - low0, up) / 2.0f);
        };
        glm::vec3 lift = n * 0.12f;
        addQuadFacing(mesh, "Roof", low0 + lift, low1 + lift, top1 + lift, top0 + lift, n, roofUv);
        // Underside of the roof (the soffit), and the fascia board at the eaves.
        addQuadFacing(mesh, "Trim", low0, low1, top1, top0, -n, fixedUv({0.5f, 0.5f}));
        addQuadFacing(mesh, "Trim", low0, low1, low1 + lift, low0 + lift, glm::vec3(0, -0.3f, side), fixedUv({0.5f, 0.5f}));
        // The verges: the roof's edges over the gables.
        for (float end : {-1.0f, 1.0f})
        {
            glm::vec3 a = end < 0 ? low0 : low1, b = end < 0 ? top0 : top1;
            addQuadFacing(mesh, "Trim", a, b, b + lift, a + lift, glm::vec3(end, 0, 0), fixedUv({0.5f, 0.5f}));
        }
    }
    // Ridge tiles close the gap between the two thick slopes.
    addBox(mesh, "Roof", {-hx - gableOver, ridge - 0.05f, -0.14f}, {hx + gableOver, ridge + 0.2f, 0.14f},
           [](const glm::vec3& p, const glm::vec3&) { return glm::vec2(p.x / 2.0f, 0.9f + p.z); });
    // The chimney rises through the back slope.
    addBox(mesh, wall, {1.8f, 7.0f + raise, -1.9f}, {2.6f, 10.1f + raise, -1.1f}, wallUv, BF_ALL & ~BF_NEG_Y & ~BF_POS_Y);
    addBox(mesh, "Trim", {1.72f, 10.1f + raise, -1.98f}, {2.68f, 10.25f + raise, -1.02f}, fixedUv({0.5f, 0.5f}));
    // A step and a canopy over the front door.
    addBox(mesh, "Trim", {-0.7f, 0.0f, hz}, {0.6f, 0.15f, hz + 0.45f}, fixedUv({0.5f, 0.5f}));
    addBox(mesh, "Trim", {-0.75f, 2.55f, hz}, {0.65f, 2.65f, hz + 0.7f}, fixedUv({0.5f, 0.5f}));

    addHullRings(model.mesh("hull"), {
        {{hx, 0, hz}, {hx, 0, -hz}, {-hx, 0, -hz}, {-hx, 0, hz}},
        {{hx, eaves, hz}, {hx, eaves, -hz}, {-hx, eaves, -hz}, {-hx, eaves, hz}},
        {{hx, ridge, 0.05f}, {hx, ridge, -0.05f}, {-hx, ridge, -0.05f}, {-hx, ridge, 0.05f}}});
    return model;
}

ModelBuilder shop(bool bakery)
{
    // A two-storey corner shop, 8 m wide and 10 m deep, flat roof behind a
    // parapet: a plastered upper floor, the shop front with its sign and an
    // awning on the ground floor.
    ModelBuilder model;
    model.addMaterial(normalMapped("Plaster", "plaster.png", "plaster_normal.png"));
    model.addMaterial(textured("Window", "window.png", 0.5f, 0.5f));
    model.addMaterial(textured("ShopWindow", "shopwindow.png", 0.6f, 0.6f));
    model.addMaterial(textured("Sign", "sign.png", 0.3f, 0.3f));
    model.addMaterial(textured("Awning", "awning.png", 0.05f, 0.05f));
    model.addMaterial(textured("Metal", "metal.png", 0.3f, 0.3f));
    model.addMaterial(collisionMaterial());
    MeshBuilder& mesh = model.mesh("shop");
    const float hx = 4.0f, hz = 5.0f, height = 7.4f;
    UvMapping plasterUv = boxMapping({2.0f, 2.0f});

    Walls walls;
    Opening shopFront{0.4f, 0.5f, 5.4f, 3.0f};
    shopFront.fill = "ShopWindow";
    shopFront.rect = {0.0f, 0.0f, 1.0f, 1.0f};
    shopFront.depth = 0.2f;
    Opening entrance{5.9f, 0.0f, 7.3f, 2.6f};
    entrance.fill = "ShopWindow";
    entrance.rect = {0.52f, 0.0f, 0.98f, 1.0f};  // a glazed door: one pane of the shop front
    entrance.depth = 0.3f;
    walls.front = {shopFront, entrance, window(1.6f, 4.1f), window(4.0f, 4.1f), window(6.4f, 4.1f)};
    walls.back = {window(2.0f, 1.0f), window(6.0f, 1.0f), window(2.0f, 4.1f), window(6.0f, 4.1f)};
    walls.left = {window(3.0f, 4.1f), window(7.0f, 4.1f)};
    walls.right = {window(3.0f, 1.0f), window(3.0f, 4.1f), window(7.0f, 4.1f)};
    addWalls(mesh, "Plaster", plasterUv, hx, hz, height, walls, "Metal");

    // Stall riser below the shop window, sign board, awning.
    UvMapping metalUv = boxMapping({1.0f, 1.0f});
    addBox(mesh, "Metal", {-hx + 0.4f, 0.0f, hz}, {-hx + 5.4f, 0.5f, hz + 0.05f}, metalUv);
    glm::vec3 s0(-hx + 0.3f, 3.3f, hz + 0.08f), s1(hx - 0.3f, 4.0f, hz + 0.08f);
    addBox(mesh, "Metal", s0 - glm::vec3(0.04f, 0.04f, 0.08f), s1 + glm::vec3(0.04f, 0.04f, -0.02f), metalUv,
           BF_ALL & ~BF_POS_Z & ~BF_NEG_Z);
    addQuadRect(mesh, "Sign", s0, {s1.x, s0.y, s0.z}, s1, {s0.x, s1.y, s0.z}, {0.0f, 0.0f, 1.0f, 1.0f});
    glm::vec3 a0(-hx + 0.3f, 3.15f, hz), a1(-hx + 5.5f, 3.15f, hz);
    glm::vec3 b0 = a0 + glm::vec3(0.0f, -0.6f, 1.5f), b1 = a1 + glm::vec3(0.0f, -0.6f, 1.5f);
    glm::vec3 up = glm::normalize(a0 - b0);
    glm::vec3 n = glm::normalize(glm::cross(glm::vec3(1, 0, 0), up));
    addQuadFacing(mesh, "Awning", b0, b1, a1, a0, n, [&](const glm::vec3& p, const glm::vec3&) {
        return glm::vec2((p.x - a0.x) / 1.3f, 0.125f + 0.875f * glm::dot(p - b0, up) / glm::length(a0 - b0));
    });
    addQuadFacing(mesh, "Awning", b0, b1, a1, a0, -n, fixedUv({0.2f, 0.5f}));
    // The valance hangs at the front edge, seen from both sides.
    glm::vec3 v0 = b0 - glm::vec3(0, 0.3f, 0), v1 = b1 - glm::vec3(0, 0.3f, 0);
    addTwoSidedQuad(mesh, "Awning", v0, v1, b1, b0, {0.0f, 0.0f, (b1.x - b0.x) / 1.3f, 0.125f});
    // The flat roof, its edge projecting a little as a coping.
    addBox(mesh, "Metal", {-hx - 0.05f, height, -hz - 0.05f}, {hx + 0.05f, height + 0.08f, hz + 0.05f}, metalUv);

    addHullBox(model.mesh("hull"), {-hx, 0.0f, -hz}, {hx, height + 0.08f, hz});
    return model;
}

ModelBuilder busStop()
{
    // A glass bus shelter 4 m wide facing +z, with a bench, an advertising
    // panel on its right end and the stop's sign on a post at its left.
    ModelBuilder model;
    model.addMaterial(textured("Metal", "metal.png", 0.3f, 0.3f));
    model.addMaterial(glassMaterial("Glass", "glass.png"));
    model.addMaterial(textured("Poster", "poster.png", 0.3f, 0.3f));
    model.addMaterial(textured("Wood", "wood.png", 0.15f, 0.2f));
    model.addMaterial(textured("Sign", "sign.png", 0.3f, 0.3f));
    model.addMaterial(collisionMaterial());
    MeshBuilder& mesh = model.mesh("shelter");
    UvMapping metalUv = boxMapping({1.0f, 1.0f});
    const float hx = 2.0f, back = -0.7f, front = 0.6f, height = 2.45f;
    for (float x : {-hx, hx})
        for (float z : {back, front})
            addBox(mesh, "Metal", {x - 0.04f, 0.0f, z - 0.04f}, {x + 0.04f, height, z + 0.04f}, metalUv);
    // Roof: a slab falling slightly to the back, with a fascia.
    size_t p = mesh.pointCount(), f = mesh.faceCount();
    addBox(mesh, "Metal", {-hx - 0.15f, 0.0f, back - 0.2f}, {hx + 0.15f, 0.10f, front + 0.35f}, metalUv);
    mesh.transform(p, f, translate({0.0f, height, 0.0f}) * rotateX(0.04f));
    // Back wall and left end of glass, in steel frames.
    auto pane = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        addTwoSidedQuad(mesh, "Glass", a, b, c, d, {0.0f, 0.0f, 1.0f, 1.0f});
    };
    pane({-hx + 0.04f, 0.15f, back}, {hx - 0.04f, 0.15f, back}, {hx - 0.04f, 2.25f, back}, {-hx + 0.04f, 2.25f, back});
    pane({-hx, 0.15f, front - 0.04f}, {-hx, 0.15f, back + 0.04f}, {-hx, 2.25f, back + 0.04f}, {-hx, 2.25f, front - 0.04f});
    for (float y : {0.12f, 2.25f})
    {
        addBox(mesh, "Metal", {-hx, y, back - 0.02f}, {hx, y + 0.04f, back + 0.02f}, metalUv);
        addBox(mesh, "Metal", {-hx - 0.02f, y, back}, {-hx + 0.02f, y + 0.04f, front}, metalUv);
    }
    // The advertising panel: a lit case with the poster on both faces.
    addBox(mesh, "Metal", {hx - 0.06f, 0.1f, back + 0.05f}, {hx + 0.06f, 2.3f, front - 0.05f}, metalUv);
    addQuadRect(mesh, "Poster", {hx + 0.061f, 0.2f, front - 0.12f}, {hx + 0.061f, 0.2f, back + 0.12f},
                {hx + 0.061f, 2.2f, back + 0.12f}, {hx + 0.061f, 2.2f, front - 0.12f}, {0, 0, 1, 1});
    addQuadRect(mesh, "Poster", {hx - 0.061f, 0.2f, back + 0.12f}, {hx - 0.061f, 0.2f, front - 0.12f},
                {hx - 0.061f, 2.2f, front - 0.12f}, {hx - 0.061f, 2.2f, back + 0.12f}, {0, 0, 1, 1});
    // Bench: slats on two brackets.
    for (float x : {-1.2f, 1.2f})
        addBox(mesh, "Metal", {x - 0.03f, 0.0f, back + 0.05f}, {x + 0.03f, 0.45f, back + 0.45f}, metalUv);
    UvMapping slatUv = [](const glm::vec3& q, const glm::vec3& n) {
        return glm::vec2(q.x / 2.0f, (std::abs(n.y) > 0.5f ? q.z : q.y) / 0.5f);
    };
    for (int i = 0; i < 3; ++i)
    {
        float z = back + 0.08f + static_cast<float>(i) * 0.13f;
        addBox(mesh, "Wood", {-1.6f, 0.45f, z}, {1.6f, 0.48f, z + 0.11f}, slatUv);
    }
    // The stop's post and its round sign, facing the street and the shelter.
    std::vector<glm::vec3> post{{-hx - 0.45f, 0.0f, front + 0.1f}, {-hx - 0.45f, 2.9f, front + 0.1f}};
    addTube(mesh, "Metal", post, 0.035f, 10, 1.0f, true);
    glm::vec3 centre(-hx - 0.45f, 2.55f, front + 0.15f);
    const int segments = 32;
    for (float side : {1.0f, -1.0f})
    {
        uint32_t c = mesh.vertex(centre + glm::vec3(0, 0, side * 0.012f), {0.5f, 0.5f});
        std::vector<uint32_t> rim;
        for (int i = 0; i <= segments; ++i)
        {
            float a = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * kPi;
            glm::vec2 d(std::cos(a), std::sin(a));
            glm::vec2 uv = side > 0 ? 0.5f + 0.5f * d : glm::vec2(0.02f, 0.02f);
            rim.push_back(mesh.vertex(centre + glm::vec3(d.x * 0.3f * side, d.y * 0.3f, side * 0.012f), uv));
        }
        for (int i = 0; i < segments; ++i)
            mesh.triangle(c, rim[static_cast<size_t>(i)], rim[static_cast<size_t>(i) + 1], "Sign");
    }
    addHullBox(model.mesh("hull"), {-hx - 0.15f, 0.0f, back - 0.2f}, {hx + 0.15f, height + 0.1f, front + 0.35f});
    return model;
}

}  // namespace models
