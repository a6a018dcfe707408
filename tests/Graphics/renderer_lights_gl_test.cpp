/*
 * Draws lists of lights through the renderer, reads the lights uniform buffer back from the
 * graphics card and compares its members with the values the lights were given. A test makes its
 * lights through the manager, attaches them to scene objects, calls renderLights, and only then
 * takes a copy with block(). The readers look into that copy at offsets asked of the linked solid
 * program, so no layout is written down here. Contents outlive a single draw: one test fills the
 * buffer beforehand, another draws twice.
 */
#include <cstring>
#include <string>
#include <vector>

#include "Graphics/GraphicsManager.h"
#include "Graphics/RShader.h"
#include "Graphics/UBO.h"
#include "RenderTestSupport.h"
#include "scene/SceneObject.h"

namespace
{

using rendertest::RendererSuite;

class LightsBlockTest : public RendererSuite
{
protected:
    void TearDown() override { GraphicsManager::getInstance()->release(); }

    // The lights buffer as it is on the graphics card.
    std::vector<unsigned char> block() const
    {
        // The size is the buffer's, not the block's, so the copy also holds the bytes behind the
        // last member, which the overflow test examines.
        std::vector<unsigned char> bytes(renderer->getLightsUBO()->getBufferSize());
        glBindBuffer(GL_UNIFORM_BUFFER, renderer->getLightsUBO()->getName());
        glGetBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
        return bytes;
    }

    // Where the solid program puts a member: asked directly, apart from
    // whatever the renderer cached.
    static int offsetOf(const std::string& name)
    {
        const GLuint program = renderer->getShader(ST_SOLID)->getProgram();
        const char* names[1] = {name.c_str()};
        GLuint index = GL_INVALID_INDEX;
        // GL leaves GL_INVALID_INDEX for a name that is no active uniform, misspelt or dropped by
        // the linker, and the caller then gets -1.
        glGetUniformIndices(program, 1, names, &index);
        if (index == GL_INVALID_INDEX)
            return -1;
        GLint offset = -1;
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
        return offset;
    }

    // component counts floats, four bytes each: component 2 of a vec3 at offset 16 is read from
    // bytes 24 to 27. An unknown name fails the test but doesn't stop it, and 0 comes back without
    // a look at bytes.
    static float floatAt(const std::vector<unsigned char>& bytes, const std::string& name, int component = 0)
    {
        const int offset = offsetOf(name);
        EXPECT_GE(offset, 0) << name;
        float value = 0.0f;
        if (offset >= 0)
            std::memcpy(&value, &bytes[static_cast<size_t>(offset + 4 * component)], 4);
        return value;
    }

    // Gives -1 for an unknown name, a value none of the expected light counts has, so the caller's
    // comparison fails as well.
    static int intAt(const std::vector<unsigned char>& bytes, const std::string& name)
    {
        const int offset = offsetOf(name);
        EXPECT_GE(offset, 0) << name;
        int value = -1;
        if (offset >= 0)
            std::memcpy(&value, &bytes[static_cast<size_t>(offset)], 4);
        return value;
    }

    static glm::vec3 vec3At(const std::vector<unsigned char>& bytes, const std::string& name)
    {
        return glm::vec3(floatAt(bytes, name, 0), floatAt(bytes, name, 1), floatAt(bytes, name, 2));
    }

    // Draws nothing but writes the lights.
    void renderLights(const std::list<Light*>& lights)
    {
        rendertest::Framebuffer target(kWidth, kHeight);
        RenderData* data = new RenderData;
        // The order of this list decides the slots: the first light of a kind goes to index 0 of
        // that kind's array.
        data->lights = lights;
        renderer->render(data);
    }

