#ifndef LINDORA_GUI_LABEL_H
#define LINDORA_GUI_LABEL_H

#include <string>
#include <vector>

#include "gui/GUIObject.h"

class RFont;

// A line of text in a loaded font: one quad per character, taken from the
// font's shared buffer and glyph texture, laid out along the baseline from
// the label's position. The font is not owned. Labels start black.
class Label : public GUIObject
{
public:
    explicit Label(RFont* font);

    void setText(std::string text);
    void setFont(RFont* font);
    std::string getText() const { return _text; }
    RFont* getFont() const { return _font; }

    // Characters laid out, one record each.
    unsigned int getQuantumOfCharacters() const { return _charactersCount; }
    // Pen position of character i relative to the label's origin.
    glm::vec3 getCharacterPosition(unsigned int index) const;

    // The font has quads for codes 0-127 only; any other byte (for instance
    // part of a UTF-8 sequence) is drawn as this character.
    static const char kReplacementCharacter = '?';
    static unsigned char glyphCode(char c);

    void changedVerticesTransformMatrixParameters() override;
    const glm::mat4& getVerticesTransformMatrix(unsigned int index) override;
    void addDataToRenderList(std::list<GUIRenderListElement>* list) override;

private:
    void clearTextData();
    // False (and nothing laid out) without a font.
    bool buildTextData();

    RFont* _font;
    std::string _text;
    unsigned int _charactersCount;
    std::vector<glm::vec3> _charactersPositions;
    std::vector<glm::mat4> _charactersTransformMatrices;
    std::vector<bool> _charactersTransformMatricesAreCalculated;
};

#endif
