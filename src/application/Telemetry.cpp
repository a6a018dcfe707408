/*
 * Packs a snapshot of the bus into a fixed-layout OutGauge datagram or a CSV line and delivers it.
 * The encoders are pure functions of the state and the car name, and the longer datagram is the
 * shorter one with an id appended. An address is first checked as text, then turned into a stored
 * socket address by the sender, which encodes and sends on each call. The sender and the CSV
 * writer each do nothing until their own open has succeeded, so callers need not guard their
 * calls.
 */
#include "application/Telemetry.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// OutGauge's flag and light bits.
constexpr uint16_t kFlagKmh = 0x4000;
constexpr uint32_t kLightFullBeam = 1u << 1;
constexpr uint32_t kLightHandBrake = 1u << 2;
constexpr uint32_t kLightLeftIndicator = 1u << 5;
constexpr uint32_t kLightRightIndicator = 1u << 6;
// Set together with either side's bit, so a receiver with a single indicator lamp needs just this
// one.
constexpr uint32_t kLightAnyIndicator = 1u << 7;
constexpr uint32_t kLightBattery = 1u << 9;
// The lights a bus has: full beam (the headlights), hand brake, both
// indicators, and the battery lamp, lit while the engine is off.
constexpr uint32_t kBusLights = kLightFullBeam | kLightHandBrake | kLightLeftIndicator | kLightRightIndicator |
                                kLightAnyIndicator | kLightBattery;

// Shifting out the low byte first gives little-endian whatever the host's byte order: 0x4000 goes
// out as 00 40.
void putU16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void putU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// NaN and infinity go out as 0, so a receiver gets a finite number. The bits are copied with
// memcpy because reading a float through an integer pointer is undefined.
void putF32(uint8_t* at, float value)
{
    if (!std::isfinite(value))
        value = 0.0f;
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value, "IEEE single precision");
    std::memcpy(&bits, &value, sizeof bits);
    putU32(at, bits);
}

// The finite test has to come first, since a NaN would pass through min and max unchanged. An
// infinite value therefore gives 0, not 1.
float unit(float value)
{
    return std::isfinite(value) ? std::min(std::max(value, 0.0f), 1.0f) : 0.0f;
}

}  // namespace

std::array<uint8_t, kOutGaugeSize> encodeOutGauge(const TelemetryState& state, const std::string& car)
{
    // Starts all zero, so whatever is not written below goes out as 0: bytes 20 to 39, those after
    // 56, and the end of a car name shorter than four bytes.
    std::array<uint8_t, kOutGaugeSize> d{};
    // Milliseconds wrap at 2^32, after about 49.7 days, because converting a larger double to
    // uint32_t is undefined. A time of 0 or less is sent as 0.
    const double ms = state.time > 0.0 ? std::fmod(state.time * 1000.0, 4294967296.0) : 0.0;
    putU32(&d[0], uint32_t(ms));
    std::memcpy(&d[4], car.data(), std::min<size_t>(car.size(), 4));
    putU16(&d[8], kFlagKmh);
    // 0 reverse, 1 neutral, 2 first...
    const int gear = std::min(std::max(state.gear, -1), 253) + 1;
    // The clamp before adding one keeps the value within 0 to 254, so the cast cannot wrap; third
    // gear goes out as 4.
    d[10] = uint8_t(gear);
    d[11] = 0;
    // The speed is sent without its sign; reversing shows only in the gear byte.
    putF32(&d[12], std::fabs(state.speed));
    putF32(&d[16], state.rpm);
    uint32_t on = 0;
    if (state.headlights)
        on |= kLightFullBeam;
    if (state.handBrake)
        on |= kLightHandBrake;
    if (state.leftIndicator)
        on |= kLightLeftIndicator | kLightAnyIndicator;
    if (state.rightIndicator)
        on |= kLightRightIndicator | kLightAnyIndicator;
    if (!state.engineRunning)
        on |= kLightBattery;
    uint32_t has = kBusLights;
    if (!state.hasHeadlights)
        has &= ~kLightFullBeam;
    if (!state.hasEngine)
        has &= ~kLightBattery;
    putU32(&d[40], has);
    // Masking keeps a missing lamp from being reported as lit. A bus without an engine is not
    // running, so its battery bit is set in `on`, and it is dropped here.
    putU32(&d[44], on & has);
    putF32(&d[48], unit(state.throttle));
    putF32(&d[52], unit(state.brake));
    // Clutch, the two display texts: none.
    return d;
}

