/*
 * Allocates an uninitialised vertex buffer of fixed size and leaves it bound; the header's
 * template fills it.
 */
#include "Graphics/VBO.h"

VBO::VBO(unsigned int bufferSize)
    : _vboId(0), _vertexSize(0), _bufferSize(bufferSize), _quantumOfVertices(0)
{
    glGenBuffers(1, &_vboId);
    glBindBuffer(GL_ARRAY_BUFFER, _vboId);
    glBufferData(GL_ARRAY_BUFFER, bufferSize, nullptr, GL_STATIC_DRAW);
}

VBO::~VBO()
{
    if (_vboId != 0)
        glDeleteBuffers(1, &_vboId);
}

