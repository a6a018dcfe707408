/*
 * Checks that MaterialLoader, used without a callback, loads real textures for the names in a
 * material file. The fixture writes the XML and its bitmaps into a temporary folder, makes that
 * the working directory and opens the XML, so tests only call loadMaterial. Textures are shared
 * through the ResourceManager singleton, which outlives a single test and is therefore cleared
 * after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "Graphics/LoadMaterial.h"
#include "Graphics/RTexture.h"
#include "TestImages.h"
#include "resources/ResourceManager.h"
#include "support/TestSupport.h"

namespace
{

// Wall and Leaves spell the same diffuse file differently, "Wall.BMP" and "wall.bmp". Escape
// climbs three levels from Objects/house, which is only two deep, so it ends outside the working
// directory.
const char* kMaterials = R"(<?xml version="1.0" encoding="UTF-8"?>
<Materials>
    <Material type="normalmapping" name="Wall" ambient="0,0,0,1" diffuse="1,1,1,1" specular="0,0,0,1" diffuse_texture="Wall.BMP" normalmap_texture="Bump.BMP" alpha_texture="" shininess="0" transparency="0" offset="0,0" scale="1,1"/>
    <Material type="alpha_test" name="Leaves" ambient="0,0,0,1" diffuse="1,1,1,1" specular="0,0,0,1" diffuse_texture="wall.bmp" normalmap_texture="" alpha_texture="Mask.bmp" shininess="0" transparency="0" offset="0,0" scale="1,1"/>
    <Material type="solid" name="Escape" ambient="0,0,0,1" diffuse="1,1,1,1" specular="0,0,0,1" diffuse_texture="../../../secret.bmp" normalmap_texture="" shininess="0" transparency="0" offset="0,0" scale="1,1"/>
</Materials>
)";

class MaterialTextureTest : public ::testing::Test
{
protected:
    MaterialTextureTest() : _cwd(_dir.path())
    {
        _dir.write("Objects/house/house_mat.xml", kMaterials);
        // The bitmaps differ in size (4, 2 and 8 pixels square), so a size check tells which file
        // was loaded.
        _dir.write("Objects/house/wall.bmp", testimages::bmp(4, 4, testimages::Rgba{200, 100, 50, 255}));
        _dir.write("Objects/house/bump.bmp", testimages::bmp(2, 2, testimages::Rgba{128, 128, 255, 255}));
        _dir.write("Objects/house/mask.bmp", testimages::bmp(8, 8, testimages::Rgba{255, 255, 255, 255}));
        _loader.openFile("Objects/house/house_mat.xml");
    }
    // Every test uses the same relative paths in a different folder, so a texture left cached
    // could be mistaken for the next test's file.
    ~MaterialTextureTest() override { ResourceManager::getInstance()->clear(); }

    TempDir _dir;
    ScopedWorkingDirectory _cwd;
    MaterialLoader _loader;
};

}  // namespace

TEST_F(MaterialTextureTest, TextureNamesAreLoweredAndLoadedFromTheFolder)
{
    ::testing::internal::CaptureStdout();
    const Material wall = _loader.loadMaterial("Wall", "Objects/house/");
    const std::string log = ::testing::internal::GetCapturedStdout();
    // Asserted rather than expected, because the lines below dereference the pointers.
    ASSERT_NE(wall.diffuseTexture, nullptr);
    ASSERT_NE(wall.normalmapTexture, nullptr);
    EXPECT_EQ(wall.diffuseTexture->getPath(), "Objects/house/wall.bmp");
    EXPECT_EQ(wall.diffuseTexture->getSize(), glm::uvec2(4, 4));
    EXPECT_EQ(wall.normalmapTexture->getPath(), "Objects/house/bump.bmp");
    EXPECT_EQ(wall.normalmapTexture->getSize(), glm::uvec2(2, 2));
    EXPECT_EQ(wall.alphaTexture, nullptr) << "an empty alpha_texture loads nothing";
    // The log shows the name as written in the XML, although the path that is loaded is lowered.
    EXPECT_NE(log.find("\nNormalMap: Bump.BMP\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nAlpha texture: \n"), std::string::npos) << log;
}

TEST_F(MaterialTextureTest, MaterialsShareCachedTextures)
{
    const Material wall = _loader.loadMaterial("Wall", "Objects/house/");
    const Material leaves = _loader.loadMaterial("Leaves", "Objects/house/");
    // Compares pointers, not contents: both spellings lower to one path and must give the same
    // object.
    EXPECT_EQ(leaves.diffuseTexture, wall.diffuseTexture);
    ASSERT_NE(leaves.alphaTexture, nullptr);
    EXPECT_EQ(leaves.alphaTexture->getPath(), "Objects/house/mask.bmp");
    EXPECT_EQ(leaves.shader, ST_ALPHA_TEST);
}

TEST_F(MaterialTextureTest, ATextureNameLeavingTheDataFolderGivesThePlaceholder)
{
    ::testing::internal::CaptureStdout();
    const Material escape = _loader.loadMaterial("Escape", "Objects/house/");
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(escape.diffuseTexture, nullptr);
    // No bitmap written by the fixture is 1 by 1, so this size identifies the placeholder.
    EXPECT_EQ(escape.diffuseTexture->getSize(), glm::uvec2(1, 1));
    EXPECT_NE(log.find("Texture refused, path outside the data folder: \"Objects/house/../../../secret.bmp\""),
              std::string::npos)
        << log;
}
