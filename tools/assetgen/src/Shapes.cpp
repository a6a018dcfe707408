/*
 * Turns descriptions of shapes (corners, boxes, profiles, paths, polygons, rings) into vertices
 * and faces in the caller's MeshBuilder, and supplies a few transform matrices. Flat shapes go
 * through the quad helpers, which end in the addQuad that takes four explicit texture coordinates;
 * lathes, tubes, prism caps and hulls register their own vertices and index them directly. Winding
 * carries the outward direction throughout, so the order of corners, profile points and rings
 * matters. Texture coordinates come from a UvMapping callback, a fixed rectangle or the distance
 * along the shape. Nothing is kept between calls except what the mesh holds.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace
{

const float kTwoPi = 6.2831853f;

struct BoxFace
{
    unsigned flag;
    glm::vec3 normal;
    glm::vec3 right;
    glm::vec3 up;
};

// right x up = normal, so (-right-up, +right-up, +right+up, -right+up) is
// counter-clockwise seen from outside.
const BoxFace kBoxFaces[6] = {
    {BF_POS_X, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {BF_NEG_X, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {BF_POS_Y, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {BF_NEG_Y, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {BF_POS_Z, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {BF_NEG_Z, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

// Multiplying by half component by component scales each axis vector to the box and keeps its
// sign. For min (0,0,0), max (2,4,6) and the +x face, c is (2,2,3), r is (0,0,-3) and u is
// (0,2,0), so the corners run (2,0,6), (2,0,0), (2,4,0), (2,4,6).
void boxFaceCorners(const glm::vec3& min, const glm::vec3& max, const BoxFace& face, glm::vec3* corners)
{
    glm::vec3 centre = (min + max) * 0.5f;
    glm::vec3 half = (max - min) * 0.5f;
    glm::vec3 c = centre + face.normal * half;
    glm::vec3 r = face.right * half;
    glm::vec3 u = face.up * half;
    corners[0] = c - r - u;
    corners[1] = c + r - u;
    corners[2] = c + r + u;
    corners[3] = c - r + u;
}

}  // namespace

// The lambda captures both arguments by value, so the mapping can outlive this call. Neither
// component of metresPerRepeat may be zero, as it is a divisor.
UvMapping boxMapping(glm::vec2 metresPerRepeat, glm::vec2 offset)
{
    return [=](const glm::vec3& p, const glm::vec3& n) {
        glm::vec3 a = glm::abs(n);
        glm::vec2 uv;
        // The comparison is strict, so a face sloping at exactly 45 degrees is mapped as a wall,
        // not as a floor. The sign flips in each branch keep u running to the right as seen from
        // outside.
        if (a.y > a.x && a.y > a.z)
            uv = glm::vec2(p.x, n.y > 0.0f ? -p.z : p.z);
        else if (a.x >= a.z)
            uv = glm::vec2(n.x > 0.0f ? -p.z : p.z, p.y);
        else
            uv = glm::vec2(n.z > 0.0f ? p.x : -p.x, p.y);
        // With 2 metres per repeat and an offset of 0.25, a point at 3 metres gets 3 / 2 + 0.25 =
        // 1.75.
        return uv / metresPerRepeat + offset;
    };
}

void addQuad(MeshBuilder& mesh, const std::string& material, const glm::vec3& p0,
             const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, glm::vec2 uv0,
             glm::vec2 uv1, glm::vec2 uv2, glm::vec2 uv3)
{
    uint32_t a = mesh.vertex(p0, uv0);
    uint32_t b = mesh.vertex(p1, uv1);
    uint32_t c = mesh.vertex(p2, uv2);
    uint32_t d = mesh.vertex(p3, uv3);
    mesh.quad(a, b, c, d, material);
}

void addQuad(MeshBuilder& mesh, const std::string& material, const glm::vec3& p0,
             const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, const UvMapping& uv)
{
    // The normal is needed only to choose the mapping. If p0, p1 and p2 lie on a line, as when two
    // corners coincide to make a triangle, the other half of the quad supplies it. One half must
    // have area, because normalising a zero vector gives NaN coordinates.
    glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
    if (glm::dot(n, n) < 1e-12f)
        n = glm::cross(p2 - p0, p3 - p0);
    n = glm::normalize(n);
    addQuad(mesh, material, p0, p1, p2, p3, uv(p0, n), uv(p1, n), uv(p2, n), uv(p3, n));
}

void addQuadRect(MeshBuilder& mesh, const std::string& material, const glm::vec3& p0,
                 const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, glm::vec4 rect)
{
    addQuad(mesh, material, p0, p1, p2, p3, {rect.x, rect.y}, {rect.z, rect.y}, {rect.z, rect.w},
            {rect.x, rect.w});
}

void addTwoSidedQuad(MeshBuilder& mesh, const std::string& material, const glm::vec3& p0,
                     const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, glm::vec4 rect)
{
    addQuadRect(mesh, material, p0, p1, p2, p3, rect);
    // Swapping the corners in pairs reverses the winding, and the coordinates are swapped with
    // them, so each corner keeps the texture point it has on the front.
    addQuad(mesh, material, p1, p0, p3, p2, {rect.z, rect.y}, {rect.x, rect.y}, {rect.x, rect.w},
            {rect.z, rect.w});
}

void addQuadFacing(MeshBuilder& mesh, const std::string& material, const glm::vec3& p0,
                   const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                   const glm::vec3& normal, const UvMapping& uv)
{
    // The sum covers both halves of the quad, so a collapsed half or a slight bend does not upset
    // the choice. Only its sign is used; a quad without area gives zero and keeps the order given.
    glm::vec3 n = glm::cross(p1 - p0, p2 - p0) + glm::cross(p2 - p0, p3 - p0);
    // The mapping receives this direction instead of the quad's own normal, so neighbouring quads
    // given the same normal are projected alike. It must not be zero.
    glm::vec3 facing = glm::normalize(normal);
    if (glm::dot(n, facing) >= 0.0f)
        addQuad(mesh, material, p0, p1, p2, p3, uv(p0, facing), uv(p1, facing), uv(p2, facing), uv(p3, facing));
    else
        addQuad(mesh, material, p3, p2, p1, p0, uv(p3, facing), uv(p2, facing), uv(p1, facing), uv(p0, facing));
}

void addTriangleFacing(MeshBuilder& mesh, const std::string& material, const glm::vec3& p0,
                       const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& normal,
                       const UvMapping& uv)
{
    glm::vec3 facing = glm::normalize(normal);
    // The vertices are added in the caller's order whichever way the triangle turns out to face;
    // only the index order below changes.
    uint32_t a = mesh.vertex(p0, uv(p0, facing));
    uint32_t b = mesh.vertex(p1, uv(p1, facing));
    uint32_t c = mesh.vertex(p2, uv(p2, facing));
    if (glm::dot(glm::cross(p1 - p0, p2 - p0), facing) >= 0.0f)
        mesh.triangle(a, b, c, material);
    else
        mesh.triangle(a, c, b, material);
}

void addFacade(MeshBuilder& mesh, const std::string& wallMaterial, const UvMapping& wallUv,
               const glm::vec3& origin, const glm::vec3& right, const glm::vec3& up, float width,
               float height, const std::vector<Opening>& openings, const std::string& revealMaterial)
{
    // Unit axes make width, height and the openings true lengths however long the given vectors
    // are. The two should be perpendicular, or the cells become skewed and n is no longer of unit
    // length.
    glm::vec3 r = glm::normalize(right), u = glm::normalize(up);
    glm::vec3 n = glm::cross(r, u);
    // Maps (across, up, depth behind the face) to a point in space; a positive d goes into the
    // wall, against n.
    auto at = [&](float a, float b, float d) { return origin + r * a + u * b - n * d; };

    // The wall is cut along every opening edge into a grid; cells inside an
    // opening are left out.
    std::vector<float> xs{0.0f, width}, ys{0.0f, height};
    // Openings must stay within the wall, because cuts are not clipped and one beyond width would
    // extend the grid. A 4 by 3 wall with an opening from (1,1) to (2,2) gets xs 0, 1, 2, 4 and ys
    // 0, 1, 2, 3: nine cells, of which eight are drawn.
    for (const Opening& o : openings)
    {
        xs.insert(xs.end(), {o.x0, o.x1});
        ys.insert(ys.end(), {o.y0, o.y1});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    // unique removes only adjacent equals, so the sort must come first. Without this, a door
    // starting at height 0 or two openings sharing an edge would produce cells of no width or
    // height.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    for (size_t i = 0; i + 1 < xs.size(); ++i)
    {
        for (size_t j = 0; j + 1 < ys.size(); ++j)
        {
            // Every opening edge is also a cut, so a cell lies wholly inside or wholly outside
            // each opening and testing its centre is enough.
            float cx = 0.5f * (xs[i] + xs[i + 1]), cy = 0.5f * (ys[j] + ys[j + 1]);
            bool hole = false;
            for (const Opening& o : openings)
                hole = hole || (cx > o.x0 && cx < o.x1 && cy > o.y0 && cy < o.y1);
            if (!hole)
                addQuadFacing(mesh, wallMaterial, at(xs[i], ys[j], 0), at(xs[i + 1], ys[j], 0),
                              at(xs[i + 1], ys[j + 1], 0), at(xs[i], ys[j + 1], 0), n, wallUv);
        }
    }
    for (const Opening& o : openings)
    {
        float d = o.depth;
        // The four reveals face into the hole: r for the left side, -r for the right, u for the
        // sill and -u for the top. addQuadFacing settles the winding, so their corners need no
        // particular order.
        addQuadFacing(mesh, revealMaterial, at(o.x0, o.y0, 0), at(o.x0, o.y0, d), at(o.x0, o.y1, d), at(o.x0, o.y1, 0), r, wallUv);
        addQuadFacing(mesh, revealMaterial, at(o.x1, o.y0, 0), at(o.x1, o.y0, d), at(o.x1, o.y1, d), at(o.x1, o.y1, 0), -r, wallUv);
        addQuadFacing(mesh, revealMaterial, at(o.x0, o.y0, 0), at(o.x1, o.y0, 0), at(o.x1, o.y0, d), at(o.x0, o.y0, d), u, wallUv);
        addQuadFacing(mesh, revealMaterial, at(o.x0, o.y1, 0), at(o.x1, o.y1, 0), at(o.x1, o.y1, d), at(o.x0, o.y1, d), -u, wallUv);
        // The fill sits at the back edge of the reveals and faces the same way as the wall.
        if (!o.fill.empty())
            addQuadRect(mesh, o.fill, at(o.x0, o.y0, d), at(o.x1, o.y0, d), at(o.x1, o.y1, d), at(o.x0, o.y1, d), o.rect);
    }
}

void addBox(MeshBuilder& mesh, const std::string& material, const glm::vec3& min,
            const glm::vec3& max, const UvMapping& uv, unsigned faces)
{
    for (const BoxFace& face : kBoxFaces)
    {
        // Faces are selected by bit, so a box without its underside is BF_ALL & ~BF_NEG_Y, which
        // is 63 - 8 = 55.
        if ((faces & face.flag) == 0)
            continue;
        glm::vec3 c[4];
        boxFaceCorners(min, max, face, c);
        // The table's normal is used, not one computed from the corners, so a box of zero
        // thickness still gets valid coordinates.
        addQuad(mesh, material, c[0], c[1], c[2], c[3], uv(c[0], face.normal), uv(c[1], face.normal),
                uv(c[2], face.normal), uv(c[3], face.normal));
    }
}

void addBoxRect(MeshBuilder& mesh, const std::string& material, const glm::vec3& min,
                const glm::vec3& max, glm::vec4 rect, unsigned faces)
{
    for (const BoxFace& face : kBoxFaces)
    {
        if ((faces & face.flag) == 0)
            continue;
        glm::vec3 c[4];
        boxFaceCorners(min, max, face, c);
        addQuadRect(mesh, material, c[0], c[1], c[2], c[3], rect);
    }
}

// Needs at least one segment, since the angle is divided by that count, and at least one v for
// each profile point.
void addLatheV(MeshBuilder& mesh, const std::string& material, const std::vector<glm::vec2>& profile,
               const std::vector<float>& v, int segments, float uRepeat, glm::vec2 uScaleOffset)
{
    const float eps = 1e-6f;
    size_t rows = profile.size();
    // One column more than there are segments: the last repeats the first one's positions with u
    // at the far end of its range. Sharing the first column would squeeze the whole texture
    // backwards into the last segment.
    std::vector<uint32_t> index(static_cast<size_t>(segments + 1) * rows);
    for (int i = 0; i <= segments; ++i)
    {
        float t = static_cast<float>(i) / static_cast<float>(segments);
        float angle = t * kTwoPi;
        for (size_t j = 0; j < rows; ++j)
        {
            glm::vec2 rp = profile[j];
            // The minus on z makes the angle run counter-clockwise seen from above, which together
            // with a bottom-to-top profile turns the faces outward.
            glm::vec3 p(rp.x * std::cos(angle), rp.y, -rp.x * std::sin(angle));
            float u = t * uRepeat * uScaleOffset.x + uScaleOffset.y;
            index[static_cast<size_t>(i) * rows + j] = mesh.vertex(p, glm::vec2(u, v[j]));
        }
    }
    for (int i = 0; i < segments; ++i)
    {
        for (size_t j = 0; j + 1 < rows; ++j)
        {
            uint32_t a = index[static_cast<size_t>(i) * rows + j];
            uint32_t b = index[static_cast<size_t>(i + 1) * rows + j];
            uint32_t c = index[static_cast<size_t>(i + 1) * rows + j + 1];
            uint32_t d = index[static_cast<size_t>(i) * rows + j + 1];
            // At a pole all columns meet in one point, so a quad there would have two coinciding
            // corners. The triangle leaves out one of them, and a stretch with both ends on the
            // axis has no surface at all.
            bool bottomPole = profile[j].x < eps;
            bool topPole = profile[j + 1].x < eps;
            if (bottomPole && topPole)
                continue;
            if (bottomPole)
                mesh.triangle(a, c, d, material);
            else if (topPole)
                mesh.triangle(a, b, c, material);
            else
                mesh.quad(a, b, c, d, material);
        }
    }
}

void addLathe(MeshBuilder& mesh, const std::string& material, const std::vector<glm::vec2>& profile,
              int segments, float uRepeat, float vMetres, glm::vec2 uvOffset)
{
    std::vector<float> v(profile.size(), uvOffset.y);
    float length = 0.0f;
    for (size_t j = 1; j < profile.size(); ++j)
    {
        // v follows the length of the profile, not its height, so flat rims are textured too. For
        // (1,0), (1,2), (0,2) with vMetres 2 and no offset, v is 0, 1, 1.5.
        length += glm::length(profile[j] - profile[j - 1]);
        v[j] = uvOffset.y + length / vMetres;
    }
    addLatheV(mesh, material, profile, v, segments, uRepeat, glm::vec2(1.0f, uvOffset.x));
}

void addTube(MeshBuilder& mesh, const std::string& material, const std::vector<glm::vec3>& path,
             float radius, int segments, float vMetres, bool caps)
{
    if (path.size() < 2)
        return;
    size_t n = path.size();
    std::vector<glm::vec3> tangents(n);
    for (size_t k = 0; k < n; ++k)
    {
        // An inner point takes the direction between its two neighbours, so its ring halves the
        // bend; the ends use their single segment. The two points must differ, or the tangent
        // cannot be normalised.
        glm::vec3 a = path[k == 0 ? 0 : k - 1];
        glm::vec3 b = path[k + 1 < n ? k + 1 : n - 1];
        tangents[k] = glm::normalize(b - a);
    }
    // Frames carried along the path so the rings do not twist.
    glm::vec3 reference = std::abs(tangents[0].y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    // The double cross product leaves the part of the reference perpendicular to the tangent. A
    // reference parallel to the tangent would give zero, hence the switch to x for steep starts.
    glm::vec3 normal = glm::normalize(glm::cross(glm::cross(tangents[0], reference), tangents[0]));
    std::vector<std::vector<uint32_t>> rings(n);
    std::vector<glm::vec3> centres;
    float travelled = 0.0f;
    for (size_t k = 0; k < n; ++k)
    {
        if (k > 0)
        {
            travelled += glm::length(path[k] - path[k - 1]);
            // Removing the part along the new tangent turns the previous normal by as little as
            // needed. This fails if the path turns straight onto that normal, where nothing would
            // remain.
            normal = glm::normalize(normal - glm::dot(normal, tangents[k]) * tangents[k]);
        }
        glm::vec3 binormal = glm::cross(tangents[k], normal);
        for (int i = 0; i <= segments; ++i)
        {
            float t = static_cast<float>(i) / static_cast<float>(segments);
            float a = t * kTwoPi;
            glm::vec3 p = path[k] + radius * (std::cos(a) * normal + std::sin(a) * binormal);
            rings[k].push_back(mesh.vertex(p, glm::vec2(t, travelled / vMetres)));
        }
    }
    for (size_t k = 0; k + 1 < n; ++k)
        for (int i = 0; i < segments; ++i)
            mesh.quad(rings[k][i], rings[k][i + 1], rings[k + 1][i + 1], rings[k + 1][i], material);
    if (caps)
    {
        for (int end = 0; end < 2; ++end)
        {
            size_t k = end == 0 ? 0 : n - 1;
            // The centre takes the v of its own rim: 0 at the start, the full travelled length at
            // the end.
            uint32_t centre = mesh.vertex(path[k], glm::vec2(0.5f, travelled / vMetres * static_cast<float>(end)));
            for (int i = 0; i < segments; ++i)
            {
                // Ring points run counter-clockwise about the tangent, so this order faces forward
                // along the path; the start cap is reversed to face back.
                if (end == 1)
                    mesh.triangle(centre, rings[k][i], rings[k][i + 1], material);
                else
                    mesh.triangle(centre, rings[k][i + 1], rings[k][i], material);
            }
        }
    }
}

// With x to the right, z points down the page when seen from above, so a valid square is (1,1),
// (1,-1), (-1,-1), (-1,1). The first point must not be repeated at the end: the last edge is
// closed by the modulo, and a zero-length edge has no normal.
void addPrism(MeshBuilder& mesh, const std::string& material, const std::vector<glm::vec2>& polygon,
              float y0, float y1, const UvMapping& uv, bool top, bool bottom)
{
    size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
    {
        glm::vec2 a = polygon[i], b = polygon[(i + 1) % n];
        addQuad(mesh, material, {a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}, uv);
    }
    for (int cap = 0; cap < 2; ++cap)
    {
        if ((cap == 0 && !top) || (cap == 1 && !bottom))
            continue;
        float y = cap == 0 ? y1 : y0;
        glm::vec3 normal(0.0f, cap == 0 ? 1.0f : -1.0f, 0.0f);
        std::vector<uint32_t> ids;
        for (const glm::vec2& p : polygon)
        {
            glm::vec3 q(p.x, y, p.y);
            ids.push_back(mesh.vertex(q, uv(q, normal)));
        }
        // A fan from the first point, giving n - 2 triangles; it covers the outline correctly only
        // because the polygon is convex.
        for (size_t i = 1; i + 1 < n; ++i)
        {
            if (cap == 0)
                mesh.triangle(ids[0], ids[i], ids[i + 1], material);
            else
                mesh.triangle(ids[0], ids[i + 1], ids[i], material);
        }
    }
}

// Needs at least one ring, and all rings must have the same number of points, as each is joined to
// the next index by index. The end rings must be convex for their fans.
void addHullRings(MeshBuilder& mesh, const std::vector<std::vector<glm::vec3>>& rings)
{
    std::vector<std::vector<uint32_t>> ids;
    for (const auto& ring : rings)
    {
        ids.emplace_back();
        for (const glm::vec3& p : ring)
            ids.back().push_back(mesh.vertex(p, glm::vec2(0.0f)));
    }
    for (size_t k = 0; k + 1 < ids.size(); ++k)
    {
        size_t n = ids[k].size();
        for (size_t i = 0; i < n; ++i)
            mesh.quad(ids[k][i], ids[k][(i + 1) % n], ids[k + 1][(i + 1) % n], ids[k + 1][i],
                      kCollisionMaterial);
    }
    const auto& bottom = ids.front();
    const auto& top = ids.back();
    // Reversed against the top fan so that the bottom faces down.
    for (size_t i = 1; i + 1 < bottom.size(); ++i)
        mesh.triangle(bottom[0], bottom[i + 1], bottom[i], kCollisionMaterial);
    for (size_t i = 1; i + 1 < top.size(); ++i)
        mesh.triangle(top[0], top[i], top[i + 1], kCollisionMaterial);
}

std::vector<glm::vec3> hullRing(glm::vec2 centre, glm::vec2 halfSize, float y, int count,
                                float squareness)
{
    std::vector<glm::vec3> ring;
    // The ring follows |x|^e + |y|^e = 1, with e running from 2 (an ellipse) to 10 at squareness
    // 1. For four points the first lies at 45 degrees: e = 2 puts it at 0.707 of each half size, e
    // = 10 at about 0.933, close to the corner.
    float exponent = 2.0f + squareness * 8.0f;
    for (int i = 0; i < count; ++i)
    {
        // Half a step of offset puts points on the corners of a square-ish ring.
        float a = (static_cast<float>(i) + 0.5f) / static_cast<float>(count) * kTwoPi;
        float c = std::cos(a), s = std::sin(a);
        float r = std::pow(std::pow(std::abs(c), exponent) + std::pow(std::abs(s), exponent),
                           -1.0f / exponent);
        ring.emplace_back(centre.x + halfSize.x * c * r, y, centre.y - halfSize.y * s * r);
    }
    return ring;
}

void addHullBox(MeshBuilder& mesh, const glm::vec3& min, const glm::vec3& max)
{
    // Starts at (max x, max z) and goes counter-clockwise seen from above, as addHullRings
    // requires.
    auto ring = [&](float y) {
        return std::vector<glm::vec3>{{max.x, y, max.z}, {max.x, y, min.z}, {min.x, y, min.z}, {min.x, y, max.z}};
    };
    addHullRings(mesh, {ring(min.y), ring(max.y)});
}

// Like the helpers below, this starts from the identity, so transforms are combined by
// multiplication and the rightmost applies first: translate(t) * rotateY(a) turns, then moves.
glm::mat4 translate(const glm::vec3& t)
{
    return glm::translate(glm::mat4(1.0f), t);
}

// A positive angle takes +x towards -z, the same sense as the lathe's angle.
glm::mat4 rotateY(float radians)
{
    return glm::rotate(glm::mat4(1.0f), radians, glm::vec3(0, 1, 0));
}

// A positive angle takes +y towards +z.
glm::mat4 rotateX(float radians)
{
    return glm::rotate(glm::mat4(1.0f), radians, glm::vec3(1, 0, 0));
}

// A positive angle takes +x towards +y.
glm::mat4 rotateZ(float radians)
{
    return glm::rotate(glm::mat4(1.0f), radians, glm::vec3(0, 0, 1));
}

// An odd number of negative factors mirrors the shape and so reverses the winding of its faces.
glm::mat4 scale(const glm::vec3& s)
{
    return glm::scale(glm::mat4(1.0f), s);
}