std::array<uint8_t, kOutGaugeSizeWithId> encodeOutGauge(const TelemetryState& state, const std::string& car,
                                                       int32_t id)
{
    std::array<uint8_t, kOutGaugeSizeWithId> d{};
    const std::array<uint8_t, kOutGaugeSize> plain = encodeOutGauge(state, car);
    std::copy(plain.begin(), plain.end(), d.begin());
    putU32(&d[kOutGaugeSize], static_cast<uint32_t>(id));
    return d;
}

bool parseTelemetryAddress(const std::string& text, TelemetryAddress& address, std::string& reason)
{
    std::string host = "127.0.0.1";
    std::string port = text;
    // Splits at the last colon: "localhost:4000" gives host and port, while "4000" has no colon
    // and keeps the default host.
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos)
    {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (host == "localhost")
        host = "127.0.0.1";
    // inet_pton stores the address in network byte order, hence the ntohl before the top byte is
    // compared with 127.
    in_addr ip{};
    if (inet_pton(AF_INET, host.c_str(), &ip) != 1)
    {
        reason = "\"" + host + "\" is not an IPv4 address";
        return false;
    }
    // Telemetry stays on this machine.
    if ((ntohl(ip.s_addr) >> 24) != 127)
    {
        reason = "\"" + host + "\" is not a loopback address (127.x.x.x); telemetry is sent only on this machine";
        return false;
    }
    // The order matters: by the time std::stoi runs, the text is one to five digits, at most
    // 99999, so it can neither throw nor overflow.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(port) < 1 || std::stoi(port) > 65535)
    {
        reason = "\"" + port + "\" is not a port (1 to 65535)";
        return false;
    }
    // Written only once both parts have passed, so a refused text leaves the caller's address as
    // it was.
    address.host = host;
    address.port = std::stoi(port);
    return true;
}

OutGaugeSender::~OutGaugeSender()
{
    if (_socket >= 0)
        close(_socket);
}

bool OutGaugeSender::open(const TelemetryAddress& address, std::string& reason)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(uint16_t(address.port));
    if (inet_pton(AF_INET, address.host.c_str(), &target.sin_addr) != 1)
    {
        reason = "\"" + address.host + "\" is not an IPv4 address";
        return false;
    }
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
    {
        reason = std::string("no UDP socket (") + std::strerror(errno) + ")";
        return false;
    }
    // The old socket is closed only after the new one exists, so a failed second open leaves the
    // sender working with its former address.
    if (_socket >= 0)
        close(_socket);
    _socket = s;
    static_assert(sizeof target <= sizeof _addressBytes, "the address fits its store");
    std::memcpy(_addressBytes, &target, sizeof target);
    return true;
}

void OutGaugeSender::setId(int32_t id)
{
    _sendsId = true;
    _id = id;
}

void OutGaugeSender::send(const TelemetryState& state, const std::string& car)
{
    if (_socket < 0)
        return;
    // Copied back into a real sockaddr_in, as the byte store has neither its type nor a guaranteed
    // alignment for it.
    sockaddr_in target{};
    std::memcpy(&target, _addressBytes, sizeof target);
    // Nobody listening is no error for the game: the datagram is lost.
    if (_sendsId)
    {
        const auto datagram = encodeOutGauge(state, car, _id);
        (void)sendto(_socket, datagram.data(), datagram.size(), MSG_DONTWAIT,
                     reinterpret_cast<const sockaddr*>(&target), sizeof target);
        return;
    }
    const auto datagram = encodeOutGauge(state, car);
    (void)sendto(_socket, datagram.data(), datagram.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&target),
                 sizeof target);
}

bool TelemetryCsv::open(const std::string& path, std::string& reason)
{
    _file.open(path, std::ios::out | std::ios::trunc);
    if (!_file.is_open())
    {
        reason = "cannot be written";
        return false;
    }
    // The column order must match the order in which write puts out its fields.
    _file << "time_s,speed_kmh,rpm,gear,throttle,brake,hand_brake,headlights,left_indicator,right_indicator,"
             "engine_running\n";
    return true;
}

void TelemetryCsv::write(const TelemetryState& s)
{
    if (!_file.is_open())
        return;
    // Metres per second become km/h, 10 giving 36. Unlike in the datagram, the sign is kept, so
    // reversing is negative here.
    _file << s.time << ',' << s.speed * 3.6f << ',' << s.rpm << ',' << s.gear << ',' << s.throttle << ',' << s.brake
          << ',' << int(s.handBrake) << ',' << int(s.headlights) << ',' << int(s.leftIndicator) << ','
          << int(s.rightIndicator) << ',' << int(s.engineRunning) << '\n';
}
