#ifndef LINDORA_GRAPHICS_OGLDRIVER_H
#define LINDORA_GRAPHICS_OGLDRIVER_H

#include <list>

#include "Graphics/IBO.h"
#include "Graphics/UBO.h"
#include "Graphics/VAO.h"
#include "Graphics/VBO.h"

// The process-wide registry of OpenGL buffer objects. It owns every object
// it creates: callers give them back through the matching delete call and
// never delete them themselves.
class OGLDriver
{
public:
    static OGLDriver* getInstance();

    // Deletes whatever is still registered. At process exit the context is
    // already gone, so the application empties the registry with release()
    // while the context is current.
    ~OGLDriver();

    OGLDriver(const OGLDriver&) = delete;
    OGLDriver& operator=(const OGLDriver&) = delete;

    // Loads the entry points, makes the one vertex array and sets the global
    // state: back-face culling, depth test (GL_LESS), alpha blending and the
    // pale-blue clear colour. Reports failure only through its result.
    bool initialize();

    VAO* createVAO();
    VBO* createVBO(unsigned int bufferSize);
    IBO* createIBO(unsigned int bufferSize);
    UBO* createUBO(unsigned int bufferSize);

    // Each deletes the object if this driver made it and still holds it;
    // any other pointer is ignored.
    void deleteVAO(VAO* vao);
    void deleteVBO(VBO* vbo);
    void deleteIBO(IBO* ibo);
    void deleteUBO(UBO* ubo);

    // Deletes every registered object, vertex arrays first, then vertex,
    // index and uniform buffers.
    void release();

    size_t getVAOCount() const { return _vaos.size(); }
    size_t getVBOCount() const { return _vbos.size(); }
    size_t getIBOCount() const { return _ibos.size(); }
    size_t getUBOCount() const { return _ubos.size(); }

private:
    OGLDriver() = default;

    std::list<VAO*> _vaos;
    std::list<VBO*> _vbos;
    std::list<IBO*> _ibos;
    std::list<UBO*> _ubos;
};

#endif
