/*
 * Takes a sound file through three gates in order, path, check and decoding, and returns at the
 * first that fails with `problem` filled in and `loaded` still false.
 */
#include "sound/SoundFile.h"

#include <filesystem>
#include <vector>

#include "resources/DataPath.h"

LoadedSound loadSoundFile(const std::string& path, SoundDecoding decoding)
{
    LoadedSound sound;
    if (!isInsideDataFolderQuiet(path))
    {
        sound.unreadable = true;
        sound.problem = "Sound refused, path outside the data folder: \"" + path + "\"";
        return sound;
    }
    std::vector<unsigned char> bytes;
    std::string reason;
    if (!checkSoundFile(path, bytes, sound.info, reason))
    {
        std::error_code error;
        // A false from the check does not tell a missing file from a bad one, so the disk is
        // asked. A directory counts as unreadable too, and the error_code overload answers false
        // instead of throwing.
        sound.unreadable = !std::filesystem::is_regular_file(path, error);
        sound.problem = "Sound refused: " + path + " " + reason;
        return sound;
    }
    if (decoding == SoundDecoding::LeaveAlutFormats && sound.info.readByAlut())
    {
        sound.loaded = true;
        return sound;
    }
    const DecodeResult decoded = decodeSound(bytes.data(), bytes.size(), sound.info, sound.pcm);
    if (!decoded.decoded)
    {
        sound.problem = "Sound refused: " + path + " " + decoded.reason;
        return sound;
    }
    if (decoded.holes > 0)
        sound.note = "Sound " + path + ": " + std::to_string(decoded.holes) +
                     (decoded.holes == 1 ? " stretch" : " stretches") +
                     " of its Ogg stream damaged or missing, skipped";
    sound.loaded = true;
    return sound;
}
