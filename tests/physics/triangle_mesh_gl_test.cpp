#include <GL/glew.h>

#include <algorithm>
#include <limits>
#include <string>
#include <memory>

#include "PhysicsFixture.h"
#include "physics/CollisionGroups.h"
#include "Graphics/Model.h"
#include "Graphics/RModel.h"
#include "physics/PhysicalBodyBox.h"
#include "physics/CollisionGroups.h"
#include "physics/PhysicalBodyBvtTriangleMesh.h"
#include "physics/PhysicalBodyCylinder.h"
#include "physics/PhysicalBodySphere.h"
#include "physics/PhysicalBodyStaticPlane.h"

namespace
{
constexpr float kStep = 1.0f / 60.0f;

// A model as the loaders hand it over: arrays allocated with new[], one mesh
// over all indices, wrapped in an RModel that takes them.
RModel* makeModel(const std::vector<glm::vec3>& positions, const std::vector<unsigned int>& indexList,
                  bool withVertices = true)
{
    Vertex* vertices = nullptr;
    if (withVertices)
    {
        vertices = new Vertex[positions.size()];
        for (size_t i = 0; i < positions.size(); ++i)
            vertices[i].position = positions[i];
    }
    unsigned int* indices = new unsigned int[indexList.size() + 1];
    std::copy(indexList.begin(), indexList.end(), indices);
    Mesh* meshes = new Mesh[1];
    meshes[0].firstVertex = 0;
    meshes[0].quantumOfVertices = static_cast<unsigned int>(indexList.size());
    Model model(vertices, static_cast<unsigned int>(positions.size()), indices,
                static_cast<unsigned int>(indexList.size()), meshes, 1, nullptr, 0, GL_TRIANGLES);
    return new RModel("", &model);
}

// A flat ground of columns x rows unit cells at height 0, centred on the
// origin, two triangles a cell in row-major order as the terrain builder
// makes them.
RModel* makeGround(int columns, int rows)
{
    std::vector<glm::vec3> positions;
    for (int z = 0; z <= rows; ++z)
        for (int x = 0; x <= columns; ++x)
            positions.emplace_back(x - columns / 2.0f, 0.0f, z - rows / 2.0f);
    std::vector<unsigned int> indices;
    const unsigned int n = static_cast<unsigned int>(columns + 1);
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x)
        {
            const unsigned int i = static_cast<unsigned int>(z) * n + static_cast<unsigned int>(x);
            for (unsigned int k : {i, i + n, i + 1, i + 1, i + n, i + n + 1})
                indices.push_back(k);
        }
    return makeModel(positions, indices);
}

// What Bullet's mesh of `body` holds: its vertex count and the corners of
// its triangles in order, read back through its locked arrays.
struct MeshContents
{
    int vertexCount = 0;
    std::vector<glm::vec3> corners;
    bool floatsAndInts = false;  // the formats the body builds with
    bool indicesInRange = true;
};

MeshContents readMesh(PhysicalBodyBvtTriangleMesh* body)
{
    MeshContents contents;
    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexStride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType, indexType;
    body->getTriangleMesh()->getLockedReadOnlyVertexIndexBase(&vertexBase, contents.vertexCount, vertexType,
                                                              vertexStride, &indexBase, indexStride, faces, indexType);
    contents.floatsAndInts = vertexType == PHY_FLOAT && indexType == PHY_INTEGER;
    for (int t = 0; contents.floatsAndInts && t < faces; ++t)
    {
        const unsigned int* triangle = reinterpret_cast<const unsigned int*>(indexBase + t * indexStride);
        for (int k = 0; k < 3; ++k)
        {
            if (triangle[k] >= static_cast<unsigned int>(contents.vertexCount))
            {
                contents.indicesInRange = false;
                continue;
            }
            const float* p = reinterpret_cast<const float*>(vertexBase + triangle[k] * vertexStride);
            contents.corners.emplace_back(p[0], p[1], p[2]);
        }
    }
    body->getTriangleMesh()->unLockReadOnlyVertexBase(0);
    return contents;
}

// The first `count` corners the model's index list names, in order.
std::vector<glm::vec3> cornersOf(const std::vector<glm::vec3>& positions, const std::vector<unsigned int>& indexList,
                                 size_t count)
{
    std::vector<glm::vec3> corners;
    for (size_t i = 0; i < count; ++i)
        corners.push_back(positions[indexList[i]]);
    return corners;
}
}  // namespace

