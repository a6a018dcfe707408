// The default town against the ground it is laid on: its roads, built by
// the road builder from the committed scene file and profiles, lie a little
// above the generated height map everywhere and their pavements' outer faces
// reach into it; every placed object stands on the ground, a road or a
// pavement; every type and profile it names exists. The layout script and
// the height-map generator share their numbers, so this is what breaks when
// one of them changes alone.
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "AssetGen.h"
#include "scene/Helpers.h"
#include "map/Roads.h"
#include "Textures.h"

namespace
{

const std::string kData = std::string(LINDORA_SOURCE_DIR) + "/data/";

// The terrain builder's surface: one vertex per pixel, grey 255 at 20 m,
// each cell split into the triangles (a, b, d) and (d, b, e).
class Ground
{
public:
    explicit Ground(const Image& image) : _image(image), _w(image.width()), _h(image.height()) {}

    float at(float x, float z) const
    {
        float fc = x + static_cast<float>(_w) / 2.0f, fr = static_cast<float>(_h) / 2.0f - z;
        int c = static_cast<int>(std::floor(fc)), r = static_cast<int>(std::floor(fr));
        float u = fc - static_cast<float>(c), v = fr - static_cast<float>(r);
        float a = vertex(c, r), b = vertex(c + 1, r), d = vertex(c, r + 1), e = vertex(c + 1, r + 1);
        if (u + v <= 1.0f)
            return a + u * (b - a) + v * (d - a);
        return e + (1.0f - u) * (d - e) + (1.0f - v) * (b - e);
    }

private:
    // Vertex row r shows image row h - 1 - r, stored as a byte.
    float vertex(int c, int r) const
    {
        if (c < 0 || r < 0 || c >= _w || r >= _h)
            return 0.0f;
        float grey = std::floor(_image.at(c, _h - 1 - r).r * 255.0f + 0.5f);
        return grey / 255.0f * 20.0f;
    }

    const Image& _image;
    int _w, _h;
};

std::vector<RoadLane> readProfile(const std::string& name)
{
    std::vector<RoadLane> lanes;
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.LoadFile((kData + "RoadProfiles/" + name + "/profile.xml").c_str()), tinyxml2::XML_SUCCESS) << name;
    std::string materials = kData + "RoadProfiles/" + name + "/profile_mat.xml";
    tinyxml2::XMLDocument matDoc;
    EXPECT_EQ(matDoc.LoadFile(materials.c_str()), tinyxml2::XML_SUCCESS) << materials;
    std::set<std::string> names;
    if (matDoc.RootElement() != nullptr)
        for (auto* m = matDoc.RootElement()->FirstChildElement("Material"); m; m = m->NextSiblingElement("Material"))
            names.insert(m->Attribute("name") ? m->Attribute("name") : "");
    const tinyxml2::XMLElement* root = doc.FirstChildElement("Profile");
    const tinyxml2::XMLElement* list = root ? root->FirstChildElement("Lanes") : nullptr;
    if (list == nullptr)
        return lanes;
    for (auto* l = list->FirstChildElement("Lane"); l; l = l->NextSiblingElement("Lane"))
    {
        RoadLane lane;
        lane.x1 = toFloat(l->Attribute("x1"));
        lane.x2 = toFloat(l->Attribute("x2"));
        lane.y1 = toFloat(l->Attribute("y1"));
        lane.y2 = toFloat(l->Attribute("y2"));
        EXPECT_LT(lane.x1, lane.x2) << name << ": a lane facing down";
        EXPECT_TRUE(names.count(l->Attribute("material") ? l->Attribute("material") : "")) << name;
        lanes.push_back(lane);
    }
    return lanes;
}

