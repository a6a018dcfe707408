#include "application/DataCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <tinyxml2.h>

#include "Graphics/LoadMaterial.h"
#include "Graphics/LoadTexture.h"
#include "Graphics/OGLDriver.h"
#include "Graphics/RTexture.h"
#include "Graphics/Renderer.h"
#include "application/Controls.h"
#include "application/GameConfig.h"
#include "application/Joysticks.h"
#include "application/GameWorld.h"
#include "application/HiddenContext.h"
#include "line/Line.h"
#include "line/PassengerCrowd.h"
#include "map/Roads.h"
#include "resources/DataFile.h"
#include "resources/DataPath.h"
#include "resources/FileBytes.h"
#include "resources/Log.h"
#include "resources/ResourceManager.h"
#include "scene/SceneManager.h"
#include "sound/SoundComponent.h"
#include "vehicle/Bus.h"
#include "vehicle/Engine.h"
#include "vehicle/Gearbox.h"

namespace fs = std::filesystem;

namespace
{

const char* const kProgram = "lindora --check";
// The size the game opens its window at, for the renderer's viewport.
constexpr int kCheckWidth = 1024;
constexpr int kCheckHeight = 768;
// The display font's size at start-up.
constexpr int kFontPixelSize = 32;

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A data file's name as the report shows it: relative to the data folder,
// with forward slashes; a name outside the folder stays as it was given.
std::string reportName(const std::string& file)
{
    if (file.empty())
        return "(the data folder)";
    fs::path path(file);
    if (path.is_absolute())
    {
        std::error_code error;
        const fs::path relative = path.lexically_relative(fs::current_path(error));
        if (error || relative.empty() || *relative.begin() == "..")
            return path.lexically_normal().generic_string();
        path = relative;
    }
    return path.lexically_normal().generic_string();
}

// Gathers the problems the listener hears, once each per file.
class Collector
{
public:
    explicit Collector(DataCheckResult& result) : _result(result) {}

    void add(const std::string& file, std::string line)
    {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        const std::string name = reportName(file);
        if (!_seen.insert({name, line}).second)
            return;
        if (_result.problems.find(name) == _result.problems.end())
            _result.files.push_back(name);
        _result.problems[name].push_back(line);
    }

private:
    DataCheckResult& _result;
    std::set<std::pair<std::string, std::string>> _seen;
};

// The data folder's files of one kind, sorted, as relative paths.
struct FolderFiles
{
    std::vector<std::string> models;
    std::vector<std::string> materialFiles;
    std::vector<std::string> images;
    std::vector<std::string> sounds;
    std::vector<std::string> fonts;
};

bool hasExtension(const std::string& extension, std::initializer_list<const char*> extensions)
{
    for (const char* e : extensions)
        if (extension == e)
            return true;
    return false;
}

// Every regular file below the working directory, but the program's own
// output. Links to folders are not followed: a link leading out of the data
// folder is refused by the loaders and is not ours to walk.
FolderFiles listFiles()
{
    FolderFiles files;
    std::error_code error;
    fs::recursive_directory_iterator it(".", fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
    {
        const fs::path relative = it->path().lexically_normal();
        if (it.depth() == 0 && it->is_directory(error) && relative == "output")
        {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(error))
            continue;
        const std::string path = relative.generic_string();
        const std::string name = lowered(relative.filename().string());
        const std::string extension = lowered(relative.extension().string());
        if (extension == ".3ds")
            files.models.push_back(path);
        else if (name.size() > 8 && name.compare(name.size() - 8, 8, "_mat.xml") == 0)
            files.materialFiles.push_back(path);
        else if (hasExtension(extension, {".png", ".bmp", ".jpg", ".jpeg", ".tga", ".dds", ".gif", ".psd", ".tif",
                                          ".tiff", ".webp"}))
            files.images.push_back(path);
        else if (hasExtension(extension, {".wav", ".ogg", ".oga", ".au", ".raw", ".mp3", ".flac"}))
            files.sounds.push_back(path);
        else if (hasExtension(extension, {".ttf", ".otf"}))
            files.fonts.push_back(path);
    }
    for (auto* list : {&files.models, &files.materialFiles, &files.images, &files.sounds, &files.fonts})
        std::sort(list->begin(), list->end());
    return files;
}

// The folders below `parent` that hold `file`, by name, sorted.
std::vector<std::string> foldersHolding(const std::string& parent, const std::string& file)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(parent, error); !error && it != fs::directory_iterator(); it.increment(error))
        if (it->is_directory(error) && fs::is_regular_file(it->path() / file, error))
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void addOnce(std::vector<std::string>& names, const std::string& name)
{
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// The root element's name of an XML file, or empty when it has none.
std::string rootName(const std::string& path)
{
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || document.RootElement() == nullptr)
        return std::string();
    return document.RootElement()->Name();
}

// The names of the Material elements of a material file.
std::vector<std::string> materialNames(const std::string& path)
{
    std::vector<std::string> names;
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS)
        return names;
    const tinyxml2::XMLElement* root = document.RootElement();
    for (const tinyxml2::XMLElement* m = root != nullptr ? root->FirstChildElement() : nullptr; m != nullptr;
         m = m->NextSiblingElement())
        if (const char* name = m->Attribute("name"))
            names.push_back(name);
    return names;
}

