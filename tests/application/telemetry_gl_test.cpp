// Telemetry of the default town's bus as start-up builds it: the datagrams a
// dashboard on this machine receives while the bus drives tell the speed and
// the gear that the on-screen dashboard shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../../bench/drive/DriveRig.h"  // GLEW first, before GLFW's gl.h
#include "TestSupport.h"
#include "application/GameWorld.h"
#include "application/TelemetryOut.h"
#include "gui/Dashboard.h"
#include "gui/GUIManager.h"
#include "gui/Label.h"

namespace
{

// Drives the bus with the accelerator held and compares, frame by frame, what a UDP listener
// receives with what the on-screen labels say. The fixture builds the world with its display and
// physics; Listener takes a free port, which the telemetry is then told to send to. Steps move the
// bus and feed the telemetry, and every fourth one refreshes the dashboard and sends a datagram,
// which f32 helps to decode.
float f32(const uint8_t* d)
{
    // The lowest byte comes first whatever the host's order: 00 00 80 3F gives 0x3F800000, which
    // is 1.0f.
    const uint32_t bits = uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 24;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A dashboard program's socket on a free loopback port.
class Listener
{
public:
    Listener()
    {
        // The port in the zeroed address is 0, so bind picks a free one and getsockname tells
        // which.
        _socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_socket, reinterpret_cast<sockaddr*>(&bound), sizeof bound);
        socklen_t length = sizeof bound;
        getsockname(_socket, reinterpret_cast<sockaddr*>(&bound), &length);
        _port = ntohs(bound.sin_port);
        // With a two-second limit a lost datagram makes recv return -1 and fails the length check
        // instead of hanging the test.
        timeval wait{2, 0};
        setsockopt(_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~Listener() { close(_socket); }
    int port() const { return _port; }
    ssize_t receive(uint8_t* buffer, size_t size) { return recv(_socket, buffer, size, 0); }

private:
    int _socket = -1;
    int _port = 0;
};

class TelemetryDriveTest : public ::testing::Test
{
protected:
    TelemetryDriveTest() : _cwd(LINDORA_DATA_BUILD_DIR)
    {
        // The loaders' output goes to _sink; the destructor must put the old buffer back before
        // _sink is destroyed.
        _old = std::cout.rdbuf(_sink.rdbuf());
        loadGameConfig("game.xml", _config);
        createManagers(_world);
        loadBusAndMap(_world, _config);
        _world.display = createDisplay(_config);
        startPhysics(_world);
    }
    ~TelemetryDriveTest() override
    {
        stopPhysics(_world);
        releaseWorld(_world);
        std::cout.rdbuf(_old);
    }

    // First member, so the working directory is set before game.xml is looked up by its relative
    // name.
    ScopedWorkingDirectory _cwd;
    std::stringstream _sink;
    std::streambuf* _old;
    GameConfig _config;
    GameWorld _world;
};

}  // namespace

TEST_F(TelemetryDriveTest, DatagramsCarryTheSpeedAndGearTheDashboardShows)
{
    Bus* bus = _world.bus;
    ASSERT_NE(bus, nullptr);
    // The selector is moved just once below, so the higher gears must come from the gearbox
    // itself.
    ASSERT_TRUE(bus->getGearbox() != nullptr && bus->getGearbox()->isAutomatic());
    Listener listener;
    TelemetrySettings settings;
    settings.sendUdp = true;
    settings.address.port = listener.port();
    TelemetryOut telemetry;
    telemetry.open(settings, "CityLiner", "game.xml");
    ASSERT_TRUE(telemetry.isOn());

    bus->startEngine();
    bus->toggleHandbrake();
    bus->getGearbox()->shiftUp();  // N to D
    int highestGear = 0;
    float fastest = 0.0f;
    int frames = 0;
    for (int step = 1; step <= 60 * 14; ++step)
    {
        bus->holdAccelerator(1.0f);
        simulationStep(_world, drive::kStep);
        telemetry.step(bus, drive::kStep);
        // Steps 4, 8 and so on are frames: 840 steps make 210.
        if (step % 4 != 0)
            continue;
        // A frame: the dashboard, then the datagram of the same moment.
        showDashboard(_world.display, bus);
        telemetry.frame(bus);
        // Larger than the 92 bytes expected, so a longer datagram shows in the returned length
        // rather than being trimmed to fit.
        uint8_t d[128] = {};
        ASSERT_EQ(listener.receive(d, sizeof d), 92) << "at step " << step;
        ++frames;

        const Dashboard& dashboard = *_world.display.dashboard;
        char shownSpeed[32];
        // The datagram has metres per second and the label whole km/h: 13.5 becomes 48.6 and reads
        // "49 km/h".
        std::snprintf(shownSpeed, sizeof shownSpeed, "%ld km/h", std::lround(f32(&d[12]) * 3.6f));
        ASSERT_EQ(dashboard.getSpeedLabel()->getText(), shownSpeed) << "at step " << step;

        // "D 2   1234 rpm": the selector and the gear; OutGauge counts
        // 0 reverse, 1 neutral, 2 first.
        char selector[4] = {};
        // Stays 0 when the label has a selector without a number, where sscanf returns 1.
        int gear = 0;
        ASSERT_GE(std::sscanf(dashboard.getGearLabel()->getText().c_str(), "%3s %d", selector, &gear), 1);
        const int expected = selector[0] == 'R' ? 0 : (selector[0] == 'N' ? 1 : gear + 1);
        ASSERT_EQ(d[10], expected) << dashboard.getGearLabel()->getText() << " at step " << step;
        EXPECT_NEAR(f32(&d[16]), bus->getEngine()->getCurrentRPM(), 0.5f);
        // Takes the datagram's offset off again: 3 sent is second gear.
        highestGear = std::max(highestGear, int(d[10]) - 1);
        fastest = std::max(fastest, f32(&d[12]));
    }
    EXPECT_EQ(frames, 60 * 14 / 4);
    EXPECT_GE(highestGear, 2) << "the drive shifted up at least once";
    // Rules out a bus that barely moved, for which matching labels would prove little.
    EXPECT_GT(fastest * 3.6f, 25.0f);
}
