#ifndef ASSETGEN_WAV_H
#define ASSETGEN_WAV_H

#include <string>
#include <vector>

// 16-bit PCM mono WAV files, the kind the sound loader reads.
bool writeWav(const std::string& path, const std::vector<float>& samples, int rate);

struct WavData
{
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<float> samples;  // the first channel, in [-1, 1)
};
// Reads a PCM WAV file (for checking what was written); false when the file
// is missing, not RIFF/WAVE PCM, or cut short.
bool readWav(const std::string& path, WavData& data);

#endif
