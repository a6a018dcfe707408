// A bus built from models its author made: what the log says when one of
// them lacks what the bus needs of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "../../bench/drive/DriveRig.h"
#include "../Graphics/RenderTestSupport.h"
#include "TestSupport.h"
#include "vehicle/Door.h"

namespace
{

class BusModelsTest : public ::testing::Test
{
protected:
    BusModelsTest() : _cwd(LINDORA_DATA_BUILD_DIR) { _old = std::cout.rdbuf(_sink.rdbuf()); }
    ~BusModelsTest() override { std::cout.rdbuf(_old); }

    std::string log() const { return _sink.str(); }

    // Buses/Test/config.xml in a data folder of the test's own, beside a copy
    // of the default bus whose models it borrows.
    void writeBus(const std::string& parts)
    {
        if (_data == nullptr)
            _data = std::make_unique<PrivateDataFolder>(LINDORA_DATA_BUILD_DIR,
                                                        std::initializer_list<const char*>{"Buses/CityLiner", "Parts"});
        _data->write("Buses/Test/config.xml", ownBusConfig(parts));
    }

    ScopedWorkingDirectory _cwd;
    std::unique_ptr<PrivateDataFolder> _data;  // left before _cwd
    std::stringstream _sink;  // the loaders' log
    std::streambuf* _old;
};

}  // namespace

// A door leaf drawn from a model with no "Collision" material (an exporter
// renamed it past recognition, or the author forgot the hull): the line names
// the door part and its model under the bus's file, and the door is still
// built and answers its key.
TEST_F(BusModelsTest, ADoorModelWithoutAHullIsNamedAndTheDoorStillSwings)
{
    writeBus("  <door name=\"leaf\" type=\"s\" model=\"../CityLiner/indicator.3ds\" mass=\"0.5\" group=\"1\" "
             "position=\"-1.30,1.50,4.95\" pivotA=\"-1.30,1.50,5.49\" pivotB=\"0,0,0.54\" />\n");
    drive::World world("Test");
    EXPECT_NE(log().find("Buses/Test/config.xml: door part leaf: Buses/Test/../CityLiner/indicator.3ds has no "
                         "collision hull (no \"Collision\" material); the part is a point that collides with "
                         "nothing"),
              std::string::npos)
        << log();
    // The body's own line names no file; the bus's replaces it.
    EXPECT_EQ(log().find("no usable points"), std::string::npos) << log();
    ASSERT_EQ(world.bus->getDoorCount(), 1u);
    ASSERT_NE(world.bus->getDoor(0), nullptr);
    EXPECT_EQ(world.bus->getDoor(0)->getState(), 1);
    world.bus->doorOpenClose(1);
    for (int i = 0; i < 60; ++i)
        world.step();
    EXPECT_EQ(world.bus->getDoor(0)->getState(), 0);
}

// A steering wheel given without a "scale" keeps its model's size, as the
// bus's transform does; one given is used as it stands.
TEST_F(BusModelsTest, ASteeringWheelWithoutAScaleKeepsItsSize)
{
    const struct
    {
        const char* scale;
        glm::vec3 expected;
    } cases[] = {{"", glm::vec3(1.0f)}, {" scale=\"0.5,0.5,0.5\"", glm::vec3(0.5f)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        writeBus(std::string("  <steering_wheel model=\"../CityLiner/steering_wheel.3ds\" position=\"0.68,1.14,5.20\" "
                             "rotation=\"-0.16,0,0\"") +
                 c.scale + " />\n");
        drive::World world("Test");
        ASSERT_NE(world.bus->getSteeringWheelObject(), nullptr);
        expectVecNear(world.bus->getSteeringWheelObject()->getScale(), c.expected);
    }
}
