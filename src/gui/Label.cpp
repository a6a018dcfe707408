/*
 * Lays a string out on one line and makes a draw record for each character, all sharing the font's
 * buffer and texture. A new text or font rebuilds the pen positions at once, while the matrices
 * that join them to the label's placement wait until they are asked for. With a font set,
 * positions, matrices and flags hold one entry per byte of text, so they are cleared and built
 * together.
 */
#include "gui/Label.h"

#include <glm/gtc/matrix_transform.hpp>

#include "Graphics/RTexture.h"
#include "gui/RFont.h"

Label::Label(RFont* font) : _font(font), _charactersCount(0)
{
    _color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
}

unsigned char Label::glyphCode(char c)
{
    // A plain char may be signed, and a negative value would pass the test below. As unsigned,
    // byte 0xC3 is 195, not below 128, and becomes the replacement.
    const unsigned char code = static_cast<unsigned char>(c);
    return code < RFont::kDrawnGlyphs ? code : static_cast<unsigned char>(kReplacementCharacter);
}

void Label::setText(std::string text)
{
    _text = std::move(text);
    // Building appends to the lists, so the old layout has to go first.
    clearTextData();
    buildTextData();
}

void Label::setFont(RFont* font)
{
    _font = font;
    clearTextData();
    buildTextData();
}

glm::vec3 Label::getCharacterPosition(unsigned int index) const
{
    return index < _charactersPositions.size() ? _charactersPositions[index] : glm::vec3(0.0f);
}

void Label::clearTextData()
{
    _charactersPositions.clear();
    _charactersTransformMatrices.clear();
    _charactersTransformMatricesAreCalculated.clear();
    _charactersCount = 0;
}

bool Label::buildTextData()
{
    // The text is kept, so a later setFont() can still lay it out.
    if (_font == nullptr)
        return false;

    // The quad starts `left` pixels after the pen; the pen then moves on by
    // the glyph's advance.
    int penX = 0;
    for (char c : _text)
    {
        const CharacterInfo& info = _font->getCharacterInfo(static_cast<char>(glyphCode(c)));
        // The net move is the advance: from pen 10 with left 2 and advance 9, the quad stands at
        // 12 and the pen ends at 19.
        penX += info.left;
        _charactersPositions.push_back(glm::vec3(static_cast<float>(penX), 0.0f, 0.0f));
        penX += info.advance - info.left;
        ++_charactersCount;
    }
    _charactersTransformMatrices.resize(_charactersPositions.size(), glm::mat4(1.0f));
    _charactersTransformMatricesAreCalculated.assign(_charactersPositions.size(), false);
    return true;
}

void Label::changedVerticesTransformMatrixParameters()
{
    // The pen positions depend only on text and font, so they stay valid.
    _charactersTransformMatricesAreCalculated.assign(_charactersTransformMatricesAreCalculated.size(), false);
}

const glm::mat4& Label::getVerticesTransformMatrix(unsigned int index)
{
    if (index >= _charactersTransformMatrices.size())
        return _identityMatrix;
    if (!_charactersTransformMatricesAreCalculated[index])
    {
        // The glyph quads are already in pixels: no size factor. The whole
        // line turns about the label's origin.
        const glm::mat4 identity(1.0f);
        // The pen offset is applied before the scale, so spacing shrinks with the glyphs: offset
        // 12 at scale 0.5 lies 6 pixels from the origin.
        _charactersTransformMatrices[index] =
            glm::translate(identity, _position) *
            glm::rotate(identity, _rotation, glm::vec3(0.0f, 0.0f, 1.0f)) *
            glm::scale(identity, glm::vec3(_scale.x, _scale.y, 1.0f)) *
            glm::translate(identity, _charactersPositions[index]);
        _charactersTransformMatricesAreCalculated[index] = true;
    }
    return _charactersTransformMatrices[index];
}

void Label::addDataToRenderList(std::list<GUIRenderListElement>* list)
{
    if (_font == nullptr)
        return;
    for (unsigned int i = 0; i < _charactersCount; ++i)
    {
        // The same mapping as in the layout, so that quad and metrics belong to one glyph.
        const unsigned int code = glyphCode(_text[i]);
        list->push_back(GUIRenderListElement(_font->getVBO(), 4 * code, getVerticesTransformMatrix(i),
                                             _identityMatrix, _color,
                                             _font->getTexture(), ST_LABEL));
    }
}