TEST_F(PhysicsTest, TriangleMeshHoldsTheModelsTrianglesInIndexOrder)
{
    const std::vector<glm::vec3> positions = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}, {2, 3, 4}};
    const std::vector<unsigned int> indexList = {0, 1, 2, 2, 3, 0, 5, 4, 1, 3, 5, 0};
    RModel* model = makeModel(positions, indexList);

    testing::internal::CaptureStdout();
    PhysicalBodyBvtTriangleMesh* body = physics->createPhysicalBodyBvtTriangleMesh(model,
                                                                                   COL_PLACED_OBJECT, COL_MASK_GROUND);
    EXPECT_EQ("BvtTriangleMeshShape - Konstruktor\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(model, body->getModel());
    EXPECT_EQ(0.0f, body->getMass());
    ASSERT_NE(nullptr, dynamic_cast<btBvhTriangleMeshShape*>(body->getCollisionShape()));
    ASSERT_EQ(4, body->getTriangleMesh()->getNumTriangles());

    const MeshContents mesh = readMesh(body);
    ASSERT_TRUE(mesh.floatsAndInts);
    EXPECT_TRUE(mesh.indicesInRange);
    EXPECT_EQ(cornersOf(positions, indexList, indexList.size()), mesh.corners);

    physics->drop();
    physics = nullptr;
    testing::internal::CaptureStdout();
    delete scene;
    scene = nullptr;
    EXPECT_EQ("Ilosc polaczen na stosie: 0\nBvtTriangleMeshShape - Destruktor\nPhysical body - Destruktor\n",
              testing::internal::GetCapturedStdout());
    delete model;
}

// Bullet's mesh holds each vertex the usable triangles share once, as the
// model does: not an unused vertex, nor the corners of a triangle that was
// left out (here one with a corner that is not a number).
TEST_F(PhysicsTest, TriangleMeshHoldsEachUsedVertexOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<glm::vec3> positions = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                              {9, 9, 9}, {nan, 0, 0}, {5, 0, 5}};
    // A fan of three triangles round vertex 0, then one with the bad corner.
    const std::vector<unsigned int> indexList = {0, 1, 2, 0, 2, 3, 0, 3, 1, 6, 5, 0};
    RModel* model = makeModel(positions, indexList);

    testing::internal::CaptureStdout();
    PhysicalBodyBvtTriangleMesh* body = physics->createPhysicalBodyBvtTriangleMesh(model,
                                                                                   COL_PLACED_OBJECT, COL_MASK_GROUND);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("BvtTriangleMeshShape: 1 triangles"));
    const MeshContents mesh = readMesh(body);
    ASSERT_TRUE(mesh.floatsAndInts);
    EXPECT_EQ(4, mesh.vertexCount);
    EXPECT_TRUE(mesh.indicesInRange);
    EXPECT_EQ(cornersOf(positions, indexList, 9), mesh.corners);  // the three usable triangles
    delete model;
}

TEST_F(PhysicsTest, BoxDroppedOnTheTriangleGroundComesToRestOnIt)
{
    RModel* ground = makeGround(20, 20);
    SceneObject* terrain = object("terrain");
    PhysicalBodyBvtTriangleMesh* groundBody = physics->createPhysicalBodyBvtTriangleMesh(ground,
                                                                                         COL_GROUND, COL_MASK_GROUND);
    groundBody->setRestitution(0.9f);
    groundBody->getRigidBody()->setFriction(1.0f);
    terrain->addComponent(groundBody);
    EXPECT_EQ(800, groundBody->getTriangleMesh()->getNumTriangles());

    SceneObject* crate = object("crate", glm::vec3(0.3f, 3.0f, -0.7f));
    crate->setRotation(0.3f, 0.5f, 0.1f);
    PhysicalBody* box = physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 20.0f,
                                                       COL_PLACED_OBJECT, COL_MASK_BOX);
    crate->addComponent(box);

    physics->play();
    for (int i = 0; i < 300; ++i)
        physics->simulate(kStep);
    EXPECT_NEAR(0.5f, crate->getPosition().y, 0.03f);
    EXPECT_LT(box->getRigidBody()->getLinearVelocity().length(), 0.05f);
    // It lies flat on a face: its up axis is one of the box's axes.
    const glm::mat4& pose = crate->getGlobalTransformMatrix();
    float up = 0.0f;
    for (int c = 0; c < 3; ++c)
        up = std::max(up, std::abs(pose[c][1]));
    EXPECT_NEAR(1.0f, up, 0.01f);
    delete ground;
}