TEST(DefaultTown, RoadsAndObjectsLieOnTheGeneratedGround)
{
    Image heights = textures::heightMap(512);
    Ground ground(heights);
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((kData + "Maps/Lindora/scene.xml").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* scene = doc.FirstChildElement("Scene");
    ASSERT_NE(scene, nullptr);

    // The roads: every lane's top edges 2 to 30 cm above the ground, and the
    // lower edges of the pavements' outer faces below it.
    const tinyxml2::XMLElement* roads = scene->FirstChildElement("Roads");
    ASSERT_NE(roads, nullptr);
    int roadCount = 0;
    for (auto* road = roads->FirstChildElement("Road"); road; road = road->NextSiblingElement("Road"), ++roadCount)
    {
        std::string name = road->Attribute("name") ? road->Attribute("name") : "";
        SCOPED_TRACE(name);
        std::vector<RoadLane> lanes = readProfile(road->Attribute("profile") ? road->Attribute("profile") : "");
        ASSERT_FALSE(lanes.empty());
        std::vector<RoadSegment> segments;
        for (auto* s = road->FirstChildElement("Segment"); s; s = s->NextSiblingElement("Segment"))
        {
            RoadSegment segment;
            segment.type = std::string(s->Attribute("type") ? s->Attribute("type") : "") == "arc" ? RST_ARC : RST_LINE;
            segment.radius = toFloat(s->Attribute("radius"));
            segment.beginPoint = XMLstringToVec3(s->Attribute("beginPoint"));
            segment.endPoint = XMLstringToVec3(s->Attribute("endPoint"));
            segment.pointsCount = toInt(s->Attribute("points"));
            segment.interpolation = std::string(s->Attribute("interpolation") ? s->Attribute("interpolation") : "") == "cos" ? RI_COS : RI_LIN;
            EXPECT_EQ(roadSegmentProblem(segment), nullptr);
            segments.push_back(segment);
        }
        std::vector<RoadLaneStrip> strips = buildRoadStrips(lanes, segments);
        ASSERT_EQ(strips.size(), lanes.size());
        for (size_t l = 0; l < lanes.size(); ++l)
            for (size_t v = 0; v < strips[l].vertices.size(); ++v)
            {
                const auto& p = strips[l].vertices[v].pos;
                float above = p.y - ground.at(p.x, p.z);
                float laneY = v % 2 == 0 ? lanes[l].y1 : lanes[l].y2;
                if (laneY < 0.0f)
                    ASSERT_LT(above, -0.01f) << "lane " << l << " at " << p.x << "," << p.z;
                else
                    ASSERT_TRUE(above > 0.02f && above < 0.3f) << "lane " << l << " at " << p.x << "," << p.z << ": " << above;
            }
    }
    EXPECT_EQ(roadCount, 4);

    // The start: on the road.
    const tinyxml2::XMLElement* start = scene->FirstChildElement("Start");
    ASSERT_NE(start, nullptr);
    glm::vec3 s = XMLstringToVec3(start->Attribute("position"));
    EXPECT_GT(s.y - ground.at(s.x, s.z), 0.08f);
    EXPECT_LT(s.y - ground.at(s.x, s.z), 0.3f);

    // Objects: known types, standing on the ground (0), a road (0.08) or a
    // pavement (0.23), or a crate on another crate; crates are centred.
    std::set<std::string> models;
    for (const assetgen::ModelFile& model : assetgen::modelFiles())
        models.insert(model.path);
    std::map<std::string, bool> types;
    const tinyxml2::XMLElement* objects = scene->FirstChildElement("Objects");
    ASSERT_NE(objects, nullptr);
    int count = 0;
    for (auto* o = objects->FirstChildElement("Object"); o; o = o->NextSiblingElement("Object"), ++count)
    {
        std::string type = o->Attribute("name") ? o->Attribute("name") : "";
        if (!types.count(type))
        {
            tinyxml2::XMLDocument objectDoc;
            std::string file = kData + "Objects/" + type + "/object.xml";
            ASSERT_EQ(objectDoc.LoadFile(file.c_str()), tinyxml2::XML_SUCCESS) << file;
            auto* root = objectDoc.FirstChildElement("Object");
            auto* components = root ? root->FirstChildElement("Components") : nullptr;
            auto* first = components ? components->FirstChildElement("Component") : nullptr;
            ASSERT_NE(first, nullptr) << file;
            EXPECT_STREQ(first->Attribute("type"), "render") << file;
            const char* model = first->Attribute("model");
            EXPECT_TRUE(model && models.count("Objects/" + type + "/" + model)) << file;
            types[type] = true;
        }
        glm::vec3 p = XMLstringToVec3(o->Attribute("position"));
        float base = p.y - (type == "Crate" ? 0.5f : 0.0f) - ground.at(p.x, p.z);
        bool standing = false;
        for (float level : {0.0f, 0.08f, 0.23f, 1.08f})
            standing = standing || std::abs(base - level) < 0.05f;
        EXPECT_TRUE(standing) << type << " at " << p.x << "," << p.y << "," << p.z << ": " << base << " above the ground";
    }
    EXPECT_GT(count, 100);
    for (const char* type : {"House1", "House2", "Shop1", "Shop2", "BusStop", "StreetLamp", "Tree1", "Hedge", "Crate",
                             "Cone", "Fountain", "Bench", "Bollard"})
        EXPECT_TRUE(types.count(type)) << type;
}

}  // namespace
