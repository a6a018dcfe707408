#ifndef ASSETGEN_SHAPES_H
#define ASSETGEN_SHAPES_H

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Model3ds.h"

// Geometry helpers on top of MeshBuilder. Every helper emits faces that are
// counter-clockwise seen from outside the shape.

// Texture coordinates of a point on a face with the given outward normal.
using UvMapping = std::function<glm::vec2(const glm::vec3& position, const glm::vec3& normal)>;

// Projects along the face's main axis so that the texture reads upright and
// unmirrored on every vertical face seen from outside; `metresPerRepeat` is
// the size one texture covers.
UvMapping boxMapping(glm::vec2 metresPerRepeat, glm::vec2 offset = glm::vec2(0.0f));

// A quad (p0, p1, p2, p3) counter-clockwise seen from the front.
void addQuad(MeshBuilder& mesh, const std::string& material, const glm::vec3& p0,
             const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, glm::vec2 uv0,
             glm::vec2 uv1, glm::vec2 uv2, glm::vec2 uv3);
void addQuad(MeshBuilder& mesh, const std::string& material, const glm::vec3& p0,
             const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, const UvMapping& uv);
// A quad whose texture rectangle (u0, v0, u1, v1) spans it: u along p0->p1, v along p0->p3.
void addQuadRect(MeshBuilder& mesh, const std::string& material, const glm::vec3& p0,
                 const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, glm::vec4 rect);
// The same quad seen from both sides (leaf cards, glass panes); from behind
// the picture shows mirrored, as through real glass.
void addTwoSidedQuad(MeshBuilder& mesh, const std::string& material, const glm::vec3& p0,
                     const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, glm::vec4 rect);

// A quad whose winding is chosen so that it faces `normal`.
void addQuadFacing(MeshBuilder& mesh, const std::string& material, const glm::vec3& p0,
                   const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                   const glm::vec3& normal, const UvMapping& uv);
void addTriangleFacing(MeshBuilder& mesh, const std::string& material, const glm::vec3& p0,
                       const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& normal,
                       const UvMapping& uv);

// A rectangular hole in a facade, in the facade's own (across, up) metres,
// filled at `depth` behind the face with `fill` (whole texture rectangle
// `rect`); reveals line the hole's sides.
struct Opening
{
    Opening(float left, float bottom, float right, float top) : x0(left), y0(bottom), x1(right), y1(top) {}
    float x0, y0, x1, y1;
    std::string fill;  // empty: left open
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    float depth = 0.12f;
};

// A flat wall from `origin` spanning `width` along `right` and `height`
// along `up`, facing right x up, with openings. Returns nothing; all faces
// use `wallUv` except the fills.
void addFacade(MeshBuilder& mesh, const std::string& wallMaterial, const UvMapping& wallUv,
               const glm::vec3& origin, const glm::vec3& right, const glm::vec3& up, float width,
               float height, const std::vector<Opening>& openings, const std::string& revealMaterial);

enum BoxFaces : unsigned
{
    BF_POS_X = 1,
    BF_NEG_X = 2,
    BF_POS_Y = 4,
    BF_NEG_Y = 8,
    BF_POS_Z = 16,
    BF_NEG_Z = 32,
    BF_ALL = 63
};
void addBox(MeshBuilder& mesh, const std::string& material, const glm::vec3& min,
            const glm::vec3& max, const UvMapping& uv, unsigned faces = BF_ALL);
// A box whose every face shows the whole texture rectangle (u0, v0, u1, v1).
void addBoxRect(MeshBuilder& mesh, const std::string& material, const glm::vec3& min,
                const glm::vec3& max, glm::vec4 rect, unsigned faces = BF_ALL);

// A surface of revolution about +y: `profile` holds (radius, height) pairs
// from bottom to top; a radius of 0 closes the surface there. u runs once
// around (times `uRepeat`), v along the profile's length / `vMetres`.
void addLathe(MeshBuilder& mesh, const std::string& material, const std::vector<glm::vec2>& profile,
              int segments, float uRepeat, float vMetres, glm::vec2 uvOffset = glm::vec2(0.0f));
// The same with v given per profile point (for textures with bands).
void addLatheV(MeshBuilder& mesh, const std::string& material, const std::vector<glm::vec2>& profile,
               const std::vector<float>& v, int segments, float uRepeat, glm::vec2 uScaleOffset);

// A round tube along a path (open ends unless `caps`).
void addTube(MeshBuilder& mesh, const std::string& material, const std::vector<glm::vec3>& path,
             float radius, int segments, float vMetres, bool caps);

// A vertical prism over a convex polygon given counter-clockwise seen from
// above, in (x, z); optional top and bottom caps.
void addPrism(MeshBuilder& mesh, const std::string& material, const std::vector<glm::vec2>& polygon,
              float y0, float y1, const UvMapping& uv, bool top, bool bottom);

// Collision hulls: stacked closed rings, each counter-clockwise seen from
// above, bottom ring first; the ends are closed by fans.
void addHullRings(MeshBuilder& mesh, const std::vector<std::vector<glm::vec3>>& rings);
void addHullBox(MeshBuilder& mesh, const glm::vec3& min, const glm::vec3& max);
// A ring of `count` points on an ellipse (or a rounded rectangle when
// `squareness` > 0) at height y, counter-clockwise seen from above.
std::vector<glm::vec3> hullRing(glm::vec2 centre, glm::vec2 halfSize, float y, int count,
                                float squareness = 0.0f);

glm::mat4 translate(const glm::vec3& t);
glm::mat4 rotateY(float radians);
glm::mat4 rotateX(float radians);
glm::mat4 rotateZ(float radians);
glm::mat4 scale(const glm::vec3& s);

#endif
