/*
 * Starts a font with null texture and buffer, which the destructor may delete without effect.
 */
#include "gui/RFont.h"

#include "Graphics/RTexture.h"
#include "Graphics/VBO.h"

RFont::RFont(std::string path) : Resource(std::move(path)), _texture(nullptr), _vbo(nullptr)
{
}

RFont::~RFont()
{
    delete _texture;
    delete _vbo;
}
