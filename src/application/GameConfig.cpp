#include "application/GameConfig.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

#include "line/Line.h"
#include "resources/DataFile.h"

namespace
{

bool isUsableWindowSide(int side)
{
    return side >= 1 && side <= kWindowSideMax;
}

// Both sides or neither: half of a bad pair is no better a guess than the
// size already there.
void readResolution(const DataFile& file, const tinyxml2::XMLElement& element, GameConfig& config)
{
    const int width = element.Attribute("x") != nullptr ? DataFile::integer(&element, "x") : config.windowWidth;
    const int height = element.Attribute("y") != nullptr ? DataFile::integer(&element, "y") : config.windowHeight;
    if (isUsableWindowSide(width) && isUsableWindowSide(height))
    {
        config.windowWidth = width;
        config.windowHeight = height;
        return;
    }
    // The numbers as read, not the attribute texts: those may hold anything,
    // line breaks included.
    file.report("Resolution ", width, "x", height, " is not a window size (each side 1 to ", kWindowSideMax, " pixels); keeping ",
            config.windowWidth, "x", config.windowHeight);
}

// Multisampling apart from the size: a bad count says nothing of the sides.
void readSamples(const DataFile& file, const tinyxml2::XMLElement& element, GameConfig& config)
{
    const char* text = element.Attribute("samples");
    if (text == nullptr)
        return;
    int samples = -1;
    // Digits only, at most two of them: the counts a window can have.
    const size_t length = std::strlen(text);
    if (length >= 1 && length <= 2 && std::isdigit(static_cast<unsigned char>(text[0])) &&
        (length == 1 || std::isdigit(static_cast<unsigned char>(text[1]))))
        samples = std::atoi(text);
    if (samples == 0 || samples == 1 || samples == 2 || samples == 4 || samples == 8 || samples == 16)
    {
        config.windowSamples = samples <= 1 ? 0 : samples;
        return;
    }
    file.report("Resolution samples is not 0, 1, 2, 4, 8 or 16; keeping ", config.windowSamples);
}

// The number is checked where the line is loaded, with the map.
void readLine(const DataFile& file, const tinyxml2::XMLElement& element, GameConfig& config)
{
    if (const char* number = element.Attribute("number"))
        config.lineNumber = number;
    if (const char* start = element.Attribute("start"))
    {
        int seconds = 0;
        if (parseClockTime(start, seconds))
            config.lineStart = seconds;
        else
            file.report("Line start \"", start, "\" is not a clock time hh:mm; keeping the line's own");
    }
    if (const char* text = element.Attribute("seed"))
    {
        // Digits only: tinyxml2 would read "-3" as 4294967293.
        unsigned long long seed = 0;
        bool digits = *text != '\0';
        for (const char* c = text; *c != '\0' && digits; ++c)
        {
            digits = *c >= '0' && *c <= '9' && seed <= 0xFFFFFFFFull;
            seed = seed * 10 + static_cast<unsigned long long>(*c - '0');
        }
        if (digits && seed <= 0xFFFFFFFFull)
            config.lineSeed = static_cast<unsigned int>(seed);
        else
            file.report("Line seed \"", element.Attribute("seed"), "\" is not a whole number from 0 to 4294967295; keeping ",
                        config.lineSeed);
    }
}

bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// What a player writes wrong here costs no more than telemetry: each part
// that is refused stays off, and the game drives on.
void readTelemetry(const DataFile& file, const tinyxml2::XMLElement& element, TelemetrySettings& telemetry)
{
    telemetry = TelemetrySettings{};
    if (const char* udp = element.Attribute("udp"))
    {
        std::string reason;
        // The reason quotes the text: only one that could be an address is
        // echoed, never line breaks or whatever else the attribute holds.
        const std::string text = udp;
        const bool printable = text.size() <= 64 && text.find_first_not_of("0123456789.:abcdefghijklmnopqrstuvwxyz"
                                                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ-") ==
                                                         std::string::npos;
        if (parseTelemetryAddress(text, telemetry.address, reason))
            telemetry.sendUdp = true;
        else if (printable)
            file.report("Telemetry udp: ", reason, "; no telemetry is sent");
        else
            file.report("Telemetry udp is not a loopback address and port; no telemetry is sent");
    }
    if (const char* id = element.Attribute("id"))
    {
        const std::string text = id;
        char* end = nullptr;
        const long long value = std::strtoll(id, &end, 10);
        if (!text.empty() && *end == '\0' && value >= INT32_MIN && value <= INT32_MAX)
        {
            telemetry.sendsId = true;
            telemetry.id = static_cast<int32_t>(value);
        }
        else
            file.report("Telemetry id is not a 32-bit integer; the datagrams go without one");
    }
    if (const char* csv = element.Attribute("csv"))
    {
        if (isPlainFileName(csv))
            telemetry.csvName = csv;
        else
            file.report("Telemetry csv is not a plain file name (the file goes into output/); no telemetry file is written");
    }
}

}  // namespace

bool loadGameConfig(const std::string& fileName, GameConfig& config)
{
    DataFile file;
    if (!file.openProgramFile(fileName, {"Game", "", "using the default settings", false}))
        return false;

    GameConfig read = config;
    for (const tinyxml2::XMLElement* element = file.root()->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        const char* name = element->Name();
        if (std::strcmp(name, "Resolution") == 0)
        {
            readResolution(file, *element, read);
            readSamples(file, *element, read);
        }
        else if (std::strcmp(name, "Map") == 0)
        {
            if (const char* map = element->Attribute("name"))
                read.mapName = map;
        }
        else if (std::strcmp(name, "Bus") == 0)
        {
            if (const char* bus = element->Attribute("model"))
                read.busModel = bus;
        }
        else if (std::strcmp(name, "Line") == 0)
        {
            readLine(file, *element, read);
        }
        else if (std::strcmp(name, "Telemetry") == 0)
        {
            readTelemetry(file, *element, read.telemetry);
        }
    }
    config = read;
    return true;
}