// A ground of more than one chunk is a compound of hierarchies over runs of
// consecutive triangles. It must hold and answer rays as one mesh would, in
// the body's frame, also where two runs meet.
TEST_F(PhysicsTest, GroundSplitIntoChunksHoldsBodiesAndAnswersRaysAcrossTheSeam)
{
    const int columns = 64;
    const int trianglesPerRow = 2 * columns;
    const int chunk = PhysicalBodyBvtTriangleMesh::kChunkTriangles;
    ASSERT_EQ(0, chunk % trianglesPerRow);
    const int seamRow = chunk / trianglesPerRow;  // the first row of the second chunk
    const int rows = seamRow + 40;
    RModel* ground = makeGround(columns, rows);
    const glm::vec3 place(3.0f, -1.0f, 2.0f);
    SceneObject* terrain = object("terrain", place);
    PhysicalBodyBvtTriangleMesh* groundBody = physics->createPhysicalBodyBvtTriangleMesh(ground, 1, 30);
    groundBody->getRigidBody()->setFriction(1.0f);
    terrain->addComponent(groundBody);

    EXPECT_EQ(columns * rows * 2, groundBody->getTriangleMesh()->getNumTriangles());
    const btCompoundShape* compound = dynamic_cast<btCompoundShape*>(groundBody->getCollisionShape());
    ASSERT_NE(nullptr, compound);
    ASSERT_EQ(2, compound->getNumChildShapes());
    for (int c = 0; c < 2; ++c)
        ASSERT_NE(nullptr, dynamic_cast<const btBvhTriangleMeshShape*>(compound->getChildShape(c))) << c;

    // World x and z of a ground point given by its column and row.
    const auto at = [&](float column, float row) {
        return glm::vec2(place.x + column - columns / 2.0f, place.z + row - rows / 2.0f);
    };
    const float groundY = place.y;

    // Rays: straight down inside each chunk, on the seam between vertices
    // and on a seam vertex; slanted rays that pass over one chunk and hit the
    // other, both ways.
    struct Ray
    {
        const char* name;
        glm::vec3 from, to;
        glm::vec3 hit;
        float fraction;
    };
    const glm::vec2 first = at(10.3f, seamRow - 100.6f), second = at(50.2f, seamRow + 20.4f);
    const glm::vec2 seam = at(31.7f, float(seamRow)), seamVertex = at(32.0f, float(seamRow));
    const glm::vec2 line = at(20.5f, float(seamRow));
    const Ray rays[] = {
        {"down in the first chunk", {first.x, 5, first.y}, {first.x, -5, first.y}, {first.x, groundY, first.y}, 0.6f},
        {"down in the second chunk", {second.x, 5, second.y}, {second.x, -5, second.y}, {second.x, groundY, second.y},
         0.6f},
        {"down on the seam", {seam.x, 5, seam.y}, {seam.x, -5, seam.y}, {seam.x, groundY, seam.y}, 0.6f},
        {"down on a seam vertex", {seamVertex.x, 5, seamVertex.y}, {seamVertex.x, -5, seamVertex.y},
         {seamVertex.x, groundY, seamVertex.y}, 0.6f},
        {"over the first chunk into the second", {line.x, groundY + 5, line.y - 40}, {line.x, groundY - 1, line.y + 20},
         {line.x, groundY, line.y + 10}, 5.0f / 6.0f},
        {"over the second chunk into the first", {line.x, groundY + 5, line.y + 30}, {line.x, groundY - 1, line.y - 30},
         {line.x, groundY, line.y - 20}, 5.0f / 6.0f},
    };
    for (const Ray& ray : rays)
    {
        const btVector3 from(ray.from.x, ray.from.y, ray.from.z), to(ray.to.x, ray.to.y, ray.to.z);
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        result.m_collisionFilterGroup = 16;  // as a placed object: the ground's mask lets it through
        physics->getDynamicsWorld()->rayTest(from, to, result);
        ASSERT_TRUE(result.hasHit()) << ray.name;
        EXPECT_EQ(groundBody->getRigidBody(), result.m_collisionObject) << ray.name;
        EXPECT_NEAR(ray.fraction, result.m_closestHitFraction, 1e-4f) << ray.name;
        const btVector3& p = result.m_hitPointWorld;
        EXPECT_VEC3_NEAR(ray.hit, glm::vec3(p.x(), p.y(), p.z()), 1e-3f);
        EXPECT_NEAR(1.0f, std::abs(result.m_hitNormalWorld.y()), 1e-4f) << ray.name;
    }

    // Boxes and spheres dropped inside each chunk, on the seam, and a box
    // turned so that it lies across the seam, come to rest on the ground.
    struct Drop
    {
        const char* name;
        glm::vec2 where;
        bool sphere;
    };
    const Drop drops[] = {
        {"box in the first chunk", at(8.3f, seamRow - 60.7f), false},
        {"box in the second chunk", at(16.6f, seamRow + 15.2f), false},
        {"box on the seam", at(24.4f, float(seamRow)), false},
        {"box across the seam", at(32.1f, seamRow + 0.3f), false},
        {"sphere in the first chunk", at(40.7f, seamRow - 30.4f), true},
        {"sphere in the second chunk", at(48.2f, seamRow + 30.9f), true},
        {"sphere on the seam", at(56.5f, float(seamRow)), true},
    };
    std::vector<std::pair<SceneObject*, PhysicalBody*>> dropped;
    for (const Drop& drop : drops)
    {
        SceneObject* thing = object(drop.name, glm::vec3(drop.where.x, groundY + 3.0f, drop.where.y));
        PhysicalBody* body = nullptr;
        if (drop.sphere)
            body = physics->createPhysicalBodySphere(0.5f, 5.0f, 16, 19);
        else
        {
            thing->setRotation(0.0f, 0.6f, 0.0f);
            body = physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 20.0f, 16, 19);
        }
        thing->addComponent(body);
        dropped.emplace_back(thing, body);
    }
    physics->play();
    for (int i = 0; i < 300; ++i)
        physics->simulate(kStep);
    for (size_t d = 0; d < dropped.size(); ++d)
    {
        const glm::vec3 position = dropped[d].first->getPosition();
        EXPECT_NEAR(groundY + 0.5f, position.y, 0.03f) << drops[d].name;
        // Landing on the mesh's inner edges nudges a body a little sideways
        // (a sphere rolls up to about 0.6 before it stops), whether the mesh
        // is split or not; a spurious contact would throw it much further.
        EXPECT_NEAR(drops[d].where.x, position.x, 1.0f) << drops[d].name;
        EXPECT_NEAR(drops[d].where.y, position.z, 1.0f) << drops[d].name;
        EXPECT_LT(dropped[d].second->getRigidBody()->getLinearVelocity().length(), 0.05f) << drops[d].name;
    }
    delete ground;
}

