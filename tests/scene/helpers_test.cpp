/*
 * Checks the readers that turn XML text into vectors, integers and floats, the writer that turns
 * numbers back into text, and the degree conversion. One table drives all the vector readers, so
 * they must agree on the fields they share. The scalar readers have a table of their own, since
 * toInt and toFloat can stop at different characters of the same text.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "scene/BulletHelpers.h"
#include "scene/Helpers.h"

namespace
{

struct VectorCase
{
    const char* text;
    glm::vec4 expected;  // unused trailing fields are 0
};

}  // namespace

TEST(XmlVectorReaders, FieldsAreCommaSeparatedAtofValues)
{
    // An empty field still takes its place: ",5" gives 0 and then 5. A fifth field is dropped.
    const VectorCase cases[] = {
        {"10,2,-5", {10, 2, -5, 0}},
        {"1.5e2x,0,y", {150, 0, 0, 0}},
        {"1, 2.5, -3", {1, 2.5f, -3, 0}},  // blanks before a number are skipped
        {"  7 junk,8", {7, 8, 0, 0}},       // text after a number is ignored
        {"4", {4, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"1 2 3", {1, 0, 0, 0}},  // blanks are no separator
        {"3;4", {3, 0, 0, 0}},
        {"1,2,3,4,5", {1, 2, 3, 4}},
        {",5", {0, 5, 0, 0}},
        {"-.5,+.25,1.e1", {-0.5f, 0.25f, 10, 0}},
        {"2e,3E+1,4e-1x", {2, 30, 0.4f, 0}},
        // Only decimal notation: what atof would read as NaN, infinity or a
        // hexadecimal float reads as 0 here.
        {"nan,inf,0x10", {0, 0, 0, 0}},
        {"1e999,-1e999", {FLT_MAX, -FLT_MAX, 0, 0}},
    };
    for (const VectorCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Converting the vec4 keeps its leading fields, so one row serves readers of every width.
        EXPECT_EQ(XMLstringToVec2(c.text), glm::vec2(c.expected));
        EXPECT_EQ(XMLstringToVec3(c.text), glm::vec3(c.expected));
        EXPECT_EQ(XMLstringToVec4(c.text), c.expected);
        btVector3 bt = XMLstringToBtVec3(c.text);
        EXPECT_EQ(glm::vec3(bt.x(), bt.y(), bt.z()), glm::vec3(c.expected));
        EXPECT_EQ(XMLstringToFloat(c.text), c.expected.x);
    }
}

TEST(XmlVectorReaders, MissingFourthFieldIsZeroNotOne)
{
    EXPECT_EQ(XMLstringToVec4("1,1,1"), glm::vec4(1, 1, 1, 0));
}

TEST(XmlVectorReaders, NullTextReadsAsZero)
{
    EXPECT_EQ(XMLstringToVec3(nullptr), glm::vec3(0.0f));
    EXPECT_EQ(XMLstringToVec4(nullptr), glm::vec4(0.0f));
    EXPECT_EQ(toInt(nullptr), 0);
    EXPECT_EQ(toFloat(nullptr), 0.0f);
}

TEST(XmlScalarReaders, StreamExtractionSemantics)
{
    // Integer extraction stops at the first character that cannot continue an integer, so "1e3"
    // gives 1 but 1000 as a float. Integers out of range clamp to the nearer limit.
    const struct
    {
        const char* text;
        int asInt;
        float asFloat;
    } cases[] = {
        {"12abc", 12, 12.0f},
        {"abc", 0, 0.0f},
        {" -7", -7, -7.0f},
        {"0.25", 0, 0.25f},
        {"2.5", 2, 2.5f},
        {"", 0, 0.0f},
        {"+3", 3, 3.0f},
        {"1e3", 1, 1000.0f},
        {"99999999999", INT_MAX, 99999999999.0f},
        {"-99999999999", INT_MIN, -99999999999.0f},
        {"99999999999999999999999", INT_MAX, 1e23f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toInt(c.text), c.asInt);
        EXPECT_FLOAT_EQ(toFloat(c.text), c.asFloat);
    }
}

TEST(XmlWriter, DefaultStreamFormatting)
{
    // Streams write six significant digits by default, so 1234567 is rounded in the text and would
    // read back as 1234570.
    EXPECT_EQ(toString(0.5f), "0.5");
    EXPECT_EQ(toString(1.0f), "1");
    EXPECT_EQ(toString(1234567.0f), "1.23457e+06");
    EXPECT_EQ(toString(-3), "-3");
    EXPECT_EQ(toString(4000000000u), "4000000000");
    EXPECT_EQ(toString(127.5f), "127.5");
}

TEST(Angles, DegreesToRadiansInSinglePrecision)
{
    // Compared exactly: a result that is off in its last bit fails.
    EXPECT_EQ(degToRad(180.0f), 3.1415927f);
    EXPECT_EQ(degToRad(-90.0f), -1.5707964f);
    EXPECT_EQ(degToRad(0.0f), 0.0f);
}
