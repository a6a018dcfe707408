/*
 * Loads small shaders from disk, links them on the GL driver and checks the outcome. The
 * ShaderTest fixture writes the sources into a temporary folder and makes it the working
 * directory; load() turns them into an RShader for a given set of defines. The tests act through
 * RShader and read the results back with raw GL queries, so a setter is not judged by its own
 * class. No GL context is created here: one must be current, with GLEW ready, before a test runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include "Graphics/LoadShader.h"
#include "Graphics/RShader.h"
#include "support/TestSupport.h"

namespace
{

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 model;
void main()
{
    gl_Position = model * vec4(position, 1.0);
}
)";

// One source, two variants: the RED variant reads a uniform the other lacks.
const char* kFragment = R"(#version 330 core
#include "common.glsl"
out vec4 color;
uniform sampler2D first;
uniform sampler2D second;
uniform sampler2D third;
uniform vec3 tint;
uniform vec4 extra;
uniform float level;
uniform int mode;
void main()
{
    color = texture(first, vec2(0.0)) + texture(second, vec2(0.0)) + texture(third, vec2(0.0));
    color += vec4(tint, level) + extra * float(mode) + lights.ambient + vec4(lights.strength) + vec4(lights.direction, 0.0);
#ifdef RED
    color.r += redLevel;
#endif
}
)";

// The fragment source includes this text. The instance name lights is for shader code, while GL
// queries use the block name Lights. The member order matters: a float between two vectors leaves
// 12 bytes of padding, which the offset test relies on.
const char* kCommon = R"(layout(std140) uniform Lights
{
    vec4 ambient;
    float strength;
    vec3 direction;
} lights;
#ifdef RED
uniform float redLevel;
#endif
)";

// Starts from GL_FALSE so that a query that fails reads as not linked.
GLint linkStatus(GLuint program)
{
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status;
}

class ShaderTest : public ::testing::Test
{
protected:
    ShaderTest() : _cwd(_dir.path())
    {
        _dir.write("Shaders/test.vert", kVertex);
        _dir.write("Shaders/test.frag", kFragment);
        _dir.write("Shaders/common.glsl", kCommon);
    }

    // The relative paths work only while _cwd is in force. The caller owns the returned object,
    // whose destructor also deletes the program.
    RShader* load(const std::vector<std::string>& defines)
    {
        const GLuint program = ShaderLoader::loadShader("Shaders/test.vert", "Shaders/test.frag", defines);
        return new RShader("test", program);
    }

    // Must stay declared before _cwd: members are initialised in this order and _cwd needs the
    // folder's path. Destruction runs the other way, so _cwd ends while the folder object still
    // exists.
    TempDir _dir;
    ScopedWorkingDirectory _cwd;
};

}  // namespace

TEST_F(ShaderTest, LinksTheVariantsTheDefinesSelect)
{
    ::testing::internal::CaptureStdout();
    std::unique_ptr<RShader> red(load({"RED"}));
    const std::string log = ::testing::internal::GetCapturedStdout();
    std::unique_ptr<RShader> plain(load({}));
    EXPECT_EQ(log, "Compiling shader: Shaders/test.vert\nCompiling shader: Shaders/test.frag\nLinking program\n"
                   "RShader: Konstruktor: " + std::to_string(red->getProgram()) + "\n");
    EXPECT_EQ(linkStatus(red->getProgram()), GL_TRUE);
    EXPECT_EQ(linkStatus(plain->getProgram()), GL_TRUE);
    // The value of a location is the driver's choice, so any from 0 up will do. The RED code must
    // really use the uniform, since a linker may drop an unused one.
    EXPECT_GE(glGetUniformLocation(red->getProgram(), "redLevel"), 0);
    EXPECT_EQ(glGetUniformLocation(plain->getProgram(), "redLevel"), -1);
    // The shader objects went with loadShader; the program holds them only.
    GLint attached = 0;
    glGetProgramiv(red->getProgram(), GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 2);
}

TEST_F(ShaderTest, MissingFileStillGivesAProgramAndTheDriversLog)
{
    ::testing::internal::CaptureStdout();
    // Calls the loader without load(), so no RShader owns the program and the test deletes it
    // itself.
    const GLuint program = ShaderLoader::loadShader("Shaders/none.vert", "Shaders/test.frag", {});
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(program, 0u);
    EXPECT_NE(log.find("Can not open VertexShaderFile: Shaders/none.vert!\n"), std::string::npos) << log;
    // This line with its newline is 16 characters long. The size check below adds that to its
    // position, so it passes only if more text follows.
    EXPECT_NE(log.find("Linking program\n"), std::string::npos);
    // An empty vertex text does not compile: the driver's log is printed and
    // the program does not link.
    EXPECT_GT(log.size(), log.find("Linking program\n") + 16) << log;
    EXPECT_EQ(linkStatus(program), GL_FALSE);
    glDeleteProgram(program);
}

// Set by name, then by a location asked once: both reach the same uniforms,
// and a name or location the program lacks (-1) is ignored without error.
TEST_F(ShaderTest, UniformsReachTheProgramByNameAndByLocation)
{
    std::unique_ptr<RShader> shader(load({"RED"}));
    // Plain glUniform calls write to the program in use, so the shader is enabled before the first
    // uniform is set.
    shader->enable();
    const GLuint program = shader->getProgram();
    EXPECT_EQ(shader->getUniformLocation("notThere"), -1);
    for (bool byLocation : {false, true})
    {
        SCOPED_TRACE(byLocation ? "by location" : "by name");
        // Makes the second pass differ from the first, so values left over from setting by name
        // cannot pass for ones set by location: level is 0.5, then 1.0, and the last matrix
        // element 16, then 32.
        const float k = byLocation ? 2.0f : 1.0f;
        const glm::mat4 model(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f, 13.0f,
                              14.0f, 15.0f, 16.0f * k);
        const glm::vec3 tint(0.1f, 0.2f, 0.3f * k);
        const glm::vec4 extra(1.0f, 2.0f, 3.0f, 4.0f * k);
        const int mode = byLocation ? 9 : 7;
        if (byLocation)
        {
            shader->setUniform(shader->getUniformLocation("model"), model);
            shader->setUniform(shader->getUniformLocation("tint"), tint);
            shader->setUniform(shader->getUniformLocation("extra"), extra);
            shader->setUniform(shader->getUniformLocation("level"), 0.5f * k);
            shader->setUniform(shader->getUniformLocation("mode"), mode);
            shader->setUniform(shader->getUniformLocation("notThere"), 1.0f);
        }
        else
        {
            shader->setUniform("model", model);
            shader->setUniform("tint", tint);
            shader->setUniform("extra", extra);
            shader->setUniform("level", 0.5f * k);
            shader->setUniform("mode", mode);
            shader->setUniform("notThere", 1.0f);
        }
        // Also catches a setter of the wrong type, which GL answers with GL_INVALID_OPERATION.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        float values[16] = {};
        glGetUniformfv(program, glGetUniformLocation(program, "model"), values);
        EXPECT_EQ(glm::make_mat4(values), model);
        glGetUniformfv(program, glGetUniformLocation(program, "tint"), values);
        EXPECT_EQ(glm::make_vec3(values), tint);
        glGetUniformfv(program, glGetUniformLocation(program, "extra"), values);
        EXPECT_EQ(glm::make_vec4(values), extra);
        glGetUniformfv(program, glGetUniformLocation(program, "level"), values);
        EXPECT_EQ(values[0], 0.5f * k);
        GLint modeRead = 0;
        glGetUniformiv(program, glGetUniformLocation(program, "mode"), &modeRead);
        EXPECT_EQ(modeRead, mode);
    }
}

TEST_F(ShaderTest, BindTextureTakesTheNextUnitAfterEachEnable)
{
    std::unique_ptr<RShader> shader(load({}));
    std::vector<std::unique_ptr<RTexture2D>> textures;
    for (int i = 0; i < 3; ++i)
        textures.emplace_back(new RTexture2D(TF_RGBA, glm::uvec2(1, 1)));
    const char* samplers[3] = {"first", "second", "third"};
    // Round 1 binds by name in order; round 2 by location in reverse, so
    // each sampler must move to another unit.
    for (int round = 0; round < 2; ++round)
    {
        shader->enable();
        for (int n = 0; n < 3; ++n)
        {
            // When round is 1 this visits 2, 1, 0: third is bound first and gets unit 0, second
            // gets unit 1 and first gets unit 2.
            const int i = round == 0 ? n : 2 - n;
            if (round == 0)
                shader->bindTexture(samplers[i], textures[i].get());
            else
                shader->bindTexture(shader->getUniformLocation(samplers[i]), textures[i].get());
        }
        for (int i = 0; i < 3; ++i)
        {
            // Units count from 0 again after enable(); without that restart the second round would
            // reach units 3 to 5.
            const int expectedUnit = round == 0 ? i : 2 - i;
            GLint unit = -1;
            glGetUniformiv(shader->getProgram(), glGetUniformLocation(shader->getProgram(), samplers[i]), &unit);
            EXPECT_EQ(unit, expectedUnit) << samplers[i] << " round " << round;
            // GL_TEXTURE_BINDING_2D reports on the active unit only, so the unit is selected
            // first.
            glActiveTexture(GL_TEXTURE0 + expectedUnit);
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(GLuint(bound), textures[i]->getName()) << samplers[i] << " round " << round;
        }
    }
    // The active unit is context state that outlasts the test, so it goes back to GL's default.
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(ShaderTest, UniformBlockOffsetsAndBinding)
{
    std::unique_ptr<RShader> shader(load({}));
    const char* names[3] = {"Lights.ambient", "Lights.strength", "Lights.direction"};
    int offsets[3] = {-1, -1, -1};
    shader->getUniformOffset(names, 3, offsets);
    // std140: a vec4, a float right after it, a vec3 on the next 16 bytes.
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[1], 16);
    EXPECT_EQ(offsets[2], 32);

    // One unknown name voids the whole request: the known ambient is not written either, and both
    // entries keep their -7.
    const char* unknown[2] = {"Lights.ambient", "Lights.nothing"};
    int untouched[2] = {-7, -7};
    shader->getUniformOffset(unknown, 2, untouched);
    EXPECT_EQ(untouched[0], -7);
    EXPECT_EQ(untouched[1], -7);

    // Uses 3 because 0 is a block's default binding and would prove nothing.
    shader->setUniformBlockBinding("Lights", 3);
    GLint binding = -1;
    glGetActiveUniformBlockiv(shader->getProgram(), glGetUniformBlockIndex(shader->getProgram(), "Lights"),
                              GL_UNIFORM_BLOCK_BINDING, &binding);
    EXPECT_EQ(binding, 3);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShaderTest, DestructorDeletesTheProgram)
{
    RShader* shader = load({});
    const GLuint program = shader->getProgram();
    // GL only flags a program for deletion while it is in use, and glIsProgram would still say
    // true.
    glUseProgram(0);
    ::testing::internal::CaptureStdout();
    delete shader;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "RShader: Destruktor: " + std::to_string(program) + "\n");
    EXPECT_EQ(glIsProgram(program), GL_FALSE);
}
