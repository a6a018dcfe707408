#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <GL/glew.h>

#include "Graphics/GraphicsManager.h"
#include "Graphics/Model.h"
#include "Graphics/RModel.h"
#include "scene/SceneObject.h"

namespace
{

struct MeshSpec
{
    std::string name;
    float transparency = 0.0f;
    ShaderType shader = ST_SOLID;
};

// A model of one triangle per mesh, all on the same three corners; each mesh
// is named after its letter and has the given transparency and shader.
RModel* makeModel(const std::vector<MeshSpec>& meshes,
                  const std::array<glm::vec3, 3>& corners = {glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)})
{
    const unsigned int count = static_cast<unsigned int>(meshes.size());
    Vertex* vertices = new Vertex[3];
    for (unsigned int k = 0; k < 3; ++k)
        vertices[k].position = corners[k];
    unsigned int* indices = new unsigned int[3 * count];
    Mesh* meshArray = new Mesh[count];
    for (unsigned int i = 0; i < count; ++i)
    {
        for (unsigned int k = 0; k < 3; ++k)
            indices[3 * i + k] = k;
        meshArray[i].material.name = meshes[i].name;
        meshArray[i].material.transparency = meshes[i].transparency;
        meshArray[i].material.shader = meshes[i].shader;
        meshArray[i].firstVertex = 3 * i;
        meshArray[i].quantumOfVertices = 3;
    }
    Model* model = new Model(vertices, 3, indices, 3 * count, meshArray, count, nullptr, 0, GL_TRIANGLES);
    RModel* result = new RModel("", model);
    delete model;
    return result;
}

std::vector<std::string> names(const RenderData& data)
{
    std::vector<std::string> result;
    for (const RenderListElement& element : data.renderList)
        result.push_back(const_cast<RenderListElement&>(element).getMesh()->material.name);
    return result;
}

struct RenderListTest : ::testing::Test
{
    GraphicsManager* manager = GraphicsManager::getInstance();
    std::vector<RModel*> models;

    RenderObject* show(SceneObject& object, RModel* model)
    {
        models.push_back(model);
        RenderObject* renderObject = manager->addRenderObject(new RenderObject(model));
        object.addComponent(renderObject);
        return renderObject;
    }

    // The design's order: no sorting, and no camera to cull by.
    void SetUp() override
    {
        RenderListOptions designOrder;
        designOrder.sortOpaque = false;
        manager->setRenderListOptions(designOrder);
    }
    void TearDown() override
    {
        manager->setRenderListOptions(RenderListOptions());
        manager->resetWind();
        manager->release();
        for (RModel* model : models)
            delete model;
    }
};

TEST_F(RenderListTest, OpaqueMeshesComeFirstInReverseThenTransparentInOrder)
{
    SceneObject a("A", nullptr, nullptr);
    SceneObject b("B", nullptr, nullptr);
    show(a, makeModel({{"a1", 0.0f}}));
    show(b, makeModel({{"b1", 0.0f}, {"b2", 0.3f}, {"b3", 0.0f}}));

    RenderData* data = manager->getRenderData();
    EXPECT_EQ(names(*data), (std::vector<std::string>{"b3", "b1", "a1", "b2"}));
    delete data;
}

TEST_F(RenderListTest, AllTransparentModelKeepsMeshOrderAtTheEnd)
{
    SceneObject wall("wall", nullptr, nullptr);
    SceneObject glass("glass", nullptr, nullptr);
    show(wall, makeModel({{"w", 0.0f}}));
    show(glass, makeModel({{"g1", 0.5f}, {"g2", 0.5f}, {"g3", 0.5f}}));

    RenderData* data = manager->getRenderData();
    EXPECT_EQ(names(*data), (std::vector<std::string>{"w", "g1", "g2", "g3"}));
    delete data;
}

TEST_F(RenderListTest, InactiveObjectsAndComponentsContributeNothing)
{
    SceneObject parent("parent", nullptr, nullptr);
    SceneObject child("child", nullptr, &parent);
    SceneObject lone("lone", nullptr, nullptr);
    show(child, makeModel({{"c", 0.0f}}));
    RenderObject* loneObject = show(lone, makeModel({{"l", 0.0f}}));
    parent.setIsActive(false);
    loneObject->setIsActive(false);

    RenderData* data = manager->getRenderData();
    EXPECT_TRUE(data->renderList.empty());
    delete data;

    parent.setIsActive(true);
    data = manager->getRenderData();
    EXPECT_EQ(names(*data), (std::vector<std::string>{"c"}));
    delete data;
}

