#ifndef LINDORA_APPLICATION_TELEMETRY_H
#define LINDORA_APPLICATION_TELEMETRY_H

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

// The bus's state as sim dashboards and motion rigs read it: sent each frame
// as an OutGauge datagram over UDP to a port on this machine, and written
// each simulation step as a line of a CSV file in the data folder's output
// folder. Both are off unless game.xml turns them on.

// What one datagram or line tells.
struct TelemetryState
{
    double time = 0.0;       // seconds since the drive began
    float speed = 0.0f;      // metres per second, along the bus's heading (negative backwards)
    float rpm = 0.0f;        // engine speed
    int gear = 0;            // -1 reverse, 0 neutral, 1 first, 2 second...
    float throttle = 0.0f;   // 0 to 1
    float brake = 0.0f;      // 0 to 1
    bool handBrake = false;
    bool headlights = false;
    bool leftIndicator = false;
    bool rightIndicator = false;
    bool engineRunning = false;
    // The lamps the bus has: a bus without headlights or without an engine
    // leaves full beam or the battery lamp out of what it reports.
    bool hasHeadlights = true;
    bool hasEngine = true;
};

// The 92-byte OutGauge datagram of a state: little-endian, packed; `car` is
// the short vehicle name (four bytes at most are sent), km/h asked of the
// receiver, fields a bus does not have 0 and left out of the lamps it has.
constexpr size_t kOutGaugeSize = 92;
std::array<uint8_t, kOutGaugeSize> encodeOutGauge(const TelemetryState& state, const std::string& car);
// The same followed by the optional id the user set: 96 bytes.
constexpr size_t kOutGaugeSizeWithId = 96;
std::array<uint8_t, kOutGaugeSizeWithId> encodeOutGauge(const TelemetryState& state, const std::string& car,
                                                       int32_t id);

// The address datagrams go to. Only this machine: an IPv4 loopback address
// (127.x.x.x) or "localhost", and a port of 1 to 65535.
struct TelemetryAddress
{
    std::string host = "127.0.0.1";
    int port = 0;
};

// Reads "host:port" or a bare port (to 127.0.0.1). False, with the reason,
// when it is not a loopback address and port.
bool parseTelemetryAddress(const std::string& text, TelemetryAddress& address, std::string& reason);

// One UDP socket sending without ever waiting: a datagram the system cannot
// take at once is dropped, as a late one would be useless to a dashboard.
class OutGaugeSender
{
public:
    OutGaugeSender() = default;
    ~OutGaugeSender();
    OutGaugeSender(const OutGaugeSender&) = delete;
    OutGaugeSender& operator=(const OutGaugeSender&) = delete;

    // False, with the reason, when no socket can be made.
    bool open(const TelemetryAddress& address, std::string& reason);
    bool isOpen() const { return _socket >= 0; }
    // Each datagram carries the id from now on (96 bytes instead of 92).
    void setId(int32_t id);
    void send(const TelemetryState& state, const std::string& car);

private:
    int _socket = -1;
    bool _sendsId = false;
    int32_t _id = 0;
    uint8_t _addressBytes[16] = {};  // a sockaddr_in, kept opaque here
};

// A CSV file of one line a step, with a header naming the columns.
class TelemetryCsv
{
public:
    // `path` as given by outputFilePath. False, with the reason, when the
    // file cannot be written.
    bool open(const std::string& path, std::string& reason);
    bool isOpen() const { return _file.is_open(); }
    void write(const TelemetryState& state);

private:
    std::ofstream _file;
};

#endif