std::string folderOf(const std::string& path)
{
    const std::string folder = fs::path(path).parent_path().generic_string();
    return folder.empty() ? std::string() : folder + "/";
}

// "buses" -> "bus", "models" -> "model".
std::string singular(const std::string& plural)
{
    if (plural.size() > 2 && plural.compare(plural.size() - 2, 2, "es") == 0 &&
        (plural.compare(plural.size() - 4, 4, "uses") == 0 || plural.compare(plural.size() - 4, 4, "oxes") == 0))
        return plural.substr(0, plural.size() - 2);
    return plural.empty() || plural.back() != 's' ? plural : plural.substr(0, plural.size() - 1);
}

// The folder a model's textures are looked up in when nothing that names the
// model has loaded it: a bus's models take the textures folder its body
// names (as the bus does), every other model its own folder (as placed
// objects do).
std::string textureFolderFor(const std::string& model)
{
    const fs::path path(model);
    auto part = path.begin();
    if (part != path.end() && *part == "Buses" && ++part != path.end())
    {
        const std::string busFolder = "Buses/" + part->string() + "/";
        tinyxml2::XMLDocument config;
        if (config.LoadFile((busFolder + "config.xml").c_str()) == tinyxml2::XML_SUCCESS)
        {
            const tinyxml2::XMLElement* object = config.FirstChildElement("Object");
            const tinyxml2::XMLElement* body = object != nullptr ? object->FirstChildElement("body") : nullptr;
            const char* textures = body != nullptr ? body->Attribute("textures") : nullptr;
            if (textures != nullptr && *textures != '\0')
            {
                const std::string folder = dataFilePath(busFolder, textures);
                if (!folder.empty())
                    return folder + "/";
            }
        }
        return busFolder;
    }
    return folderOf(model);
}

