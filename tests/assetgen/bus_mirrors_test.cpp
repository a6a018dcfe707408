// The default bus's mirrors against the body they sit on: the generator's
// mounts (BusLayout.h) and the committed configuration give the same
// glasses, each glass stands clear of the body's mirror head that its
// housing closes round, and each throws the driver's line of sight back
// along its own side of the bus. The two are kept by hand, so this is what
// breaks when one changes alone.
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "BusLayout.h"

namespace
{

const std::string kConfig = std::string(LINDORA_SOURCE_DIR) + "/data/Buses/CityLiner/config.xml";

// "x,y,z" as the configuration writes it (the generator's own maths clash
// with the simulator's helpers in one file); missing fields read as 0.
glm::vec3 vec3(const tinyxml2::XMLElement* element, const char* attribute)
{
    glm::vec3 v(0.0f);
    const char* text = element != nullptr ? element->Attribute(attribute) : nullptr;
    if (text != nullptr)
        std::sscanf(text, "%f,%f,%f", &v.x, &v.y, &v.z);
    return v;
}

glm::mat4 glassPose(const bus::MirrorMount& mount)
{
    return glm::translate(glm::mat4(1.0f), mount.glass) *
           glm::rotate(glm::mat4(1.0f), mount.rotation.x, glm::vec3(1, 0, 0)) *
           glm::rotate(glm::mat4(1.0f), mount.rotation.y, glm::vec3(0, 1, 0));
}

struct MirrorCase
{
    const char* name;
    const bus::MirrorMount& mount;
    float side;  // +1 on the left (+x)
};

const MirrorCase kMirrors[] = {{"mirrorLeft", bus::kLeftMirror, 1.0f}, {"mirrorRight", bus::kRightMirror, -1.0f}};

}  // namespace

TEST(DefaultBusMirrors, TheConfigurationPlacesTheGlassesTheHousingsAreBuiltFor)
{
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile(kConfig.c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* object = document.FirstChildElement("Object");
    ASSERT_NE(object, nullptr);
    for (const MirrorCase& c : kMirrors)
    {
        SCOPED_TRACE(c.name);
        const tinyxml2::XMLElement* found = nullptr;
        for (const tinyxml2::XMLElement* e = object->FirstChildElement("mirror"); e != nullptr;
             e = e->NextSiblingElement("mirror"))
            if (std::string(e->Attribute("name")) == c.name)
                found = e;
        ASSERT_NE(found, nullptr);
        const glm::vec3 position = vec3(found, "position");
        const glm::vec3 rotation = vec3(found, "rotation");
        const glm::vec2 size(vec3(found, "size"));
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(position[i], c.mount.glass[i], 1e-4f);
            EXPECT_NEAR(rotation[i], c.mount.rotation[i], 1e-4f);
        }
        EXPECT_NEAR(size.x, c.mount.size.x, 1e-4f);
        EXPECT_NEAR(size.y, c.mount.size.y, 1e-4f);
    }
}

TEST(DefaultBusMirrors, EachGlassStandsClearOfItsHeadAndLooksBackAlongItsSide)
{
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile(kConfig.c_str()), tinyxml2::XML_SUCCESS);
    const glm::vec3 eye = vec3(document.FirstChildElement("Object")->FirstChildElement("driver"), "position");
    ASSERT_GT(eye.z, 4.0f);
    for (const MirrorCase& c : kMirrors)
    {
        SCOPED_TRACE(c.name);
        const glm::mat4 pose = glassPose(c.mount);
        const glm::mat4 toGlass = glm::inverse(pose);
        // Turned as it is, the glass cuts into no corner of the head: every
        // one lies behind the glass's face (+z in its frame).
        for (int corner = 0; corner < 8; ++corner)
        {
            const glm::vec3 head(c.side * bus::kMirrorHeadX + (corner & 1 ? 1.0f : -1.0f) * bus::kMirrorHeadHalfWidth,
                                 corner & 2 ? bus::kMirrorHeadTop : bus::kMirrorHeadBottom,
                                 corner & 4 ? bus::kMirrorHeadFront : bus::kMirrorHeadRear);
            EXPECT_GT(glm::vec3(toGlass * glm::vec4(head, 1.0f)).z, 0.004f) << "corner " << corner;
        }
        // The driver's line of sight off the glass: back, a little outwards
        // (the bus's side at the glass's inner edge) and a little down.
        const glm::vec3 face = glm::normalize(glm::vec3(pose * glm::vec4(0, 0, -1, 0)));
        const glm::vec3 sight = glm::normalize(c.mount.glass - eye);
        EXPECT_LT(glm::dot(sight, face), 0.0f) << "the glass faces the driver";
        const glm::vec3 reflected = glm::reflect(sight, face);
        EXPECT_LT(reflected.z, -0.95f);
        EXPECT_GT(c.side * reflected.x, 0.1f);
        EXPECT_LT(c.side * reflected.x, 0.3f);
        EXPECT_LT(reflected.y, 0.0f);
        EXPECT_GT(reflected.y, -0.15f);
    }
}
