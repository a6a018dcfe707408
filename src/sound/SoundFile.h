#ifndef LINDORA_SOUND_SOUNDFILE_H
#define LINDORA_SOUND_SOUNDFILE_H

#include <string>

#include "sound/CheckSound.h"
#include "sound/DecodeSound.h"

// What reading one sound file named by the data came to.
struct LoadedSound
{
    bool loaded = false;
    // Refused because it is not there: outside the data folder, missing, or
    // not a file (the sound library's I/O error, rather than a bad file).
    bool unreadable = false;
    // When refused: the line to log, naming the file ("Sound refused: ...").
    std::string problem;
    // When loaded: a fault it was loaded despite, as a line naming the file
    // (empty when there is none).
    std::string note;
    SoundInfo info;  // what the check found
    PcmSound pcm;    // the samples; empty when left to ALUT (see SoundDecoding)
};

enum class SoundDecoding
{
    All,              // every accepted file decoded to 16-bit samples
    LeaveAlutFormats  // plain 8- and 16-bit WAV left for ALUT to read itself
};

// The one way into a sound file, usable without a sound device: the path
// kept inside the data folder (the working directory), the file checked
// (CheckSound.h), then decoded to 16-bit samples. Logs nothing; the caller
// logs `problem` or `note` as it sees fit.
LoadedSound loadSoundFile(const std::string& path, SoundDecoding decoding = SoundDecoding::All);

#endif
