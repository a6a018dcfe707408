/*
 * Sets up the surroundings in which the loaders are fuzzed and checks what each input leaves
 * behind. A process opens one graphics context and one lasting sound manager, plants files outside
 * the data folder and then watches them through an inotify descriptor; planting must come first,
 * or its own writes would be reported. Each input then gets a World, which creates the managers,
 * offers checks on models and positions, and tests for leftovers as it is destroyed. Broken
 * expectations go to fail, which aborts. The sample images, sounds and models are generated here,
 * so no asset files are needed.
 */
#include "FuzzWorld.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#include "FuzzSupport.h"
#include "Graphics/TestImages.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RModel.h"
#include "Graphics/RenderObject.h"
#include "application/GameWorld.h"
#include "HiddenContext.h"
#include "physics/PhysicsManager.h"
#include "scene/SceneManager.h"
#include "sound/SoundManager.h"

namespace fs = std::filesystem;

namespace
{

// Stays -1 until watchOutside opens it, so that call has to precede requireNothingOutsideTouched
// for events to be seen.
int watchFd = -1;
// Never dropped: reachable from here, so not a leak.
SoundManager* keeper = nullptr;

using testimages::greyBmp;
using testimages::put16;
using testimages::put32;

// A 2 x 2 24-bit BMP of two colours.
std::string textureBmp()
{
    std::string s = "BM";
    // The file size is 14 bytes of file header, 40 of image header and 16 of pixels, 70 in all; 54
    // is also the pixel offset written below.
    put32(s, 54 + 16);
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, 2);
    put32(s, 2);
    put16(s, 1);
    put16(s, 24);
    put32(s, 0);
    put32(s, 16);
    put32(s, 2835);
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    // Two 3-byte pixels take 6 bytes, and BMP rows are padded to a multiple of 4, hence the 2 zero
    // bytes and 8 bytes a row.
    for (int row = 0; row < 2; ++row)
        s += std::string("\x20\x80\xE0\xE0\x80\x20", 6) + std::string(2, '\0');
    return s;
}

std::string wav(unsigned samples)
{
    std::string s = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 64 samples give 36 + 128 = 164 in a file of
    // 172 bytes.
    put32(s, 36 + samples * 2);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, 1);
    // These fields must agree: 8000 samples a second times 2 bytes a sample is the 16000 bytes a
    // second that follows.
    put32(s, 8000);
    put32(s, 16000);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, samples * 2);
    // A square wave of 16 samples a period, 500 Hz at this rate, swinging between 8192 and -8192
    // as signed 16-bit values.
    for (unsigned i = 0; i < samples; ++i)
        put16(s, (i % 16 < 8) ? 0x2000 : 0xE000);
    return s;
}

// The material names must match those writeLib3dsModel gives its faces, and paint.bmp is the
// texture that writeModel puts beside the model.
const char* const kModelMaterials =
    "<Materials>\n"
    "  <Material type=\"solid\" name=\"Paint\" ambient=\"1,1,1,1\" diffuse=\"1,1,1,1\" specular=\"0,0,0,1\" "
    "diffuse_texture=\"paint.bmp\" normalmap_texture=\"\" shininess=\"1\" transparency=\"0\" offset=\"0,0\" "
    "scale=\"1,1\"/>\n"
    "  <Material type=\"no_texture\" name=\"Collision\" ambient=\"1,0,1,1\" diffuse=\"1,0,1,1\" "
    "specular=\"0,0,0,1\" diffuse_texture=\"\" normalmap_texture=\"\" shininess=\"1\" transparency=\"0\" "
    "offset=\"0,0\" scale=\"1,1\"/>\n"
    "</Materials>\n";

