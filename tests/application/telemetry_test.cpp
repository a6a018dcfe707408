// Telemetry out: the OutGauge datagram as sim dashboards read it, sent to a
// socket on this machine, and the CSV of each step in the output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "TestSupport.h"
#include "application/Telemetry.h"
#include "resources/OutputFolder.h"

namespace
{

uint32_t u32(const uint8_t* d)
{
    return uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 24;
}

float f32(const uint8_t* d)
{
    const uint32_t bits = u32(d);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TelemetryState driving()
{
    TelemetryState s;
    s.time = 12.345;
    s.speed = 13.5f;
    s.rpm = 1420.0f;
    s.gear = 2;
    s.throttle = 0.75f;
    s.brake = 0.0f;
    s.headlights = true;
    s.leftIndicator = true;
    s.engineRunning = true;
    return s;
}

}  // namespace

// Every field at its offset, in the units the layout gives.
TEST(Telemetry, TheDatagramHasTheOutGaugeLayout)
{
    const auto d = encodeOutGauge(driving(), "BUS12345");
    EXPECT_EQ(u32(&d[0]), 12345u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&d[4]), 4), "BUS1");
    EXPECT_EQ(d[8] | d[9] << 8, 0x4000);  // km/h on the receiver
    EXPECT_EQ(d[10], 3);                   // second gear: 0 reverse, 1 neutral, 2 first
    EXPECT_EQ(f32(&d[12]), 13.5f);
    EXPECT_EQ(f32(&d[16]), 1420.0f);
    for (int offset : {20, 24, 28, 32, 36, 56})
        EXPECT_EQ(f32(&d[offset]), 0.0f) << offset;
    EXPECT_EQ(u32(&d[40]), (1u << 1) | (1u << 2) | (1u << 5) | (1u << 6) | (1u << 7) | (1u << 9));
    EXPECT_EQ(u32(&d[44]), (1u << 1) | (1u << 5) | (1u << 7));
    EXPECT_EQ(f32(&d[48]), 0.75f);
    EXPECT_EQ(f32(&d[52]), 0.0f);
    for (int i = 60; i < 92; ++i)
        EXPECT_EQ(d[i], 0) << i;
}

TEST(Telemetry, GearsAndLimits)
{
    const struct
    {
        int gear;
        int sent;
    } gears[] = {{-1, 0}, {0, 1}, {1, 2}, {6, 7}, {-5, 0}};
    for (const auto& g : gears)
    {
        TelemetryState s;
        s.gear = g.gear;
        EXPECT_EQ(encodeOutGauge(s, "")[10], g.sent) << g.gear;
    }
    TelemetryState s;
    s.speed = -3.0f;  // backwards: the speed is a magnitude
    s.throttle = 2.0f;
    s.brake = std::nanf("");
    s.handBrake = true;
    const auto d = encodeOutGauge(s, "");
    EXPECT_EQ(f32(&d[12]), 3.0f);
    EXPECT_EQ(f32(&d[48]), 1.0f);
    EXPECT_EQ(f32(&d[52]), 0.0f);
    EXPECT_EQ(u32(&d[44]), (1u << 2) | (1u << 9));  // hand brake; battery lamp with the engine off
}

// A bus without headlights or without an engine does not claim those lamps,
// and a lamp it lacks is never reported lit.
TEST(Telemetry, OnlyTheLampsTheBusHasAreReported)
{
    TelemetryState s = driving();
    s.hasHeadlights = false;
    s.hasEngine = false;
    s.engineRunning = false;
    const auto d = encodeOutGauge(s, "");
    EXPECT_EQ(u32(&d[40]), (1u << 2) | (1u << 5) | (1u << 6) | (1u << 7));
    EXPECT_EQ(u32(&d[44]), (1u << 5) | (1u << 7)) << "no full beam, no battery lamp";
}

// With the user's id the datagram is 96 bytes: the 92 of the layout, then
// the id as a little-endian signed 32-bit integer.
TEST(Telemetry, TheOptionalIdFollowsTheLayout)
{
    const auto plain = encodeOutGauge(driving(), "LIND");
    const auto withId = encodeOutGauge(driving(), "LIND", -2);
    ASSERT_EQ(withId.size(), 96u);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), withId.begin()));
    EXPECT_EQ(u32(&withId[92]), 0xFFFFFFFEu);
}

TEST(Telemetry, AddressesStayOnThisMachine)
{
    const struct
    {
        const char* text;
        bool accepted;
        const char* host;
        int port;
    } cases[] = {
        {"30000", true, "127.0.0.1", 30000},
        {"localhost:4444", true, "127.0.0.1", 4444},
        {"127.0.0.2:1", true, "127.0.0.2", 1},
        {"127.0.0.1:65535", true, "127.0.0.1", 65535},
        {"192.168.1.20:30000", false, "", 0},
        {"8.8.8.8:53", false, "", 0},
        {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:30x", false, "", 0},
        {"example.org:30000", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TelemetryAddress address;
        std::string reason;
        EXPECT_EQ(parseTelemetryAddress(c.text, address, reason), c.accepted) << reason;
        if (c.accepted)
        {
            EXPECT_EQ(address.host, c.host);
            EXPECT_EQ(address.port, c.port);
        }
        else
            EXPECT_FALSE(reason.empty());
    }
}

// A dashboard listening on a local port receives the state as sent.
TEST(Telemetry, DatagramsReachALocalSocket)
{
    const int listener = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0);
    socklen_t length = sizeof bound;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length), 0);
    timeval wait{2, 0};
    setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

    TelemetryAddress address;
    address.port = ntohs(bound.sin_port);
    OutGaugeSender sender;
    std::string reason;
    ASSERT_TRUE(sender.open(address, reason)) << reason;
    sender.send(driving(), "LIND");
    uint8_t received[128] = {};
    const ssize_t n = recv(listener, received, sizeof received, 0);
    close(listener);
    ASSERT_EQ(n, 92);
    EXPECT_EQ(f32(&received[12]), 13.5f);
    EXPECT_EQ(received[10], 3);
}

TEST(Telemetry, TheCsvHasOneLineAStepInTheOutputFolder)
{
    TempDir data;
    ScopedWorkingDirectory cwd(data.path());
    std::string reason;
    const std::string path = outputFilePath("drive.csv", reason);
    ASSERT_EQ(path, "output/drive.csv") << reason;
    {
        TelemetryCsv csv;
        ASSERT_TRUE(csv.open(path, reason));
        csv.write(driving());
        TelemetryState stopped;
        stopped.time = 12.5;
        stopped.handBrake = true;
        csv.write(stopped);
    }
    EXPECT_EQ(readFile(data.path() + "/output/drive.csv"),
              "time_s,speed_kmh,rpm,gear,throttle,brake,hand_brake,headlights,left_indicator,right_indicator,"
              "engine_running\n"
              "12.345,48.6,1420,2,0.75,0,0,1,1,0,1\n"
              "12.5,0,0,0,0,0,1,0,0,0,0\n");
}
