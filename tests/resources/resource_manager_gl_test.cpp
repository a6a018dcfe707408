/*
 * Runs the shared resource manager on real image and shader files in a temporary folder and checks
 * what it caches. A request is matched by the exact text of its key together with the kind of
 * resource asked for; the key is a path for a texture, and two paths plus the defines for a
 * shader. The fixture makes the folder the working directory, so these relative keys open its
 * files, and it empties the cache so that one test's resources do not count in the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "Graphics/RShader.h"
#include "Graphics/RTexture.h"
#include "../Graphics/TestImages.h"
#include "resources/ResourceManager.h"
#include "support/TestSupport.h"

namespace
{

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Moves on by one character after a match, so overlapping matches count too: "aa" is found
    // twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A data folder with one image and one shader pair; the cache is emptied
// after each test while the context is current.
class ResourceManagerTest : public ::testing::Test
{
protected:
    ResourceManagerTest() : _cwd(_dir.path())
    {
        _dir.write("Textures/wall.bmp", testimages::bmp(2, 2, testimages::Rgba{1, 2, 3, 255}));
        _dir.write("Shaders/s.vert", "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n");
        // Each define switches on its own assignment, so the variants differ in source. With
        // neither defined the shader writes no colour but still compiles.
        _dir.write("Shaders/s.frag", "#version 330 core\nout vec4 c;\nvoid main() {\n#ifdef SOLID\nc = vec4(1.0);\n"
                                     "#endif\n#ifdef OTHER\nc = vec4(0.5);\n#endif\n}\n");
    }
    // The destructor body runs before the members are destroyed, so the cache is emptied while the
    // folder is still the working directory.
    ~ResourceManagerTest() override { ResourceManager::getInstance()->clear(); }

    ResourceManager* manager() { return ResourceManager::getInstance(); }

    // Declared before _cwd, whose constructor needs its path. Members are destroyed in reverse, so
    // the folder outlives _cwd.
    TempDir _dir;
    ScopedWorkingDirectory _cwd;
};

}  // namespace

TEST_F(ResourceManagerTest, ATextureIsLoadedOnceAndThenReused)
{
    ::testing::internal::CaptureStdout();
    RTexture2D* first = manager()->loadTexture("Textures/wall.bmp");
    RTexture2D* second = manager()->loadTexture("Textures/wall.bmp");
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(first, nullptr);
    // Equal pointers show the second request got the cached object; the log counts below show the
    // image was read once.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getSize(), glm::uvec2(2, 2));
    EXPECT_TRUE(first->isMipmapsMade());
    EXPECT_EQ(count(log, "Resource nie istnieje. Tworzenie nowego zasobu... Textures/wall.bmp\n"), 1u) << log;
    EXPECT_EQ(count(log, "Resource istnieje. Zwracam istniejacy zasob: Textures/wall.bmp\n"), 1u) << log;
    EXPECT_EQ(count(log, "Loading texture: "), 1u);
    EXPECT_EQ(manager()->findResource("Textures/wall.bmp"), first);
    EXPECT_EQ(manager()->findResource("Textures/none.bmp"), nullptr);
}

TEST_F(ResourceManagerTest, AnotherSpellingIsAnotherResource)
{
    // Both names lead to one file, but the key is the text as given, so there are two objects.
    RTexture2D* plain = manager()->loadTexture("Textures/wall.bmp");
    RTexture2D* dotted = manager()->loadTexture("./Textures/wall.bmp");
    EXPECT_NE(plain, dotted);
    EXPECT_EQ(manager()->getResourceCount(), 2u);
}

TEST_F(ResourceManagerTest, ShaderVariantsAreKeyedByFilesAndDefines)
{
    RShader* solid = manager()->loadShader("Shaders/s.vert", "Shaders/s.frag", {"SOLID"});
    RShader* none = manager()->loadShader("Shaders/s.vert", "Shaders/s.frag", {});
    RShader* both = manager()->loadShader("Shaders/s.vert", "Shaders/s.frag", {"SOLID", "OTHER"});
    RShader* swapped = manager()->loadShader("Shaders/s.vert", "Shaders/s.frag", {"OTHER", "SOLID"});
    ASSERT_NE(solid, nullptr);
    // The key joins the paths and defines with semicolons, and ends after the second path when
    // there are no defines.
    EXPECT_EQ(solid->getPath(), "Shaders/s.vert;Shaders/s.frag;SOLID");
    EXPECT_EQ(none->getPath(), "Shaders/s.vert;Shaders/s.frag");
    EXPECT_EQ(both->getPath(), "Shaders/s.vert;Shaders/s.frag;SOLID;OTHER");
    EXPECT_NE(solid->getProgram(), none->getProgram());
    // The order of defines is part of the key, so the same two macros the other way round make a
    // separate shader.
    EXPECT_NE(both, swapped);
    EXPECT_EQ(manager()->loadShader("Shaders/s.vert", "Shaders/s.frag", {"SOLID"}), solid);
}

// A texture is never null, even under a key another kind of resource holds:
// the key is no image, so the texture is the placeholder, and it is kept.
TEST_F(ResourceManagerTest, AKeyOfAnotherClassGivesAPlaceholderTextureWithOneLine)
{
    const std::string key = "Shaders/s.vert;Shaders/s.frag;SOLID";
    RShader* shader = manager()->loadShader("Shaders/s.vert", "Shaders/s.frag", {"SOLID"});
    ASSERT_NE(shader, nullptr);

    ::testing::internal::CaptureStdout();
    RTexture2D* texture = manager()->loadTexture(key);
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(texture, nullptr);
    // The placeholder is one pixel, which tells it from the fixture's 2 by 2 image.
    EXPECT_EQ(texture->getSize(), glm::uvec2(1, 1));
    EXPECT_EQ(count(log, "ResourceManager: \"" + key + "\" is already loaded as another kind of resource"), 1u)
        << log;
    EXPECT_EQ(count(log, "Resource istnieje"), 0u) << log;

    // Both stay cached under the one key, each found by its own kind.
    EXPECT_EQ(manager()->getResourceCount(), 2u);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(manager()->loadTexture(key), texture);
    EXPECT_EQ(manager()->loadShader("Shaders/s.vert", "Shaders/s.frag", {"SOLID"}), shader);
    EXPECT_EQ(count(::testing::internal::GetCapturedStdout(), "Resource istnieje. Zwracam istniejacy zasob: " + key),
              2u);
    EXPECT_EQ(manager()->findResource(key), shader);  // the first loaded
}

TEST_F(ResourceManagerTest, ClearDeletesEverythingInLoadOrder)
{
    manager()->loadTexture("Textures/wall.bmp");
    RShader* shader = manager()->loadShader("Shaders/s.vert", "Shaders/s.frag", {});
    // Read before clear, which deletes the shader and leaves the pointer dangling.
    const unsigned int program = shader->getProgram();
    ::testing::internal::CaptureStdout();
    manager()->clear();
    const std::string log = ::testing::internal::GetCapturedStdout();
    // Comparing the whole log checks the order, texture before shader, and that nothing else is
    // printed.
    EXPECT_EQ(log, "RTexture - Destruktor: Textures/wall.bmp\nRShader: Destruktor: " + std::to_string(program) + "\n");
    EXPECT_EQ(manager()->getResourceCount(), 0u);
    // After clearing, a request loads afresh.
    ::testing::internal::CaptureStdout();
    manager()->loadTexture("Textures/wall.bmp");
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Tworzenie nowego zasobu"), std::string::npos);
}
