// Where the generated models go.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "AssetGen.h"
#include "Models.h"

namespace assetgen
{

// Entries hold builders, not finished models: nothing is built until build() is called, and each
// call builds anew. Lambdas appear where a builder needs arguments. generateModels and
// writeMaterialFiles both walk this list, so a new entry gets its model and its material file
// together.
std::vector<ModelFile> modelFiles()
{
    // The bus's textures sit in the folder its configuration names for the
    // body ("textures"); placed objects read theirs from their own folder.
    const std::string bus = "Buses/CityLiner/";
    // The local string bus does not get in the way of bus::kLeftMirror below, because a name
    // before :: is looked up only among namespaces and types.
    const std::string busTextures = bus + "textures/";
    return {
        {bus + "body.3ds", busTextures, models::busBody},
        {bus + "wheel.3ds", busTextures, models::wheel},
        {bus + "door_front.3ds", busTextures, models::frontDoor},
        {bus + "door_middle.3ds", busTextures, models::middleDoorLeaf},
        {bus + "door_arm.3ds", busTextures, models::doorArm},
        {bus + "door_arm2.3ds", busTextures, models::doorArm2},
        // The steering wheel is loaded with the texture folder "./", so it
        // is drawn in plain colours.
        {bus + "steering_wheel.3ds", "./", models::steeringWheel},
        {bus + "indicator.3ds", busTextures, models::indicatorLamp},
        {bus + "mirror_left.3ds", busTextures, [] { return models::mirrorHousing(bus::kLeftMirror); }},
        {bus + "mirror_right.3ds", busTextures, [] { return models::mirrorHousing(bus::kRightMirror); }},
        {"Objects/House1/house1.3ds", "Objects/House1/", [] { return models::house(false); }},
        {"Objects/House2/house2.3ds", "Objects/House2/", [] { return models::house(true); }},
        {"Objects/Shop1/shop1.3ds", "Objects/Shop1/", [] { return models::shop(true); }},
        {"Objects/Shop2/shop2.3ds", "Objects/Shop2/", [] { return models::shop(false); }},
        {"Objects/BusStop/busstop.3ds", "Objects/BusStop/", models::busStop},
        {"Objects/StreetLamp/streetlamp.3ds", "Objects/StreetLamp/", models::streetLamp},
        {"Objects/Tree1/tree1.3ds", "Objects/Tree1/", models::tree},
        {"Objects/Hedge/hedge.3ds", "Objects/Hedge/", models::hedge},
        {"Objects/Crate/crate.3ds", "Objects/Crate/", models::crate},
        {"Objects/Cone/cone.3ds", "Objects/Cone/", models::cone},
        {"Objects/Bench/bench.3ds", "Objects/Bench/", models::bench},
        {"Objects/Bollard/bollard.3ds", "Objects/Bollard/", models::bollard},
        {"Objects/Fountain/fountain.3ds", "Objects/Fountain/", models::fountain},
        // The passengers of the bus lines (People/people.xml lists them).
        {"People/person1.3ds", "People/", [] { return models::person(0, 0); }},
        {"People/person2.3ds", "People/", [] { return models::person(1, 0); }},
        {"People/person3.3ds", "People/", [] { return models::person(2, 0); }},
        {"People/person4.3ds", "People/", [] { return models::person(0, 1); }},
        {"People/person5.3ds", "People/", [] { return models::person(1, 1); }},
        {"People/person6.3ds", "People/", [] { return models::person(2, 1); }},
    };
}

// A model that cannot be saved is counted and the loop goes on, so one bad path does not cost the
// rest.
void generateModels(const Settings& settings, Output& output)
{
    for (const ModelFile& file : modelFiles())
    {
        ModelBuilder model = file.build();
        if (model.save(settings.outDir + "/" + file.path))
            output.files.push_back(file.path);
        else
            ++output.failures;
    }
}

// Tries every model even after a failure and returns true only if all files were written.
bool writeMaterialFiles(const std::string& dataDir)
{
    bool ok = true;
    for (const ModelFile& file : modelFiles())
    {
        // Objects/Crate/crate.3ds gives crate_mat.xml in the same folder, the name the preview's
        // loadModel derives. Paths in the list must therefore keep a four-character extension.
        std::string path = dataDir + "/" + file.path.substr(0, file.path.size() - 4) + "_mat.xml";
        std::error_code ec;
        // The error code keeps this from throwing. An existing folder is no error, and one that
        // cannot be made shows up as a failed stream below.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::ofstream out(path);
        out << file.build().materialFile();
        // Tested after writing, so it also catches a failed open: a stream that did not open
        // ignores the output and stays failed.
        if (!out)
        {
            std::cout << path << ": cannot be written" << std::endl;
            ok = false;
        }
    }
    return ok;
}

}  // namespace assetgen
