#ifndef LINDORA_RESOURCES_RESOURCE_H
#define LINDORA_RESOURCES_RESOURCE_H

#include <string>

// Base of every loaded asset. The path is the key under which the resource
// manager caches it: a file path for textures, models and fonts, a composite
// key for shader programs.
class Resource
{
public:
    explicit Resource(std::string path) : _path(std::move(path)) {}
    virtual ~Resource() = default;

    std::string getPath() const { return _path; }

protected:
    std::string _path;
};

#endif
