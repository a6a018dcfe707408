/*
 * Builds terrain and road models through the real loaders and checks the vertex and index buffers,
 * meshes and materials that come out. The terrain tests write a small height map into a temporary
 * folder that is also the working directory, so the loader's relative paths resolve there. They
 * then read back the model and the captured log. The road test needs no files of its own: it
 * passes lanes and segments straight to the builder.
 */
#include <gtest/gtest.h>
#include <GL/glew.h>

#include <memory>
#include <string>

#include "Graphics/Model.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RTexture.h"
#include "Graphics/TestImages.h"
#include "TestSupport.h"
#include "map/Roads.h"
#include "map/Terrain.h"
#include "resources/ResourceManager.h"

namespace
{

// The texture is named in capitals while the fixture writes grass.bmp, so the terrain test also
// covers finding a file whose case differs.
const char* const kGrass = R"(<?xml version="1.0" encoding="UTF-8"?>
<Materials>
    <Material type="solid" name="grass" ambient="0,0,0,1" diffuse="1,1,1,1" specular="0,0,0,1" diffuse_texture="Grass.BMP" normalmap_texture="" shininess="1" transparency="0" offset="0.5,0" scale="3,2"/>
</Materials>
)";

class GroundModel : public testing::Test
{
protected:
    GroundModel() : _cwd(_dir.path())
    {
        _dir.write("Maps/test/heightmap_mat.xml", kGrass);
        _dir.write("Maps/test/grass.bmp", testimages::bmp(2, 2, testimages::Rgba{40, 160, 40, 255}));
    }
    // Runs after the test body's own models are gone, and before the members restore the
    // directory.
    ~GroundModel() override { ResourceManager::getInstance()->clear(); }

    // The caller owns the returned model. Each call replaces _log, so check it before calling
    // again.
    Model* terrain(const std::string& heightMap)
    {
        testing::internal::CaptureStdout();
        Model* model = loadTerrainModel(heightMap.c_str(), "Maps/test/heightmap_mat.xml", "grass", "Maps/test/", 20.0f);
        _log = testing::internal::GetCapturedStdout();
        return model;
    }

    // _dir must stay declared before _cwd, which is built from its path and destroyed first.
    TempDir _dir;
    ScopedWorkingDirectory _cwd;
    std::string _log;
};

}  // namespace

TEST_F(GroundModel, TerrainUploadsTheMendedGridWithItsMaterial)
{
    // Grey 51 of 255 at height scale 20 gives 4.0. The 3x2 grid has two cells, so 2 * 2 * 3 = 12
    // indices.
    _dir.write("Maps/test/heightmap.bmp", testimages::greyBmp(3, 2, 51));
    std::unique_ptr<Model> model(terrain("Maps/test/heightmap.bmp"));
    ASSERT_NE(model, nullptr) << _log;
    ASSERT_EQ(model->getQuantumOfVertices(), 6u);  // flat: the mender splits nothing
    ASSERT_EQ(model->getIndicesSize(), 12u);
    EXPECT_EQ(model->getVBO()->getBufferSize(), 6u * 56u);
    EXPECT_EQ(model->getIBO()->getIndicesCount(), 12u);
    EXPECT_EQ(model->getCollisionMeshSize(), 12u);
    EXPECT_EQ(model->getPrimitiveType(), static_cast<unsigned int>(GL_TRIANGLES));
    ASSERT_EQ(model->getQuantumOfMeshes(), 1u);
    const Mesh* mesh = model->getMesh(0);
    // This count is the 12 indices, not the 6 shared vertices.
    EXPECT_EQ(mesh->quantumOfVertices, 12u);
    ASSERT_NE(mesh->material.diffuseTexture, nullptr);
    EXPECT_EQ(mesh->material.diffuseTexture->getPath(), "Maps/test/grass.bmp");
    // The last vertex is column 2, row 1; centring subtracts half the size: 2 - 1.5 = 0.5 and 1 -
    // 1 = 0.
    const Vertex& last = model->getVertices()[5];
    EXPECT_EQ(last.position, glm::vec3(0.5f, 4.0f, 0.0f));
    EXPECT_FLOAT_EQ(last.texCoord.x, 0.5f + 3.0f * 2 / 3);
    EXPECT_FLOAT_EQ(last.texCoord.y, 2.0f * 1 / 2);
    EXPECT_EQ(last.normal, glm::vec3(0, 1, 0));
}

TEST_F(GroundModel, RefusedHeightMapGivesNoTerrain)
{
    _dir.write("Maps/test/heightmap.bmp", testimages::greyBmp(1, 1, 0));
    OGLDriver* driver = OGLDriver::getInstance();
    // Compared again at the end, so a refusal that leaves a buffer behind fails.
    const size_t buffersBefore = driver->getVBOCount() + driver->getIBOCount();
    EXPECT_EQ(terrain("Maps/test/heightmap.bmp"), nullptr);
    EXPECT_NE(_log.find("Terrain height map refused: Maps/test/heightmap.bmp is 1x1"), std::string::npos) << _log;
    EXPECT_EQ(terrain("Maps/test/none.png"), nullptr);
    EXPECT_NE(_log.find("Terrain height map refused: Maps/test/none.png cannot open"), std::string::npos) << _log;
    EXPECT_EQ(driver->getVBOCount() + driver->getIBOCount(), buffersBefore);
}

TEST_F(GroundModel, RoadModelHasOneMeshPerCountedLane)
{
    RoadLane asphalt;
    asphalt.x1 = -3.0f;
    asphalt.x2 = 3.0f;
    asphalt.material.name = "asphalt";
    RoadLane kerb = asphalt;
    kerb.x1 = 3.0f;
    kerb.x2 = 3.5f;
    kerb.y1 = kerb.y2 = 0.15f;
    kerb.material.name = "kerb";
    RoadSegment line;
    line.endPoint = glm::vec3(0, 0, 20);
    // Five points make four strips of two triangles: 24 indices a lane.
    line.pointsCount = 5;

    testing::internal::CaptureStdout();
    std::unique_ptr<Model> both(createRoadModel({asphalt, kerb}, 2, {line}));
    std::unique_ptr<Model> first(createRoadModel({asphalt, kerb}, 1, {line}));
    std::unique_ptr<Model> empty(createRoadModel({asphalt}, 1, {}));
    testing::internal::GetCapturedStdout();

    ASSERT_EQ(both->getQuantumOfMeshes(), 2u);
    EXPECT_EQ(both->getMesh(1)->material.name, "kerb");
    // Equals the first lane's index count, so it is an offset into the indices.
    EXPECT_EQ(both->getMesh(1)->firstVertex, 24u);
    EXPECT_EQ(both->getIndicesSize(), 48u);
    EXPECT_EQ(both->getCollisionMeshSize(), 48u);
    EXPECT_EQ(both->getVBO()->getBufferSize(), both->getQuantumOfVertices() * 56u);
    EXPECT_EQ(both->getPrimitiveType(), static_cast<unsigned int>(GL_TRIANGLES));

    ASSERT_EQ(first->getQuantumOfMeshes(), 1u);
    EXPECT_EQ(first->getIndicesSize(), 24u);

    // Without segments there is still a model, with its lane's mesh but no geometry.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getQuantumOfMeshes(), 1u);
    EXPECT_EQ(empty->getIndicesSize(), 0u);
    EXPECT_EQ(empty->getQuantumOfVertices(), 0u);
}