    // Fills the whole buffer with a byte pattern, so untouched bytes show.
    void fillBlock(unsigned char pattern)
    {
        // Has to run before renderLights, or it would wipe out the lights just written. It covers
        // the space past the block's end as well.
        std::vector<unsigned char> bytes(renderer->getLightsUBO()->getBufferSize(), pattern);
        glBindBuffer(GL_UNIFORM_BUFFER, renderer->getLightsUBO()->getName());
        glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    }
};

TEST_F(LightsBlockTest, EveryProgramLinksAndTheArraysHoldWhatTheShadersDeclare)
{
    for (int type = 0; type < SHADER_TYPES_COUNT; ++type)
    {
        RShader* shader = renderer->getShader(static_cast<ShaderType>(type));
        ASSERT_NE(shader, nullptr) << type;
        GLint linked = GL_FALSE;
        glGetProgramiv(shader->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << "program " << type;
        // The lit programs have a variant of their own for the sun alone.
        RShader* sun = renderer->getSunShader(static_cast<ShaderType>(type));
        ASSERT_NE(sun, nullptr) << type;
        glGetProgramiv(sun->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << "sun program " << type;
        // Relies on the order of ShaderType: the lit types run up to ST_TREE, and for a later one
        // getSunShader must hand back the ordinary shader itself. An unlit type put before ST_TREE
        // would break this check.
        const bool lit = type <= ST_TREE;
        EXPECT_EQ(sun != shader, lit) << type;
    }
    // The overflow test below counts on these sizes: its 30 point lights and 6 directional ones
    // are 6 and 2 too many.
    EXPECT_EQ(renderer->getLightsCapacity(LT_DIRECTIONAL), 4u);
    EXPECT_EQ(renderer->getLightsCapacity(LT_POINT), 24u);
    EXPECT_EQ(renderer->getLightsCapacity(LT_SPOT), 24u);

    // The block fits the buffer and is the same in every lit program.
    GLint size = 0;
    // The solid program serves as the yardstick, since offsetOf takes its offsets from it; a block
    // of another size elsewhere would mean a layout that doesn't match the one buffer.
    const GLuint solid = renderer->getShader(ST_SOLID)->getProgram();
    glGetActiveUniformBlockiv(solid, glGetUniformBlockIndex(solid, "LightsBlock"), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    EXPECT_LE(size, 4096);
    for (ShaderType type : {ST_NO_TEXTURE, ST_NORMALMAPPING, ST_ALPHA_TEST, ST_TRANSPARENCY, ST_TREE})
    {
        const GLuint program = renderer->getShader(type)->getProgram();
        const GLuint index = glGetUniformBlockIndex(program, "LightsBlock");
        // Stops here on a missing block, because the two queries after it would only raise
        // GL_INVALID_VALUE and leave otherSize at 0.
        ASSERT_NE(index, GL_INVALID_INDEX) << type;
        GLint otherSize = 0, binding = -1;
        glGetActiveUniformBlockiv(program, index, GL_UNIFORM_BLOCK_DATA_SIZE, &otherSize);
        glGetActiveUniformBlockiv(program, index, GL_UNIFORM_BLOCK_BINDING, &binding);
        EXPECT_EQ(otherSize, size) << type;
        EXPECT_EQ(binding, 0) << type;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightsBlockTest, OneDirectionalLight)
{
    SceneObject sun("light", nullptr, nullptr);
    Light* light = GraphicsManager::getInstance()->addDirectionalLight(glm::vec3(1.0f, 0.9f, 0.8f), 0.5f, 0.25f);
    sun.addComponent(light);
    sun.setRotation(-0.62831855f, 1.5707964f, 0.0f);

    renderLights({light});
    const std::vector<unsigned char> bytes = block();
    EXPECT_EQ(intAt(bytes, "LightsBlock.DirCount"), 1);
    EXPECT_EQ(intAt(bytes, "LightsBlock.PointCount"), 0);
    EXPECT_EQ(intAt(bytes, "LightsBlock.SpotCount"), 0);
    EXPECT_EQ(vec3At(bytes, "LightsBlock.DirLights[0].Base.Color"), glm::vec3(1.0f, 0.9f, 0.8f));
    EXPECT_EQ(floatAt(bytes, "LightsBlock.DirLights[0].Base.AmbientIntensity"), 0.5f);
    EXPECT_EQ(floatAt(bytes, "LightsBlock.DirLights[0].Base.DiffuseIntensity"), 0.25f);
    // The expected value is the light's own getDirection, so this shows that the buffer agrees
    // with the light, not that the angles were turned into the right direction.
    EXPECT_EQ(vec3At(bytes, "LightsBlock.DirLights[0].Direction"), light->getDirection());
}

TEST_F(LightsBlockTest, PointSpotPointFillTheirOwnArraysInOrder)
{
    GraphicsManager* manager = GraphicsManager::getInstance();
    SceneObject first("point1", nullptr, nullptr);
    SceneObject cone("spot", nullptr, nullptr);
    SceneObject second("point2", nullptr, nullptr);
    Light* p1 = manager->addPointLight(glm::vec3(1, 0, 0), 0.0f, 0.2f, LightAttenuation(1.0f, 0.1f, 0.01f));
    Light* s = manager->addSpotLight(glm::vec3(0, 1, 0), 0.1f, 0.4f, 0.34906587f,
                                     LightAttenuation(1.0f, 0.0014f, 0.000007f));
    Light* p2 = manager->addPointLight(glm::vec3(0, 0, 1), 0.3f, 0.6f, LightAttenuation(2.0f, 0.5f, 0.25f));
    first.addComponent(p1);
    cone.addComponent(s);
    second.addComponent(p2);
    first.setPosition(0.0f, 4.0f, 5.0f);
    cone.setPosition(0.0f, 5.0f, 5.0f);
    cone.setRotation(0.0f, 0.0f, -0.7853982f);
    second.setPosition(0.0f, 4.5f, 0.0f);

    // The spot light stands between the point lights, and each kind counts its own slots, so p2
    // must land in PointLights[1]. With one index shared by all kinds it would land in slot 2.
    renderLights({p1, s, p2});
    const std::vector<unsigned char> bytes = block();
    EXPECT_EQ(intAt(bytes, "LightsBlock.DirCount"), 0);
    EXPECT_EQ(intAt(bytes, "LightsBlock.PointCount"), 2);
    EXPECT_EQ(intAt(bytes, "LightsBlock.SpotCount"), 1);

    EXPECT_EQ(vec3At(bytes, "LightsBlock.PointLights[0].Base.Color"), glm::vec3(1, 0, 0));
    EXPECT_EQ(floatAt(bytes, "LightsBlock.PointLights[0].Base.DiffuseIntensity"), 0.2f);
    EXPECT_EQ(vec3At(bytes, "LightsBlock.PointLights[0].Position"), glm::vec3(0, 4, 5));
    EXPECT_EQ(floatAt(bytes, "LightsBlock.PointLights[0].Attenuation.exp"), 0.01f);

    EXPECT_EQ(vec3At(bytes, "LightsBlock.PointLights[1].Base.Color"), glm::vec3(0, 0, 1));
    EXPECT_EQ(floatAt(bytes, "LightsBlock.PointLights[1].Base.AmbientIntensity"), 0.3f);
    EXPECT_EQ(vec3At(bytes, "LightsBlock.PointLights[1].Position"), glm::vec3(0, 4.5f, 0));
    EXPECT_EQ(floatAt(bytes, "LightsBlock.PointLights[1].Attenuation.constant"), 2.0f);
    EXPECT_EQ(floatAt(bytes, "LightsBlock.PointLights[1].Attenuation.linear"), 0.5f);

    // A spot light nests a point light, which nests the common part: colour and intensities sit
    // two Base levels down, position and attenuation one, while Direction and CutoffCos sit at the
    // top.
    EXPECT_EQ(vec3At(bytes, "LightsBlock.SpotLights[0].Base.Base.Color"), glm::vec3(0, 1, 0));
    EXPECT_EQ(floatAt(bytes, "LightsBlock.SpotLights[0].Base.Base.AmbientIntensity"), 0.1f);
    EXPECT_EQ(floatAt(bytes, "LightsBlock.SpotLights[0].Base.Base.DiffuseIntensity"), 0.4f);
    EXPECT_EQ(vec3At(bytes, "LightsBlock.SpotLights[0].Base.Position"), glm::vec3(0, 5, 5));
    EXPECT_EQ(floatAt(bytes, "LightsBlock.SpotLights[0].Base.Attenuation.linear"), 0.0014f);
    EXPECT_EQ(floatAt(bytes, "LightsBlock.SpotLights[0].Base.Attenuation.exp"), 0.000007f);
    EXPECT_EQ(vec3At(bytes, "LightsBlock.SpotLights[0].Direction"), s->getDirection());
    EXPECT_EQ(floatAt(bytes, "LightsBlock.SpotLights[0].CutoffCos"), s->getCutoffCos());
}

TEST_F(LightsBlockTest, MoreLightsThanTheArraysHoldAreLeftOutAndNothingIsWrittenPastThem)
{
    GraphicsManager* manager = GraphicsManager::getInstance();
    SceneObject lamps("lamps", nullptr, nullptr);
    std::list<Light*> lights;
    for (int i = 0; i < 30; ++i)
    {
        // The index doubles as the colour, so a slot tells which light it holds: 23 in slot 23
        // means the array was filled from the front of the list and lights 24 to 29 were left out.
        Light* light = manager->addPointLight(glm::vec3(static_cast<float>(i)), 0.0f, 1.0f, LightAttenuation(1, 0, 0));
        lamps.addComponent(light);
        lights.push_back(light);
    }
    for (int i = 0; i < 6; ++i)
    {
        Light* sun = manager->addDirectionalLight(glm::vec3(static_cast<float>(i)), 0.1f, 0.1f);
        lamps.addComponent(sun);
        lights.push_back(sun);
    }

    const unsigned char pattern = 0xA5;
    // Comes before the draw, so that a byte still showing the pattern afterwards is one the
    // renderer left alone.
    fillBlock(pattern);
    renderLights(lights);
    const std::vector<unsigned char> bytes = block();
    EXPECT_EQ(intAt(bytes, "LightsBlock.PointCount"), 24);
    EXPECT_EQ(intAt(bytes, "LightsBlock.DirCount"), 4);
    EXPECT_EQ(vec3At(bytes, "LightsBlock.PointLights[23].Base.Color"), glm::vec3(23.0f));
    EXPECT_EQ(vec3At(bytes, "LightsBlock.DirLights[3].Base.Color"), glm::vec3(3.0f));

    // Past the block's end the buffer is exactly as it was.
    GLint size = 0;
    const GLuint solid = renderer->getShader(ST_SOLID)->getProgram();
    glGetActiveUniformBlockiv(solid, glGetUniformBlockIndex(solid, "LightsBlock"), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    // ASSERT ends the test at the first changed byte instead of reporting each one. If the block
    // filled the buffer to its end, the loop would have nothing to check.
    for (size_t i = static_cast<size_t>(size); i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], pattern) << "byte " << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightsBlockTest, LightsThatWentOutKeepTheirValuesButFallOutsideTheCounts)
{
    GraphicsManager* manager = GraphicsManager::getInstance();
    SceneObject lamps("lamps", nullptr, nullptr);
    Light* a = manager->addPointLight(glm::vec3(1), 0, 1, LightAttenuation(1, 0, 0));
    Light* b = manager->addPointLight(glm::vec3(0.5f), 0, 1, LightAttenuation(1, 0, 0));
    lamps.addComponent(a);
    lamps.addComponent(b);
    renderLights({a, b});
    // b moves up to slot 0 and replaces a, while slot 1 keeps b's 0.5 from the first draw. Both
    // slots then read 0.5 and the count alone tells that one light is left, so a shader has to
    // stop at PointCount.
    renderLights({b});
    const std::vector<unsigned char> bytes = block();
    EXPECT_EQ(intAt(bytes, "LightsBlock.PointCount"), 1);
    EXPECT_EQ(vec3At(bytes, "LightsBlock.PointLights[0].Base.Color"), glm::vec3(0.5f));
    EXPECT_EQ(vec3At(bytes, "LightsBlock.PointLights[1].Base.Color"), glm::vec3(0.5f));
}

}  // namespace