TEST_F(PhysicsTest, ModelsWithoutTrianglesGiveAnEmptyShapeThatTouchesNothing)
{
    const std::vector<glm::vec3> square = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    RModel* noIndices = makeModel(square, {});
    RModel* halfTriangle = makeModel(square, {0, 1});
    RModel* noVertices = makeModel(square, {0, 1, 2, 2, 3, 0}, false);
    RModel* models[] = {nullptr, noIndices, halfTriangle, noVertices};
    for (RModel* model : models)
    {
        PhysicalBodyBvtTriangleMesh* body = physics->createPhysicalBodyBvtTriangleMesh(model,
                                                                                       COL_GROUND, COL_MASK_GROUND);
        object("ground")->addComponent(body);
        EXPECT_EQ(EMPTY_SHAPE_PROXYTYPE, body->getCollisionShape()->getShapeType());
        EXPECT_EQ(0, body->getTriangleMesh()->getNumTriangles());
    }

    SceneObject* crate = object("crate", glm::vec3(0.0f, 1.0f, 0.0f));
    crate->addComponent(physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 1.0f,
                                                       COL_PLACED_OBJECT, COL_MASK_BOX));
    physics->play();
    for (int i = 0; i < 60; ++i)
        physics->simulate(kStep);
    EXPECT_LT(crate->getPosition().y, -2.0f);  // fell through: there is no ground
    delete noIndices;
    delete halfTriangle;
    delete noVertices;
}

