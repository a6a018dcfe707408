#include <GL/glew.h>

#include "PhysicsFixture.h"
#include "physics/CollisionGroups.h"
#include "Graphics/Model.h"
#include "Graphics/RModel.h"
#include "physics/PhysicalBodyBox.h"
#include "physics/PhysicalBodyBvtTriangleMesh.h"

namespace
{
constexpr float STEP = 1.0f / 60.0f;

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

// A flat square grid of n x n vertices, one unit apart, centred on the origin.
RModel* makeGround(int n)
{
    std::vector<glm::vec3> positions;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            positions.emplace_back(x - n / 2.0f, 0.0f, z - n / 2.0f);
    std::vector<unsigned int> indices;
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x)
        {
            const unsigned int i = static_cast<unsigned int>(z * n + x);
            for (unsigned int k : {i, i + n, i + 1, i + 1, i + n, i + n + 1})
                indices.push_back(k);
        }
    return makeModel(positions, indices);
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

    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType, indexType;
    body->getTriangleMesh()->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride,
                                                              &indexBase, indexStride, faces, indexType);
    ASSERT_EQ(PHY_FLOAT, vertexType);
    ASSERT_EQ(PHY_INTEGER, indexType);
    ASSERT_EQ(4, faces);
    for (int t = 0; t < faces; ++t)
    {
        const unsigned int* triangle = reinterpret_cast<const unsigned int*>(indexBase + t * indexStride);
        for (int k = 0; k < 3; ++k)
        {
            const float* p = reinterpret_cast<const float*>(vertexBase + triangle[k] * vertexStride);
            EXPECT_EQ(positions[indexList[3 * t + k]], glm::vec3(p[0], p[1], p[2])) << t << "," << k;
        }
    }
    body->getTriangleMesh()->unLockReadOnlyVertexBase(0);

    physics->drop();
    physics = nullptr;
    testing::internal::CaptureStdout();
    delete scene;
    scene = nullptr;
    EXPECT_EQ("Ilosc polaczen na stosie: 0\nBvtTriangleMeshShape - Destruktor\nPhysical body - Destruktor\n",
              testing::internal::GetCapturedStdout());
    delete model;
}

TEST_F(PhysicsTest, BoxDroppedOnTheTriangleGroundComesToRestOnIt)
{
    RModel* ground = makeGround(21);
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
        physics->simulate(STEP);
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
        physics->simulate(STEP);
    EXPECT_LT(crate->getPosition().y, -2.0f);  // fell through: there is no ground
    delete noIndices;
    delete halfTriangle;
    delete noVertices;
}