TEST_F(RenderListTest, ElementsReferToTheObjectsOwnMatrices)
{
    SceneObject object("moving", nullptr, nullptr);
    show(object, makeModel({{"m", 0.0f}}));
    object.setPosition(1.0f, 2.0f, 3.0f);

    RenderData* data = manager->getRenderData();
    ASSERT_EQ(data->renderList.size(), 1u);
    RenderListElement& element = data->renderList.front();
    EXPECT_EQ(&element.getTransformMatrices().transformMatrix, &object.getGlobalTransformMatrix());
    EXPECT_EQ(&element.getTransformMatrices().normalMatrix, &object.getGlobalNormalMatrix());
    EXPECT_EQ(element.getTransformMatrices().transformMatrix[3], glm::vec4(1, 2, 3, 1));
    EXPECT_EQ(element.getObject(), &object);
    EXPECT_EQ(element.getModel(), models[0]);
    delete data;
}

// Sorted, the opaque meshes run by program, then by texture and buffer (in
// the order they were made); the transparent ones stay as the design
// orders them, after all opaque ones.
TEST_F(RenderListTest, SortedOpaqueMeshesRunByProgramWhileTransparentOnesKeepTheirOrder)
{
    SceneObject a("A", nullptr, nullptr);
    SceneObject b("B", nullptr, nullptr);
    show(a, makeModel({{"a1"}, {"a2", 0.0f, ST_TREE}, {"a3", 0.5f, ST_TRANSPARENCY}}));
    show(b, makeModel({{"b1", 0.0f, ST_NO_TEXTURE}, {"b2"}, {"b3", 0.5f, ST_TRANSPARENCY}}));

    RenderData* data = manager->getRenderData();
    EXPECT_EQ(names(*data), (std::vector<std::string>{"b2", "b1", "a2", "a1", "a3", "b3"}));
    delete data;

    RenderListOptions sorted;
    manager->setRenderListOptions(sorted);
    data = manager->getRenderData();
    // A's buffer was made first.
    EXPECT_EQ(names(*data), (std::vector<std::string>{"a1", "b2", "b1", "a2", "a3", "b3"}));
    delete data;
}

// A camera at the origin looking along +z, 1 radian high, 4:3, to 100
// units. Each object shows a two-unit triangle standing on its origin.
TEST_F(RenderListTest, CullingLeavesOutOnlyWhatTheCameraCannotSee)
{
    SceneObject eye("eye", nullptr, nullptr);
    eye.addComponent(manager->addCameraStatic(640, 480, 1.0f, 0.1f, 100.0f));
    const std::array<glm::vec3, 3> triangle = {glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 2, 0)};
    // Ten units high: the tree shader sways its top by 0.005 x 10^2 = 0.5
    // units per unit of wind.
    const std::array<glm::vec3, 3> tree = {glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 10, 0)};

    struct Placed
    {
        const char* name;
        glm::vec3 position;
        ShaderType shader;
        const std::array<glm::vec3, 3>* shape;
    };
    // At z = 10 the view reaches 7.3 units to either side.
    const Placed placed[] = {
        {"ahead", {0, 0, 10}, ST_SOLID, &triangle},     {"behind", {0, 0, -10}, ST_SOLID, &triangle},
        {"too far", {0, 0, 150}, ST_SOLID, &triangle},  {"aside", {30, 0, 10}, ST_SOLID, &triangle},
        {"edge", {8, 0, 10}, ST_SOLID, &triangle},      {"sky", {0, 0, -10}, ST_SKY, &triangle},
        {"tree", {-12, 0, 10}, ST_TREE, &tree},
    };
    std::vector<std::unique_ptr<SceneObject>> objects;
    for (const Placed& p : placed)
    {
        objects.emplace_back(new SceneObject(p.name, nullptr, nullptr));
        objects.back()->setPosition(p.position);
        show(*objects.back(), makeModel({{p.name, 0.0f, p.shader}}, *p.shape));
    }
    auto listed = [this]() {
        RenderData* data = manager->getRenderData();
        std::vector<std::string> result = names(*data);
        delete data;
        std::sort(result.begin(), result.end());
        return result;
    };

    RenderListOptions culled;
    manager->setRenderListOptions(culled);
    // The sky is drawn around the eye wherever its object stands.
    EXPECT_EQ(listed(), (std::vector<std::string>{"ahead", "edge", "sky"}));
    EXPECT_EQ(manager->getLastRenderListStats().culled, 4u);

    // Enough wind to sway the tree's crown 5 units into view.
    manager->setWindDirection(glm::vec3(10, 0, 0));
    EXPECT_EQ(listed(), (std::vector<std::string>{"ahead", "edge", "sky", "tree"}));
    // The box follows the object when it moves.
    objects[1]->setPosition(0, 0, 20);
    EXPECT_EQ(listed(), (std::vector<std::string>{"ahead", "behind", "edge", "sky", "tree"}));

    culled.culling = false;
    manager->setRenderListOptions(culled);
    EXPECT_EQ(listed().size(), 7u);
}

}  // namespace
