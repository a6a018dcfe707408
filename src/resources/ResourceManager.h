#ifndef LINDORA_RESOURCES_RESOURCEMANAGER_H
#define LINDORA_RESOURCES_RESOURCEMANAGER_H

#include <iostream>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "resources/Log.h"
#include "resources/Resource.h"

class RModel;
class RFont;
class RShader;
class RTexture2D;

// The process-wide cache of loaded assets. Asking for an asset that is
// already loaded returns the loaded one, so every file and shader variant is
// read and uploaded once per run. The manager owns every cached resource;
// callers get plain pointers that stay valid until clear() or the end of the
// run. Lookup compares keys as whole strings: two spellings of one file are
// two resources.
class ResourceManager
{
public:
    // Created on the first call; never null.
    static ResourceManager* getInstance();

    // Deletes every cached resource, in load order.
    virtual ~ResourceManager();

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The cached resource under `key`, or null; a hit is logged.
    Resource* findResource(const std::string& key);

    // A 2D texture with mipmapped filtering, keyed by the path. Never null:
    // an unreadable image gives a placeholder texture, and so does a key that
    // names a shader, model or font already loaded.
    RTexture2D* loadTexture(const std::string& path);

    // A linked program keyed by "vertex;fragment" followed by ";define" for
    // each define in the given order. Never null: a failed compile still
    // gives a program, with the driver's log written.
    RShader* loadShader(const std::string& vertexPath, const std::string& fragmentPath,
                        const std::vector<std::string>& defines);

    // A 3DS model keyed by its path alone, so the texture folder of the
    // first load wins and every object showing the file shares one set of
    // buffers. Null when the file cannot be loaded; nothing is cached then.
    RModel* loadModel(const std::string& path, const std::string& texturePath);
    // A font rendered at `pixelSize`, keyed by the path alone: a second
    // request for the same file at another size returns the font at the
    // size loaded first. Null, with nothing cached, when the file cannot be
    // read as a font or lies outside the data folder.
    RFont* loadFont(const std::string& path, int pixelSize);

    // Deletes every cached resource now, in load order. The application
    // calls it at shutdown while the OpenGL context is still current; the
    // destructor at process exit would otherwise free textures, programs and
    // buffers with no context left.
    void clear();

    size_t getResourceCount() const { return _resources.size(); }

private:
    ResourceManager();

    // The common shape of every load operation: the cached T under `key`,
    // or else a new one from `create`, which returns an owning T* or null
    // for a failed load (then nothing is cached and a later call tries
    // again). A key already held by a resource of another class does not
    // hide this class: that is said in one line and the load goes on, so
    // loadTexture keeps its promise (the file is no image: a placeholder).
    template <typename T, typename Create>
    T* loadResource(const std::string& key, Create create);
    // Logs the reuse line for a hit of class T, the mismatch line for a key
    // held only by other classes.
    template <typename T>
    T* findTyped(const std::string& key);

    std::list<std::unique_ptr<Resource>> _resources;
};

template <typename T>
T* ResourceManager::findTyped(const std::string& key)
{
    bool otherClass = false;
    for (const std::unique_ptr<Resource>& resource : _resources)
    {
        if (resource->getPath() != key)
            continue;
        if (T* typed = dynamic_cast<T*>(resource.get()))
        {
            std::cout << "Resource istnieje. Zwracam istniejacy zasob: " << key << std::endl;
            return typed;
        }
        otherClass = true;
    }
    if (otherClass)
        logLine("ResourceManager: \"", key, "\" is already loaded as another kind of resource; loading it again");
    return nullptr;
}

template <typename T, typename Create>
T* ResourceManager::loadResource(const std::string& key, Create create)
{
    if (T* cached = findTyped<T>(key))
        return cached;
    T* created = create();
    if (created == nullptr)
        return nullptr;
    std::cout << "Resource nie istnieje. Tworzenie nowego zasobu... " << created->getPath() << std::endl;
    _resources.emplace_back(created);
    return created;
}

#endif
