#ifndef ASSETGEN_TEXTURES_H
#define ASSETGEN_TEXTURES_H

#include <array>
#include <string>

#include <glm/glm.hpp>

#include "Image.h"

class Font;

// The painters of the data set's pictures. Each returns a finished image;
// where they are written and under which names is the catalogue's business
// (AssetGen.cpp). Tiling textures wrap seamlessly at their edges.
namespace textures
{

struct Fonts
{
    const Font& regular;
    const Font& bold;
};

// A colour map and the normal map of the same relief.
struct Relief
{
    Image colour;
    Image normal;
};

// Roads: one lane of asphalt 3.5 m wide and 7 m long (u = 0 at the kerb
// side), the dashed centre line of the same length, kerb stone (2 m along)
// and pavement slabs (2.4 m square).
Image asphalt();
Image centreLine();
Image kerb();
Image paving();

// Terrain.
Image grass();
// Heights for the map: a flat town, hills around it, a ramp climbing north
// to a terrace. Grey 0 is the town's level.
Image heightMap(int size);

// Buildings. Brick and plaster cover 2 m x 2 m.
Relief brick();
Relief plaster(glm::vec3 tint, uint32_t seed);
Image roofTiles();  // red clay
Image roofTiles(glm::vec3 light, glm::vec3 dark, uint32_t seed);
Image houseWindow();
Image frontDoor();
Image shopWindow(bool bakery);
Image shopSign(const Fonts& fonts, const std::string& text, glm::vec4 board, glm::vec4 letters);
Image awning(glm::vec4 stripe, glm::vec4 ground);

// Street furniture.
Image glass(glm::vec3 tint, float alpha, uint32_t seed);
Image paintedMetal(glm::vec3 colour, uint32_t seed);
Image poster(const Fonts& fonts);
Image stopSign(const Fonts& fonts);
Image lampLens();
Image wood();
Image crate(const Fonts& fonts);
Image cone();
Image bollard();
Image stone();
Image water();
// Water pouring over a rim: bright streaks, mostly see-through.
Image veil();

// Plants (leaves and hedge carry alpha for cut-out drawing).
Image bark();
Image leaves();
Image hedge();

// The bus.
Image livery(const Fonts& fonts);
Image busDisplay(const Fonts& fonts);
Image busInterior(const Fonts& fonts);
Image seatFabric();
Image busFloor();
Image rubberTrim();
Image tyre(const Fonts& fonts);
Image rim();

// The six faces of the sky cube in the order right, left, up, down, front,
// back (the cube map's +x, -x, +y, -y, +z, -z), each oriented as OpenGL
// samples cube maps. As the sky shader shows them, right lies at the world's
// -x and left at +x: on the right and the left of the front, +z.
std::array<Image, 6> skyFaces(int size);
// The world direction that the texel (x, y) of face `face` shows.
glm::vec3 skyDirection(int face, float x, float y, int size);
// Where the sun stands: opposite the direction the map's directional light
// shines in.
glm::vec3 sunDirection();

Image logo(const Fonts& fonts);

}  // namespace textures

#endif
