// The Ogg half of the sound-file check: the page structure, walked over the
// whole file, and the Vorbis identification header on the first page.
#include "sound/CheckSound.h"

#include <cstring>

#include "resources/FileBytes.h"

namespace
{

constexpr unsigned int kMinSampleRate = 1000;
constexpr unsigned int kMaxSampleRate = 192000;

// A page: "OggS", version, flags, granule position (8), stream serial (4),
// page sequence (4), CRC (4), segment count, then that many lacing values
// and the body they add up to.
constexpr size_t kPageHeaderBytes = 27;
constexpr unsigned char kContinued = 1;
constexpr unsigned char kFirstPage = 2;
constexpr unsigned char kLastPage = 4;

// The identification header is the first packet of a Vorbis stream, alone
// on its page: type 1, "vorbis", version, channels, rate, three bit rates,
// the two block sizes and the framing bit.
constexpr size_t kIdentificationBytes = 30;

bool refuse(std::string& reason, const std::string& text)
{
    reason = text;
    return false;
}

bool checkIdentification(const unsigned char* p, SoundInfo& info, std::string& reason)
{
    if (p[0] != 1 || std::memcmp(p + 1, "vorbis", 6) != 0)
        return refuse(reason, "is an Ogg file whose first packet is not a Vorbis identification header"
                              " (only Ogg Vorbis is accepted)");
    const uint32_t version = readLE32(p + 7);
    const unsigned channels = p[11];
    const uint32_t rate = readLE32(p + 12);
    const unsigned shortBlock = p[28] & 0x0F;
    const unsigned longBlock = p[28] >> 4;
    if (version != 0)
        return refuse(reason, "is an Ogg Vorbis file of Vorbis version " + std::to_string(version) +
                                  " (0 accepted)");
    if (channels != 1 && channels != 2)
        return refuse(reason, "is an Ogg Vorbis file of " + std::to_string(channels) +
                                  " channels (1 or 2 accepted)");
    if (rate < kMinSampleRate || rate > kMaxSampleRate)
        return refuse(reason, "is an Ogg Vorbis file of " + std::to_string(rate) + " samples a second (" +
                                  std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate) +
                                  " accepted)");
    // Block sizes of 64 to 8192 samples, the short one no longer than the
    // long one; the decoder's buffers are sized from them.
    if (shortBlock < 6 || longBlock > 13 || shortBlock > longBlock || (p[29] & 1) == 0)
        return refuse(reason, "is an Ogg Vorbis file with a damaged identification header");
    info.encoding = SoundEncoding::OggVorbis;
    info.channels = channels;
    info.sampleRate = rate;
    return true;
}

}  // namespace

bool checkOggData(const unsigned char* d, size_t size, SoundInfo& info, std::string& reason)
{
    info = SoundInfo();
    size_t offset = 0;
    size_t page = 0;
    uint32_t serial = 0;
    bool ended = false;
    while (offset < size)
    {
        const std::string where = " at byte " + std::to_string(offset);
        if (ended)
            return refuse(reason, "is an Ogg file with data after the end of its stream" + where);
        // The decoder would skip ahead to the next "OggS" it finds; a file
        // with anything but pages between them is damaged, and is refused
        // whole rather than played in pieces.
        if (size - offset < 4 || std::memcmp(d + offset, "OggS", 4) != 0)
            return refuse(reason, "is an Ogg file with a damaged page" + where);
        if (size - offset < kPageHeaderBytes)
            return refuse(reason, "is an Ogg file cut short: the page header" + where + " ends past the end");
        const unsigned char* header = d + offset;
        const unsigned version = header[4];
        const unsigned char flags = header[5];
        const uint32_t pageSerial = readLE32(header + 14);
        const unsigned segments = header[26];
        if (version != 0)
            return refuse(reason, "is an Ogg file with a page of version " + std::to_string(version) + where +
                                      " (0 accepted)");
        if ((flags & ~(kContinued | kFirstPage | kLastPage)) != 0)
            return refuse(reason, "is an Ogg file with a damaged page" + where + " (unknown flags)");
        if (page == 0)
            serial = pageSerial;
        // One stream from the first page to the last: chained files may
        // change channels or rate between links, multiplexed ones carry
        // other streams, and neither is what a sound file of ours needs.
        if (pageSerial != serial || ((flags & kFirstPage) != 0) != (page == 0))
            return refuse(reason, "is an Ogg file of more than one stream" + where +
                                      " (only a single Vorbis stream is accepted)");
        if (size - offset - kPageHeaderBytes < segments)
            return refuse(reason, "is an Ogg file cut short: the segment table" + where + " ends past the end");
        const unsigned char* lacing = header + kPageHeaderBytes;
        size_t body = 0;
        for (unsigned i = 0; i < segments; ++i)
            body += lacing[i];
        const size_t bodyStart = offset + kPageHeaderBytes + segments;
        if (size - bodyStart < body)
            return refuse(reason, "is an Ogg file cut short: the page" + where + " declares " +
                                      std::to_string(body) + " bytes, " + std::to_string(size - bodyStart) +
                                      " are there");
        if (page == 0)
        {
            // A lacing value under 255 ends its packet: a first segment of
            // exactly 30 bytes is a whole identification header.
            if (segments == 0 || lacing[0] != kIdentificationBytes)
                return refuse(reason, "is an Ogg file whose first page does not hold a Vorbis identification"
                                      " header (only Ogg Vorbis is accepted)");
            if (!checkIdentification(d + bodyStart, info, reason))
                return false;
        }
        ended = (flags & kLastPage) != 0;
        offset = bodyStart + body;
        ++page;
    }
    if (page == 0)
        return refuse(reason, "is an empty Ogg file");
    if (!ended)
        return refuse(reason, "is an Ogg file cut short: its last page does not end the stream");
    return true;
}
