/*
 * Wraps one vertex array name, created and bound on construction.
 */
#include "Graphics/VAO.h"

VAO::VAO() : _vaoId(0)
{
    glGenVertexArrays(1, &_vaoId);
    glBindVertexArray(_vaoId);
}

VAO::~VAO()
{
    if (_vaoId != 0)
        glDeleteVertexArrays(1, &_vaoId);
}

void VAO::bind()
{
    glBindVertexArray(_vaoId);
}
