/*
 * Creates OpenGL buffer wrappers on the heap and records each in a list for its type; being listed
 * is what marks an object as owned. Delete calls search that list before freeing, and release
 * empties all four. The single instance is built on first request, but initialize has to succeed
 * before buffers are created, because it loads the GL entry points.
 */
#include "Graphics/OGLDriver.h"

#include <algorithm>
#include <memory>

namespace
{

std::unique_ptr<OGLDriver> drvInstance;

template <typename T>
void deleteFrom(std::list<T*>& list, T* object)
{
    // Compares addresses only, so a null or unlisted pointer is not dereferenced.
    auto it = std::find(list.begin(), list.end(), object);
    if (it == list.end())
        return;
    list.erase(it);
    delete object;
}

template <typename T>
void deleteAll(std::list<T*>& list)
{
    for (T* object : list)
        delete object;
    // Drops the now dangling pointers, so the destructor's release() does nothing after an
    // explicit one.
    list.clear();
}

}  // namespace

OGLDriver* OGLDriver::getInstance()
{
    if (!drvInstance)
        drvInstance.reset(new OGLDriver());
    return drvInstance.get();
}

OGLDriver::~OGLDriver()
{
    release();
}

bool OGLDriver::initialize()
{
    // Has to precede glewInit, which reads it when deciding which entry points to load.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return false;
    // glewInit on a core context probes glGetString(GL_EXTENSIONS), which
    // core profiles reject; clear that harmless error so later checks start clean.
    while (glGetError() != GL_NO_ERROR)
    {
    }

    VAO* vao = createVAO();
    // GL never generates name 0, so it means creation failed; the object stays registered until
    // release().
    if (vao == nullptr || vao->getName() == 0)
        return false;

    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.7f, 0.7f, 1.0f, 1.0f);
    return true;
}

VAO* OGLDriver::createVAO()
{
    VAO* vao = new VAO();
    _vaos.push_back(vao);
    return vao;
}

VBO* OGLDriver::createVBO(unsigned int bufferSize)
{
    VBO* vbo = new VBO(bufferSize);
    _vbos.push_back(vbo);
    return vbo;
}

IBO* OGLDriver::createIBO(unsigned int bufferSize)
{
    IBO* ibo = new IBO(bufferSize);
    _ibos.push_back(ibo);
    return ibo;
}

UBO* OGLDriver::createUBO(unsigned int bufferSize)
{
    UBO* ubo = new UBO(bufferSize);
    _ubos.push_back(ubo);
    return ubo;
}

void OGLDriver::deleteVAO(VAO* vao) { deleteFrom(_vaos, vao); }
void OGLDriver::deleteVBO(VBO* vbo) { deleteFrom(_vbos, vbo); }
void OGLDriver::deleteIBO(IBO* ibo) { deleteFrom(_ibos, ibo); }
void OGLDriver::deleteUBO(UBO* ubo) { deleteFrom(_ubos, ubo); }

void OGLDriver::release()
{
    deleteAll(_vaos);
    deleteAll(_vbos);
    deleteAll(_ibos);
    deleteAll(_ubos);
}