namespace
{
// A bus wheel (0.96 m across, 0.28 m wide) set rolling along +z at `speed`
// from z = `startZ` on the ground, which touches it as the terrain does. Returns its
// speed after `seconds` and the highest its centre rose on the way.
struct Roll
{
    float speed = 0.0f;
    float highest = 0.0f;
    float farthest = -1e9f;  // z
    float y = 0.0f;          // at the end
};

Roll roll(PhysicsManager* physics, SceneManager* scene, float startZ, float speed, float seconds, bool keepAwake = false)
{
    SceneObject* wheel = scene->addSceneObject("wheel");
    wheel->setPosition(0.3f, 0.48f, startZ);
    PhysicalBodyCylinder* body = physics->createPhysicalBodyCylinder(btVector3(0.28f, 0.96f, 0.96f), 1.35f, ALIGN_X,
                                                                     COL_BUS_WHEEL, COL_MASK_BUS);
    body->getRigidBody()->setFriction(10.0f);
    body->setRestitution(0.1f);
    wheel->addComponent(body);
    if (keepAwake)  // as a bus keeps its wheels: Bullet would put a slow wheel to sleep within 2 s
        body->getRigidBody()->setActivationState(DISABLE_DEACTIVATION);
    body->getRigidBody()->setLinearVelocity(btVector3(0.0f, 0.0f, speed));
    body->getRigidBody()->setAngularVelocity(btVector3(speed / 0.48f, 0.0f, 0.0f));
    Roll result;
    physics->play();
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i)
    {
        physics->simulate(kStep);
        const btVector3 centre = body->getRigidBody()->getCenterOfMassPosition();
        result.highest = std::max(result.highest, centre.y());
        result.farthest = std::max(result.farthest, centre.z());
    }
    result.speed = body->getRigidBody()->getLinearVelocity().z();
    result.y = body->getRigidBody()->getCenterOfMassPosition().y();
    return result;
}

PhysicalBody* addGround(PhysicsManager* physics, SceneManager* scene, RModel* model)
{
    PhysicalBody* ground = nullptr;
    if (model != nullptr)
        ground = physics->createPhysicalBodyBvtTriangleMesh(model, COL_GROUND, COL_MASK_GROUND);
    else
        ground = physics->createPhysicalBodyStaticPlane(btVector3(0, 1, 0), 0.0f, COL_GROUND, COL_MASK_GROUND);
    ground->setRestitution(0.9f);
    ground->getRigidBody()->setFriction(1.0f);
    scene->addSceneObject("ground")->addComponent(ground);
    return ground;
}
}  // namespace

// At 12 m/s a wheel crosses an edge of a 1 m mesh every few steps, and here
// the seam where two meshes meet as well (a road on the terrain). Bullet
// alone throws it 20 cm off the ground at such edges and takes its speed; it
// must roll on as on a plane.
TEST_F(PhysicsTest, AWheelRollsAcrossTheEdgesOfTriangleMeshesAsOnAPlane)
{
    PhysicsManager* planeWorld = new PhysicsManager;
    SceneManager* planeScene = new SceneManager(planeWorld, nullptr);
    addGround(planeWorld, planeScene, nullptr);
    const Roll onPlane = roll(planeWorld, planeScene, 0.0f, 12.0f, 2.5f);
    planeWorld->drop();
    delete planeScene;

    // Two 40 m squares, end to end: the seam is at z = 20.
    RModel* model = makeGround(40, 40);
    addGround(physics, scene, model);
    addGround(physics, scene, model)->getSceneObject()->setPosition(0.0f, 0.0f, 40.0f);
    const Roll onMesh = roll(physics, scene, 0.0f, 12.0f, 2.5f);
    EXPECT_GT(onMesh.farthest, 25.0f) << "it crossed the seam";
    EXPECT_LT(onMesh.highest, 0.485f);
    EXPECT_NEAR(onMesh.speed, onPlane.speed, 0.02f * onPlane.speed);
    delete model;
}

// Nothing drives or brakes a free wheel rolling at a walking pace on level
// ground, so it keeps its speed. It used to gain 0.03 m/s every second: the
// ground bore it on contact points the tread had carried round behind the
// axle.
TEST_F(PhysicsTest, AFreeWheelRollingSlowlyOnLevelGroundKeepsItsSpeed)
{
    RModel* model = makeGround(40, 40);
    for (const bool mesh : {false, true})
    {
        PhysicsManager* world = new PhysicsManager;
        SceneManager* worldScene = new SceneManager(world, nullptr);
        addGround(world, worldScene, mesh ? model : nullptr);
        const Roll slow = roll(world, worldScene, -10.0f, 0.1f, 10.0f, true);
        EXPECT_NEAR(slow.speed, 0.1f, 0.005f) << (mesh ? "on the mesh" : "on the plane");
        world->drop();
        delete worldScene;
    }
    delete model;
}

