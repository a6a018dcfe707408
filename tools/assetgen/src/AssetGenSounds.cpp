// Where the generated sounds go.
#include "AssetGen.h"
#include "Sounds.h"
#include "Wav.h"

namespace assetgen
{

void generateSounds(const Settings& settings, Output& output)
{
    struct Entry
    {
        const char* path;
        std::vector<float> (*make)(int);
    };
    // The engine file names its sound relative to Parts/; the bus's door
    // sounds and the fountain's sit in their own folders.
    const Entry entries[] = {{"Parts/engine_diesel.wav", sounds::engineLoop},
                             {"Buses/CityLiner/door_open.wav", sounds::doorOpen},
                             {"Buses/CityLiner/door_close.wav", sounds::doorClose},
                             {"Buses/CityLiner/indicator_tick.wav", sounds::relayTick},
                             {"Buses/CityLiner/kneel.wav", sounds::kneelingAir},
                             {"Buses/CityLiner/door_chime.wav", sounds::doorRefused},
                             {"Objects/Fountain/fountain.wav", sounds::fountainLoop}};
    for (const Entry& e : entries)
    {
        if (writeWav(settings.outDir + "/" + e.path, e.make(sounds::kRate), sounds::kRate))
            output.files.push_back(e.path);
        else
            ++output.failures;
    }
}

}  // namespace assetgen
