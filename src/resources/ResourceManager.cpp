/*
 * Serves assets from one list, loading each on first request. The load methods differ only in the
 * key and the lambda they pass to loadResource, which runs the lambda when no resource of that
 * class holds the key and appends the result to the list. Lookup is a linear walk comparing
 * getPath(), so a resource must be built with the very key it is requested by.
 */
#include "resources/ResourceManager.h"

#include "Graphics/Load3ds.h"
#include "Graphics/LoadShader.h"
#include "Graphics/LoadTexture.h"
#include "Graphics/RModel.h"
#include "Graphics/RShader.h"
#include "Graphics/RTexture.h"
#include "gui/FontLoader.h"
#include "gui/RFont.h"
#include "resources/DataPath.h"

ResourceManager* ResourceManager::getInstance()
{
    // A function-local static is destroyed before the OpenGL driver's
    // file-scope one (it is registered later), so model buffers released at
    // exit still find the driver.
    static std::unique_ptr<ResourceManager> instance;
    // make_unique could not reach the private constructor, hence the plain new.
    if (!instance)
        instance.reset(new ResourceManager());
    return instance.get();
}

ResourceManager::ResourceManager()
{
    std::cout << "ResourceManager: Konstruktor" << std::endl;
}

ResourceManager::~ResourceManager()
{
    std::cout << "ResourceManager: Destruktor" << std::endl;
    // Finds nothing left if clear() already ran at shutdown.
    clear();
}

void ResourceManager::clear()
{
    // Popping from the front fixes the deletion order, which the list's own clear() does not
    // promise.
    while (!_resources.empty())
        _resources.pop_front();
}

Resource* ResourceManager::findResource(const std::string& key)
{
    for (const std::unique_ptr<Resource>& resource : _resources)
    {
        if (resource->getPath() == key)
        {
            std::cout << "Resource istnieje. Zwracam istniejacy zasob: " << key << std::endl;
            return resource.get();
        }
    }
    return nullptr;
}

RTexture2D* ResourceManager::loadTexture(const std::string& path)
{
    // The leading :: selects the free function; without it the name would mean this method.
    return loadResource<RTexture2D>(path, [&] { return ::loadTexture(path.c_str(), true); });
}

RShader* ResourceManager::loadShader(const std::string& vertexPath, const std::string& fragmentPath,
                                     const std::vector<std::string>& defines)
{
    // For example "a.vert", "a.frag" and the defines A, B give "a.vert;a.frag;A;B"; passing B, A
    // gives another key and a second program.
    std::string key = vertexPath + ";" + fragmentPath;
    for (const std::string& define : defines)
        key += ";" + define;
    return loadResource<RShader>(key, [&] {
        const unsigned int program = ShaderLoader::loadShader(vertexPath.c_str(), fragmentPath.c_str(), defines);
        return new RShader(key, program);
    });
}

RModel* ResourceManager::loadModel(const std::string& path, const std::string& texturePath)
{
    return loadResource<RModel>(path, [&]() -> RModel* {
        Load3ds loader;
        Model* model = loader.loadModel(path, texturePath);
        if (model == nullptr)
            return nullptr;
        RModel* resource = new RModel(path, model);
        // The RModel has taken the arrays and buffers; the emptied Model
        // releases nothing.
        delete model;
        return resource;
    });
}

RFont* ResourceManager::loadFont(const std::string& path, int pixelSize)
{
    return loadResource<RFont>(path, [&]() -> RFont* {
        // Checked on a cache miss only, before the loader opens anything.
        if (!isInsideDataFolder(path))
            return nullptr;
        FontLoader loader;
        return loader.loadFont(path.c_str(), pixelSize);
    });
}
