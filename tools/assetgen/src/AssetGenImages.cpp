// Where the generated pictures go.
#include <iostream>

#include "AssetGen.h"
#include "Text.h"
#include "Textures.h"

namespace assetgen
{

namespace
{

// Saves one picture under one or more names; PNG keeps `channels`, BMP is RGB.
void save(const Settings& settings, Output& output, const Image& image,
          std::initializer_list<const char*> paths, int channels = 3, bool dither = false)
{
    // One failed path does not stop the rest: each path adds either one entry to files or one to
    // failures.
    for (const char* path : paths)
    {
        // The full path is only for writing; files records the path relative to outDir, as Output
        // promises.
        std::string full = settings.outDir + "/" + path;
        std::string name(path);
        // The length test comes first because size() - 4 would wrap around on a shorter name. For
        // Skybox/rt.bmp, 13 characters, the comparison starts at 9. The match is case-sensitive,
        // and anything else is written as PNG.
        bool bmp = name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0;
        bool ok = bmp ? image.saveBmp(full, dither) : image.savePng(full, channels, dither);
        if (ok)
            output.files.push_back(path);
        else
            ++output.failures;
    }
}

}  // namespace

// Each model reads textures from its own folder, so a picture used by several models is saved once
// into each. These folders must agree with the textureDir entries in modelFiles, and the file
// names stay lower-case because the preview's loadModel lowers a texture name before opening it.
void generateImages(const Settings& settings, Output& output)
{
    // Both faces come from settings.fontDir under fixed names, so a replacement font folder must
    // contain these two files. The lettered pictures below share this one pair.
    Font regular(settings.fontDir + "/LiberationSans-Regular.ttf");
    Font bold(settings.fontDir + "/LiberationSans-Bold.ttf");
    textures::Fonts fonts{regular, bold};

    // The sky, the logo, the map.
    static const char* const skyNames[6] = {"Skybox/rt.bmp", "Skybox/lt.bmp", "Skybox/up.bmp",
                                            "Skybox/dn.bmp", "Skybox/ft.bmp", "Skybox/bk.bmp"};
    // Face i is saved under skyNames[i], so the name list must stay in the order in which skyFaces
    // returns its faces.
    std::array<Image, 6> sky = textures::skyFaces(settings.skySize);
    // Only the sky asks for dithering. The 3 is there just to reach that argument, since the BMP
    // branch of save ignores channels.
    for (size_t i = 0; i < 6; ++i)
        save(settings, output, sky[i], {skyNames[i]}, 3, true);
    // Four channels keep the alpha; the default of three would write the logo without it.
    save(settings, output, textures::logo(fonts), {"opengl_logo.png"}, 4);
    // Written as a single channel, unlike the colour pictures around it.
    save(settings, output, textures::heightMap(512), {"Maps/Lindora/heightmap.png"}, 1);
    save(settings, output, textures::grass(), {"Maps/Lindora/grass.png"});

    // The road profiles: the street, the mouth of a side street and the
    // turning circle, each reading the same pictures from its own folder.
    save(settings, output, textures::asphalt(), {"RoadProfiles/Street/asphalt.png", "RoadProfiles/Junction/asphalt.png",
                                                 "RoadProfiles/Turning/asphalt.png"});
    save(settings, output, textures::centreLine(), {"RoadProfiles/Street/centreline.png", "RoadProfiles/Junction/centreline.png",
                                                 "RoadProfiles/Turning/centreline.png"});
    save(settings, output, textures::kerb(), {"RoadProfiles/Street/kerb.png", "RoadProfiles/Junction/kerb.png",
                                                 "RoadProfiles/Turning/kerb.png"});
    save(settings, output, textures::paving(), {"RoadProfiles/Street/paving.png", "RoadProfiles/Junction/paving.png",
                                                 "RoadProfiles/Turning/paving.png"});

    // Buildings.
    textures::Relief brick = textures::brick();
    // Colour and normal map come from one brick() call and are saved side by side, so replace them
    // as a pair to keep the relief in line with the picture.
    save(settings, output, brick.colour, {"Objects/House1/brick.png"});
    save(settings, output, brick.normal, {"Objects/House1/brick_normal.png"});
    save(settings, output, textures::roofTiles(), {"Objects/House1/roof.png"});
    // One window picture serves both houses and both shops; changing it changes four models.
    Image window = textures::houseWindow();
    save(settings, output, window, {"Objects/House1/window.png", "Objects/House2/window.png", "Objects/Shop1/window.png",
                                    "Objects/Shop2/window.png"});
    save(settings, output, textures::frontDoor(), {"Objects/House1/door.png", "Objects/House2/door.png"});
    // The town house: rendered walls under grey-blue slates.
    textures::Relief render = textures::plaster(glm::vec3(0.80f, 0.82f, 0.74f), 181);
    save(settings, output, render.colour, {"Objects/House2/plaster.png"});
    save(settings, output, render.normal, {"Objects/House2/plaster_normal.png"});
    // House1 uses roofTiles() without arguments, while these colours belong to House2 alone and
    // can be changed without touching the other roof.
    save(settings, output, textures::roofTiles(glm::vec3(0.36f, 0.39f, 0.44f), glm::vec3(0.24f, 0.26f, 0.30f), 191),
         {"Objects/House2/roof.png"});
    // The two shops differ only in the arguments passed to the same generator: cream goes to Shop1
    // and rose to Shop2, each with its own normal map.
    textures::Relief cream = textures::plaster(glm::vec3(0.90f, 0.85f, 0.72f), 121);
    textures::Relief rose = textures::plaster(glm::vec3(0.86f, 0.70f, 0.64f), 131);
    save(settings, output, cream.colour, {"Objects/Shop1/plaster.png"});
    save(settings, output, cream.normal, {"Objects/Shop1/plaster_normal.png"});
    save(settings, output, rose.colour, {"Objects/Shop2/plaster.png"});
    save(settings, output, rose.normal, {"Objects/Shop2/plaster_normal.png"});
    // true goes with Shop1 and false with Shop2, the same flags modelFiles passes to models::shop.
    // Swap them in both places or in neither.
    save(settings, output, textures::shopWindow(true), {"Objects/Shop1/shopwindow.png"});
    save(settings, output, textures::shopWindow(false), {"Objects/Shop2/shopwindow.png"});
    save(settings, output, textures::shopSign(fonts, "BAKERY", rgb(120, 40, 30), rgb(250, 225, 170)), {"Objects/Shop1/sign.png"});
    save(settings, output, textures::shopSign(fonts, "CAFE LINDORA", rgb(25, 60, 50), rgb(235, 235, 220)), {"Objects/Shop2/sign.png"});
    save(settings, output, textures::awning(rgb(170, 30, 35), rgb(240, 235, 220)), {"Objects/Shop1/awning.png"});
    save(settings, output, textures::awning(rgb(30, 90, 70), rgb(235, 225, 200)), {"Objects/Shop2/awning.png"});
    // Shared by the shops, the bus stop and the bench, so a new colour here shows on all four. The
    // street lamp gets its own metal further down.
    Image shopMetal = textures::paintedMetal(glm::vec3(0.22f, 0.23f, 0.25f), 141);
    save(settings, output, shopMetal, {"Objects/Shop1/metal.png", "Objects/Shop2/metal.png", "Objects/BusStop/metal.png",
                                       "Objects/Bench/metal.png"});

    // Street furniture and props.
    save(settings, output, textures::glass(glm::vec3(0.62f, 0.72f, 0.72f), 0.22f, 151), {"Objects/BusStop/glass.png"});
    save(settings, output, textures::poster(fonts), {"Objects/BusStop/poster.png"});
    save(settings, output, textures::stopSign(fonts), {"Objects/BusStop/sign.png"});
    Image woodSlats = textures::wood();
    save(settings, output, woodSlats, {"Objects/BusStop/wood.png", "Objects/Bench/wood.png"});
    save(settings, output, textures::paintedMetal(glm::vec3(0.16f, 0.24f, 0.20f), 161), {"Objects/StreetLamp/metal.png"});
    save(settings, output, textures::lampLens(), {"Objects/StreetLamp/lamp.png"});
    save(settings, output, textures::crate(fonts), {"Objects/Crate/crate.png"});
    save(settings, output, textures::cone(), {"Objects/Cone/cone.png"});
    save(settings, output, textures::bollard(), {"Objects/Bollard/bollard.png"});
    save(settings, output, textures::stone(), {"Objects/Fountain/stone.png"});
    save(settings, output, textures::water(), {"Objects/Fountain/water.png"});
    // The fourth channel carries the alpha, which the default of three would drop; the leaves and
    // the hedge below are saved the same way.
    save(settings, output, textures::veil(), {"Objects/Fountain/veil.png"}, 4);

    // Plants.
    save(settings, output, textures::bark(), {"Objects/Tree1/bark.png"});
    save(settings, output, textures::leaves(), {"Objects/Tree1/leaves.png"}, 4);
    save(settings, output, textures::hedge(), {"Objects/Hedge/hedge.png"}, 4);

    // The bus. Its models read textures from the bus folder's "textures".
    save(settings, output, textures::livery(fonts), {"Buses/CityLiner/textures/livery.png"});
    // Saved with four channels so that the alpha reaches the file along with the tint.
    save(settings, output, textures::glass(glm::vec3(0.20f, 0.24f, 0.24f), 0.35f, 171), {"Buses/CityLiner/textures/glass.png"}, 4);
    save(settings, output, textures::busDisplay(fonts), {"Buses/CityLiner/textures/display.png"});
    save(settings, output, textures::busInterior(fonts), {"Buses/CityLiner/textures/interior.png"});
    save(settings, output, textures::seatFabric(), {"Buses/CityLiner/textures/seat.png"});
    save(settings, output, textures::busFloor(), {"Buses/CityLiner/textures/floor.png"});
    save(settings, output, textures::rubberTrim(), {"Buses/CityLiner/textures/trim.png"});
    save(settings, output, textures::tyre(fonts), {"Buses/CityLiner/textures/tyre.png"});
    save(settings, output, textures::rim(), {"Buses/CityLiner/textures/rim.png"});
}

// All three steps add to the same output, so files lists images, then models, then sounds, and
// failures is the total. Nothing is reset here: pass a fresh Output to get the figures of one run.
// Failures counted in one step do not keep the next from running.
void generateAll(const Settings& settings, Output& output)
{
    generateImages(settings, output);
    generateModels(settings, output);
    generateSounds(settings, output);
}

}  // namespace assetgen