// A kerb's edge is a real edge: a wheel too slow to climb 15 cm knocks
// against it and stays on the road instead of being lifted onto it.
TEST_F(PhysicsTest, AKerbStopsASlowWheel)
{
    // Road below z = 0, a vertical face, pavement 15 cm up beyond it.
    const std::vector<glm::vec3> positions = {{-5, 0, -20},   {5, 0, -20},   {-5, 0, 0},   {5, 0, 0},
                                              {-5, 0.15f, 0}, {5, 0.15f, 0}, {-5, 0.15f, 10}, {5, 0.15f, 10}};
    const std::vector<unsigned int> indices = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7};
    RModel* model = makeModel(positions, indices);
    addGround(physics, scene, model);
    const Roll kerb = roll(physics, scene, -2.0f, 1.0f, 3.0f);
    EXPECT_GT(kerb.farthest, -0.6f) << "it reached the kerb";
    EXPECT_LT(kerb.farthest, 0.0f);
    EXPECT_LT(kerb.highest, 0.55f);
    EXPECT_NEAR(kerb.y, 0.48f, 0.01f);
    delete model;
}

// Where level ground tips downhill a wheel follows it down. It used to ride
// on in the air, held up by the plane where it last touched the level part:
// a bus driving down Hill Road stayed at the terrace's height above it.
TEST_F(PhysicsTest, AWheelFollowsTheGroundWhereItTipsDownhill)
{
    // Level to z = 0, then falling 1 m in 10, then level for long enough.
    const std::vector<glm::vec3> positions = {{-5, 0, -20}, {5, 0, -20}, {-5, 0, 0},    {5, 0, 0},
                                              {-5, -2, 20}, {5, -2, 20}, {-5, -2, 400}, {5, -2, 400}};
    const std::vector<unsigned int> indices = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7};
    RModel* model = makeModel(positions, indices);
    addGround(physics, scene, model);
    for (const float speed : {1.0f, 4.0f})
    {
        SCOPED_TRACE(speed);
        const Roll down = roll(physics, scene, -3.0f, speed, 30.0f / speed, true);
        EXPECT_GT(down.farthest, 22.0f) << "it went down the slope";
        EXPECT_NEAR(down.y, 0.48f - 2.0f, 0.05f) << "its centre should stand a radius above the lower level";
        scene->removeSceneObject("wheel");
    }
    delete model;
}

// A large mesh may be built in runs, each a triangle-mesh child of a
// compound shape; the wheel's contacts with its triangles arrive one level
// deeper, and across the runs' seam, and must be corrected all the same.
TEST_F(PhysicsTest, AWheelRollsAcrossAMeshBuiltInRunsAsOnAPlane)
{
    std::unique_ptr<btTriangleMesh> runs[2];
    std::unique_ptr<btBvhTriangleMeshShape> children[2];
    btCompoundShape compound;
    for (int r = 0; r < 2; ++r)
    {
        runs[r].reset(new btTriangleMesh());
        for (int z = -20 + 40 * r; z < 20 + 40 * r; ++z)
            for (int x = -5; x < 5; ++x)
            {
                const btVector3 a(x, 0, z), b(x, 0, z + 1), c(x + 1, 0, z), d(x + 1, 0, z + 1);
                runs[r]->addTriangle(a, b, c);
                runs[r]->addTriangle(c, b, d);
            }
        children[r].reset(new btBvhTriangleMeshShape(runs[r].get(), true, true));
        compound.addChildShape(btTransform::getIdentity(), children[r].get());
    }
    btRigidBody ground(0.0f, nullptr, &compound);
    ground.setFriction(1.0f);
    ground.setRestitution(0.9f);
    ground.setCollisionFlags(ground.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    physics->getDynamicsWorld()->addRigidBody(&ground, COL_GROUND, COL_MASK_GROUND);

    const Roll onRuns = roll(physics, scene, 0.0f, 12.0f, 2.5f);
    EXPECT_GT(onRuns.farthest, 25.0f) << "it crossed the seam at z = 20";
    EXPECT_LT(onRuns.highest, 0.485f);
    EXPECT_GT(onRuns.speed, 11.7f);
    physics->getDynamicsWorld()->removeRigidBody(&ground);
}