bool exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// The loaders print through std::cout, stdio and the libraries' own writes:
// while the check runs, standard output and error go to /dev/null at the
// descriptor level, and only what `say` writes reaches the terminal.
class SilencedOutput
{
public:
    SilencedOutput()
    {
        flushAll();
        _out = dup(STDOUT_FILENO);
        _err = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
        {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~SilencedOutput()
    {
        flushAll();
        if (_out >= 0)
        {
            dup2(_out, STDOUT_FILENO);
            close(_out);
        }
        if (_err >= 0)
        {
            dup2(_err, STDERR_FILENO);
            close(_err);
        }
    }
    SilencedOutput(const SilencedOutput&) = delete;
    SilencedOutput& operator=(const SilencedOutput&) = delete;

    // On a terminal, the file being checked, on one line rewritten in
    // place; elsewhere nothing, so that a log holds only the report.
    void showProgress(const std::string& file) const
    {
        if (_err >= 0 && isatty(_err))
            writeAll(_err, "\r\033[K  " + file);
    }
    void clearProgress() const
    {
        if (_err >= 0 && isatty(_err))
            writeAll(_err, "\r\033[K");
    }

private:
    static void writeAll(int fd, const std::string& text)
    {
        size_t done = 0;
        while (done < text.size())
        {
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
    }
    static void flushAll()
    {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        std::fflush(stderr);
    }

    int _out = -1;
    int _err = -1;
};

}  // namespace

size_t DataCheckResult::problemCount() const
{
    size_t count = 0;
    for (const auto& entry : problems)
        count += entry.second.size();
    return count;
}

DataCheckResult checkDataFolder(const std::function<void(const std::string&)>& progress)
{
    DataCheckResult result;
    Collector collector(result);
    setProblemListener([&collector](const std::string& file, const std::string& line) { collector.add(file, line); });
    const auto checking = [&progress](const std::string& what) {
        if (progress)
            progress(what);
    };
    const auto count = [&result](const char* kind, size_t n) { result.counts.emplace_back(kind, int(n)); };

    const FolderFiles files = listFiles();
    std::vector<std::string> modelsWithoutMaterials;
    for (const std::string& model : files.models)
        if (!exists(MaterialLoader::createMaterialFileName(model)))
            modelsWithoutMaterials.push_back(model);

    GameConfig config;
    {
        checking("game.xml");
        ProblemScope scope("game.xml");
        loadGameConfig("game.xml", config);
    }
    // The player's controls and pad mappings, when the folder has them: the
    // check reads them as the game does, but writes no default file.
    if (exists(kControlsFile))
    {
        checking(kControlsFile);
        Controls controls = defaultControls();
        loadControls(kControlsFile, controls);
    }
    if (exists(kGamepadMappingsFile))
    {
        checking(kGamepadMappingsFile);
        std::vector<unsigned char> bytes;
        std::string reason;
        if (readFileBytes(kGamepadMappingsFile, kMaxGamepadMappingsBytes, bytes, reason))
            checkedGamepadMappings(kGamepadMappingsFile, std::string(bytes.begin(), bytes.end()));
        else
            logFileProblem(kGamepadMappingsFile, kGamepadMappingsFile, ": ", reason, "; no mappings are read");
    }

    // The worlds below share the resource cache: a texture or model is
    // loaded, and its problems heard, once.
    GameWorld library;
    createManagers(library);
    checking("Shaders/");
    library.renderer = new Renderer(kCheckWidth, kCheckHeight);

    if (exists("Skybox"))
    {
        checking("Skybox/");
        const char* faces[6] = {"Skybox/rt.bmp", "Skybox/lt.bmp", "Skybox/up.bmp",
                                "Skybox/dn.bmp", "Skybox/ft.bmp", "Skybox/bk.bmp"};
        ProblemScope scope("Skybox/");
        delete loadTextureCubeMap(faces, true);
    }

    // The map game.xml names is checked even when its folder is missing,
    // since the game will look for it.
    std::vector<std::string> maps = foldersHolding("Maps", "scene.xml");
    addOnce(maps, config.mapName);
    size_t lines = 0;
    for (const std::string& map : maps)
    {
        checking("Maps/" + map + "/scene.xml");
        GameWorld world;
        createManagers(world);
        world.scene->loadScene(map);
        // A map's lines, with its roads: game.xml's too, which the game will
        // look for whether or not its file is there.
        std::vector<std::string> numbers = mapLineNumbers(map);
        if (map == config.mapName)
            addOnce(numbers, config.lineNumber);
        for (const std::string& number : numbers)
        {
            checking("Maps/" + map + "/lines/" + number + ".xml");
            Line line;
            loadLine(map, number, world.scene->getRoadCentreLines(), line);
            ++lines;
        }
        releaseSimulation(world);
    }
    count("maps", maps.size());
    count("lines", lines);

    const std::vector<std::string> objects = foldersHolding("Objects", "object.xml");
    for (const std::string& object : objects)
    {
        checking("Objects/" + object + "/object.xml");
        library.scene->loadObject(object, glm::vec3(0.0f), glm::vec3(0.0f));
    }
    count("object types", objects.size());

    const std::vector<std::string> profiles = foldersHolding("RoadProfiles", "profile.xml");
    RoadProfileMap lanes;
    for (const std::string& profile : profiles)
    {
        checking("RoadProfiles/" + profile + "/profile.xml");
        library.scene->loadRoadProfile(profile, &lanes);
    }
    count("road profiles", profiles.size());

    std::vector<std::string> buses = foldersHolding("Buses", "config.xml");
    addOnce(buses, config.busModel);
    for (const std::string& name : buses)
    {
        checking("Buses/" + name + "/config.xml");
        Bus* bus = new Bus(library.scene, library.physics, library.sound, name);
        bus->drop();
    }
    count("buses", buses.size());

    // Parts/ holds engines and gearboxes side by side; the root tells them
    // apart.
    size_t engines = 0;
    size_t gearboxes = 0;
    std::vector<std::string> parts;
    std::error_code error;
    for (fs::directory_iterator it("Parts", error); !error && it != fs::directory_iterator(); it.increment(error))
        if (it->is_regular_file(error) && lowered(it->path().extension().string()) == ".xml")
            parts.push_back(it->path().filename().string());
    std::sort(parts.begin(), parts.end());
    for (const std::string& part : parts)
    {
        const std::string path = "Parts/" + part;
        const std::string stem = part.substr(0, part.size() - 4);
        checking(path);
        const std::string root = rootName(path);
        if (root == "Gearbox")
        {
            Gearbox gearbox(stem);
            ++gearboxes;
        }
        else if (root == "Engine" || root.empty())
        {
            // An unreadable file is reported as the engine it most likely is.
            Engine engine(stem);
            ++engines;
        }
        else
            logFileProblem(path, path, ": its root element is ", root, ", neither Engine nor Gearbox");
    }
    count("engines", engines);
    count("gearboxes", gearboxes);

    // The people a line shows, with their models.
    if (exists(kPeopleFile))
    {
        checking(kPeopleFile);
        PassengerCrowd crowd(library.scene);
    }

    // Models the worlds above did not load (textureFolderFor says where
    // their textures are looked up).
    for (const std::string& model : files.models)
    {
        checking(model);
        ResourceManager::getInstance()->loadModel(model, textureFolderFor(model));
    }
    count("models", files.models.size());

    // A model's material file is read with the model; the others (those of
    // road profiles and terrains) with their own folder.
    size_t materialFiles = 0;
    for (const std::string& file : files.materialFiles)
    {
        ++materialFiles;
        const std::string stem = file.substr(0, file.size() - 8);
        if (exists(stem + ".3ds") || exists(stem + ".3DS"))
            continue;
        checking(file);
        MaterialLoader loader;
        loader.openFile(file.c_str());
        for (const std::string& name : materialNames(file))
            loader.loadMaterial(name, folderOf(file));
    }
    count("material files", materialFiles);

    for (const std::string& image : files.images)
    {
        checking(image);
        ResourceManager::getInstance()->loadTexture(image);
    }
    count("images", files.images.size());

    for (const std::string& sound : files.sounds)
    {
        checking(sound);
        delete new SoundComponent(sound, ST_ENVIRONMENT, false);
    }
    count("sounds", files.sounds.size());

    for (const std::string& font : files.fonts)
    {
        checking(font);
        ResourceManager::getInstance()->loadFont(font, kFontPixelSize);
    }
    count("fonts", files.fonts.size());

    releaseWorld(library);
    setProblemListener(nullptr);

    for (const std::string& model : modelsWithoutMaterials)
    {
        const std::string written = MaterialLoader::createMaterialFileName(model);
        if (exists(written))
            result.writtenMaterialFiles.push_back(written);
    }
    return result;
}

void printDataCheck(const DataCheckResult& result, std::ostream& out)
{
    for (const std::string& file : result.files)
    {
        out << file << "\n";
        for (const std::string& line : result.problems.at(file))
            out << "    " << line << "\n";
    }
    for (const std::string& file : result.writtenMaterialFiles)
        out << "Wrote " << file << " (the game writes a model's material file on its first load)\n";
    out << "Checked ";
    for (size_t i = 0; i < result.counts.size(); ++i)
    {
        const auto& [kind, n] = result.counts[i];
        out << (i == 0 ? "" : ", ") << n << " " << (n == 1 ? singular(kind) : kind);
    }
    const size_t problems = result.problemCount();
    if (problems == 0)
        out << ": no problems.\n";
    else
        out << ": " << problems << (problems == 1 ? " problem" : " problems") << " in " << result.files.size()
            << (result.files.size() == 1 ? " file.\n" : " files.\n");
    out.flush();
}

int runDataCheck(const std::string& folder)
{
    std::error_code error;
    if (!folder.empty())
    {
        fs::current_path(folder, error);
        if (error)
        {
            std::cerr << kProgram << ": cannot enter the folder " << folder << " (" << error.message() << ")"
                      << std::endl;
            return 2;
        }
    }
    const fs::path here = fs::current_path(error);
    bool looksLikeData = false;
    for (const char* entry : {"game.xml", "Maps", "Objects", "RoadProfiles", "Buses", "Parts"})
        looksLikeData = looksLikeData || exists(entry);
    if (!looksLikeData)
    {
        std::cerr << kProgram << ": " << here.string()
                  << " is not a data folder (it has no game.xml, Maps, Objects, RoadProfiles, Buses or Parts)"
                  << std::endl;
        return 2;
    }

    std::cout << "Checking the data folder " << here.string() << std::endl;
    GLFWwindow* window = openHiddenContext(kProgram);
    if (window == nullptr)
        return 2;
    DataCheckResult result;
    {
        SilencedOutput silenced;
        result = checkDataFolder([&silenced](const std::string& file) { silenced.showProgress(file); });
        silenced.clearProgress();
        releaseSharedAssets();
        OGLDriver::getInstance()->release();
    }
    closeHiddenContext(window);
    printDataCheck(result, std::cout);
    // The report is the last thing said: the singletons' farewells at exit
    // are the game's log, not the check's.
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
    {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    return result.problemCount() == 0 ? 0 : 1;
}