// The eight corners of a box of half size `h` and its twelve triangles, all
// of material `material`, appended to the mesh's lists.
void addBox(std::vector<std::array<float, 3>>& points, std::vector<std::array<unsigned, 3>>& faces,
            std::vector<const char*>& materials, float h, const char* material)
{
    // Indices are offset by the points already present, so a second box starts at 8 and refers to
    // its own corners.
    const unsigned base = static_cast<unsigned>(points.size());
    // The bits of i pick the signs of x, y and z: i = 5 has bits 0 and 2 set and gives (h, -h, h).
    for (int i = 0; i < 8; ++i)
        points.push_back({(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h});
    const unsigned quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads)
    {
        // Each side is split along one diagonal: 0, 1, 3, 2 becomes the triangles 0-1-3 and 0-3-2.
        // The material is pushed twice to keep one entry per triangle.
        faces.push_back({base + q[0], base + q[1], base + q[2]});
        faces.push_back({base + q[0], base + q[2], base + q[3]});
        materials.push_back(material);
        materials.push_back(material);
    }
}

void copyName(char* target, const char* name)
{
    // The lib3ds name fields hold 64 characters, and strncpy adds no terminator when the name
    // fills the count, so the last one is set by hand.
    std::strncpy(target, name, 63);
    target[63] = '\0';
}

