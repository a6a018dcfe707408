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

// A model of one triangle per mesh; each mesh is named after its letter and
// has the given transparency.
RModel* makeModel(const std::vector<std::pair<std::string, float>>& meshes)
{
    const unsigned int count = static_cast<unsigned int>(meshes.size());
    Vertex* vertices = new Vertex[3];
    unsigned int* indices = new unsigned int[3 * count];
    Mesh* meshArray = new Mesh[count];
    for (unsigned int i = 0; i < count; ++i)
    {
        for (unsigned int k = 0; k < 3; ++k)
            indices[3 * i + k] = k;
        meshArray[i].material.name = meshes[i].first;
        meshArray[i].material.transparency = meshes[i].second;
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

    void TearDown() override
    {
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

}  // namespace
