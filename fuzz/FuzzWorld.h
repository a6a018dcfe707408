#ifndef LINDORA_FUZZ_FUZZWORLD_H
#define LINDORA_FUZZ_FUZZWORLD_H

#include <string>

#include "application/GameWorld.h"

class PhysicsManager;
class SceneManager;
class SoundManager;

// What the fuzzers of the scene, object, profile, bus and font loaders share:
// those loaders build models and textures, so they need an OpenGL context,
// the files their input can name, and a watch on everything outside the data
// folder.
namespace fuzz
{

// Opens a hidden OpenGL 3.3 core context for the whole run, and keeps one
// sound manager on OpenAL's null device alive so that the device is opened
// once rather than per input. Without a display: one line on standard error
// and exit status 1.
void openWorld(const char* program);

// A small model of the data format: a box of material "Paint" (textured
// with "paint.bmp") and, unless `collision` is false, a box of faces of
// material "Collision", with its material file beside it ("<stem>_mat.xml")
// and the texture.
void writeModel(const std::string& path, bool collision = true);
// A 2 x 2 24-bit BMP.
void writeTexture(const std::string& path);
// An uncompressed 8-bit grey BMP, every texel `grey`.
void writeGreyBmp(const std::string& path, unsigned width, unsigned height, unsigned char grey);
// A mono 16-bit PCM wave file of `samples` samples.
void writeWav(const std::string& path, unsigned samples);

// Files outside the data folder that a name could reach if a path check
// failed: "<temp>/outside/" and, beside "data", "<temp>/", each holding a
// copy of every kind of file the loaders read. `link` (relative to the data
// folder) becomes a symbolic link to "<temp>/outside". Call once, before
// watchOutside.
void plantOutsideFiles();
void linkOutside(const std::string& link);
// From now on every open, read, write or creation outside the data folder
// is noticed (inotify on "<temp>" and "<temp>/outside").
void watchOutside();
// Fails when anything outside the data folder was opened or changed since
// the last call.
void requireNothingOutsideTouched();

// The managers of one input, made by the program's own start-up step and
// released by its shutdown steps, so that a leak or a use after free of anything the
// input built shows at once. The destructor also checks that no render
// object or light outlives the scene, then empties the graphics manager and
// the resource cache, so that every input starts from the same state.
class World
{
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    PhysicsManager* physics = nullptr;
    SoundManager* sound = nullptr;
    SceneManager* scene = nullptr;

    // One physics step, after which every scene object must have a finite
    // position (a NaN mass or size would spread to the bodies' poses).
    void stepAndCheck();
    // Every model a scene object shows: indices inside the vertex list,
    // meshes inside the index list, finite positions, texture coordinates,
    // normals and collision points.
    void requireSoundModels() const;

private:
    GameWorld _world;
};

}  // namespace fuzz

#endif