// Collects the geometry in vectors first, because the lib3ds lists are allocated at their final
// size. With the collision box there are 16 points and 24 triangles, without it 8 and 12; the
// "Collision" material is inserted in both cases. The folder must already exist.
void writeLib3dsModel(const std::string& path, bool collision = true)
{
    std::vector<std::array<float, 3>> points;
    std::vector<std::array<unsigned, 3>> faces;
    std::vector<const char*> faceMaterials;
    addBox(points, faces, faceMaterials, 0.5f, "Paint");
    if (collision)
        addBox(points, faces, faceMaterials, 0.5f, "Collision");

    Lib3dsFile* file = lib3ds_file_new();
    for (const char* name : {"Paint", "Collision"})
    {
        Lib3dsMaterial* material = lib3ds_material_new();
        copyName(material->name, name);
        if (std::strcmp(name, "Paint") == 0)
            copyName(material->texture1_map.name, "paint.bmp");
        lib3ds_file_insert_material(file, material);
    }
    Lib3dsMesh* mesh = lib3ds_mesh_new("Box");
    lib3ds_mesh_new_point_list(mesh, Lib3dsDword(points.size()));
    lib3ds_mesh_new_texel_list(mesh, Lib3dsDword(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
    {
        for (int k = 0; k < 3; ++k)
            mesh->pointL[i].pos[k] = points[i][size_t(k)];
        // Texture coordinates come from x and z, moved from -0.5..0.5 to 0..1, so a corner at x =
        // -0.5 gets 0.
        mesh->texelL[i][0] = points[i][0] + 0.5f;
        mesh->texelL[i][1] = points[i][2] + 0.5f;
    }
    lib3ds_mesh_new_face_list(mesh, Lib3dsDword(faces.size()));
    for (size_t i = 0; i < faces.size(); ++i)
    {
        // lib3ds keeps corner indices in 16 bits; the largest one here is 15.
        for (int k = 0; k < 3; ++k)
            mesh->faceL[i].points[k] = Lib3dsWord(faces[i][size_t(k)]);
        copyName(mesh->faceL[i].material, faceMaterials[i]);
    }
    lib3ds_file_insert_mesh(file, mesh);
    // The result is kept so that the file, which owns the inserted materials and mesh, can be
    // freed before a failure is reported.
    const bool saved = lib3ds_file_save(file, path.c_str()) != 0;
    lib3ds_file_free(file);
    if (!saved)
        fuzz::fail("cannot write the model " + path);
}

// Every kind of file the loaders read, under the names a data file would
// most likely give, in `folder` (absolute).
void plantFilesIn(const std::string& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string xmlMark = "<!-- outside the data folder -->\n";
    for (const char* name : {"scene.xml", "object.xml", "profile.xml", "config.xml", "profile_mat.xml",
                             "model_mat.xml", "Parts.xml", "engine.xml"})
    {
        FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        if (f == nullptr)
            fuzz::fail(std::string("cannot plant ") + name);
        std::fputs(xmlMark.c_str(), f);
        std::fclose(f);
    }
    writeLib3dsModel(folder + "/model.3ds");
    for (const auto& [name, bytes] : {std::pair<const char*, std::string>{"paint.bmp", textureBmp()},
                                      {"height.bmp", greyBmp(4, 4, 40)},
                                      {"sound.wav", wav(64)}})
    {
        FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        if (f == nullptr)
            fuzz::fail(std::string("cannot plant ") + name);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

bool finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Stops at the first fault, as fail does not return. The owner's name goes into the message so
// that the offending scene object can be found.
void requireSoundModel(const RModel* model, const std::string& owner)
{
    const std::string what = "the model of \"" + owner + "\" ";
    const unsigned int vertices = model->getQuantumOfVertices();
    for (unsigned int i = 0; i < model->getIndicesSize(); ++i)
        if (model->getIndices()[i] >= vertices)
            fuzz::fail(what + "has an index past its " + std::to_string(vertices) + " vertices");
    for (unsigned int i = 0; i < vertices; ++i)
    {
        const Vertex& v = model->getVertices()[i];
        if (!finite(v.position))
            fuzz::fail(what + "has a vertex position that is not finite");
        if (!std::isfinite(v.texCoord.x) || !std::isfinite(v.texCoord.y))
            fuzz::fail(what + "has a texture coordinate that is not finite");
        if (!finite(v.normal))
            fuzz::fail(what + "has a normal that is not finite");
    }
    for (unsigned int m = 0; m < model->getQuantumOfMeshes(); ++m)
    {
        const Mesh& mesh = model->getMeshes()[m];
        // Mesh ranges are measured in the index list, not the vertex list. Widening to size_t
        // before the addition keeps two large 32-bit values from wrapping round to a small sum
        // that would pass.
        if (size_t(mesh.firstVertex) + mesh.quantumOfVertices > model->getIndicesSize())
            fuzz::fail(what + "has a mesh past its index list");
    }
    for (unsigned int i = 0; i < model->getCollisionMeshSize(); ++i)
        if (!finite(model->getCollisionMesh()[i]))
            fuzz::fail(what + "has a collision point that is not finite");
}

}  // namespace

namespace fuzz
{

void openWorld(const char* program)
{
    // A working OpenAL that plays nowhere, before the first device opens.
    setenv("ALSOFT_DRIVERS", "null", 1);
    GLFWwindow* window = openHiddenContext(program);
    if (window == nullptr)
        std::exit(1);
    // Lives for the whole run (never dropped): the device stays open, and
    // each input's own manager only joins and leaves it.
    keeper = new SoundManager();
    // Runs at a normal exit only; fail aborts, which skips exit handlers.
    std::atexit([] { keeper->drop(); });
}

void writeModel(const std::string& path, bool collision)
{
    const fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    // Needed here because the model is saved by lib3ds straight to its path, while writeFile makes
    // folders for itself.
    fs::create_directories(parent, ec);
    writeLib3dsModel(path, collision);
    // Drops a four-character extension, so the path has to end in one: "box/model.3ds" gives
    // "box/model_mat.xml".
    const std::string stem = path.substr(0, path.size() - 4);
    writeFile(stem + "_mat.xml", kModelMaterials);
    writeFile((parent / "paint.bmp").string(), textureBmp());
}

void writeTexture(const std::string& path)
{
    writeFile(path, textureBmp());
}

void writeGreyBmp(const std::string& path, unsigned width, unsigned height, unsigned char grey)
{
    writeFile(path, greyBmp(width, height, grey));
}

void writeWav(const std::string& path, unsigned samples)
{
    writeFile(path, wav(samples));
}

// Seen from the data folder, "../scene.xml" reaches the copies in the temporary folder, while
// "../outside/scene.xml" or a path through a link from linkOutside reaches the others.
void plantOutsideFiles()
{
    plantFilesIn(tempRoot() + "/outside");
    plantFilesIn(tempRoot());
}

void linkOutside(const std::string& link)
{
    std::error_code ec;
    fs::create_directories(fs::path(link).parent_path(), ec);
    // This overwrites ec, so a folder that could not be created shows up as a failed link. A link
    // name that already exists fails as well.
    fs::create_symlink(tempRoot() + "/outside", link, ec);
    if (ec)
        fail("cannot make the link " + link + ": " + ec.message());
}

void watchOutside()
{
    // Non-blocking, so that draining the queue ends when it is empty instead of waiting for the
    // next event.
    watchFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watchFd < 0)
        fail(std::string("inotify: ") + std::strerror(errno));
    const uint32_t events = IN_OPEN | IN_ACCESS | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_ATTRIB;
    // An inotify watch does not reach into subfolders, so "outside" needs its own, and work on
    // files within the data folder raises no event.
    for (const std::string& folder : {tempRoot(), tempRoot() + "/outside"})
        if (inotify_add_watch(watchFd, folder.c_str(), events) < 0)
            fail("cannot watch " + folder + ": " + std::strerror(errno));
}

void requireNothingOutsideTouched()
{
    // Events are read in place through a pointer cast, which needs the buffer aligned for them.
    alignas(inotify_event) char buffer[4096];
    for (;;)
    {
        // One read can return several events but never part of one. An empty queue gives -1, which
        // ends the check without a failure.
        const ssize_t length = read(watchFd, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The length covers the padded name after the fixed part. Advancing before the tests
            // below lets them continue without reading the same event again.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // An event about the watched folder itself carries no name.
            const std::string name = event->len > 0 ? event->name : "";
            // The data folder itself is a child of the temporary folder:
            // what happens to it (not in it) is not outside.
            if (name == "data")
                continue;
            // A listing of a watched folder itself reads no file, and any
            // other process on the machine that walks the temporary folder
            // (a clean-up, a search) makes one: only files count.
            if (name.empty() && (event->mask & IN_ISDIR) != 0 && (event->mask & (IN_OPEN | IN_ACCESS | IN_CLOSE)) != 0 &&
                (event->mask & ~(IN_ISDIR | IN_OPEN | IN_ACCESS | IN_CLOSE)) == 0)
                continue;
            fail("\"" + name + "\" outside the data folder was " +
                 ((event->mask & (IN_OPEN | IN_ACCESS)) != 0 ? "opened or read" : "changed") +
                 " (inotify mask " + std::to_string(event->mask) + ")");
        }
    }
}

World::World()
{
    createManagers(_world);
    // Borrowed pointers for the fuzzers' convenience: the managers are released through _world, so
    // these must not be used after the destructor.
    physics = _world.physics;
    sound = _world.sound;
    scene = _world.scene;
}

World::~World()
{
    // The program's shutdown order, checked between its halves: nothing the
    // scene made may outlive it.
    releaseSimulation(_world);
    GraphicsManager* graphics = GraphicsManager::getInstance();
    if (graphics->getRenderObjectsCount() != 0 || graphics->getLightsCount() != 0)
        fail(std::to_string(graphics->getRenderObjectsCount()) + " render objects and " +
             std::to_string(graphics->getLightsCount()) + " lights outlived the scene that made them");
    // Reached only when both counts are zero, since fail aborts.
    releaseAssets(_world);
}

void World::requireSoundModels() const
{
    for (const SceneObject* object : scene->getSceneObjects())
        for (unsigned int c = 0; c < object->getComponentsCount(); ++c)
        {
            const Component* component = object->getComponent(c);
            if (component->getType() != CT_RENDER_OBJECT)
                continue;
            // The type test above is what makes this cast valid. A render object without a model
            // is skipped, not reported.
            if (const RModel* model = static_cast<const RenderObject*>(component)->getModel())
                requireSoundModel(model, object->getName());
        }
}

// Takes a single step of 1/60 s between play and stop, then looks at every object, so both NaN and
// infinite coordinates are reported under the object's name.
void World::stepAndCheck()
{
    physics->play();
    physics->simulate(1.0f / 60.0f);
    physics->stop();
    for (const SceneObject* object : scene->getSceneObjects())
    {
        const glm::vec3 p = object->getPosition();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            fail("scene object \"" + object->getName() + "\" is at a position that is not finite after a step");
    }
}

}  // namespace fuzz
