/*
 * Checks widget state that needs neither a texture nor a font: default placement, change
 * notifications, lookup by index and the choice of glyph codes. A counting subclass stands in for
 * a real widget, while labels created without a font exercise the manager.
 */
#include <gtest/gtest.h>

#include "gui/GUIManager.h"
#include "gui/Label.h"

namespace
{

// Counts the notifications the base sends and draws one record.
class CountingObject : public GUIObject
{
public:
    void changedVerticesTransformMatrixParameters() override { ++notifications; }
    void addDataToRenderList(std::list<GUIRenderListElement>* list) override
    {
        list->push_back(GUIRenderListElement(nullptr, 0, getVerticesTransformMatrix(0),
                                             getTexCoordTransformMatrix(0), _color, nullptr, ST_GUI));
    }

    // Counts only calls made after the base is built, since a virtual call from the base
    // constructor would not reach this override.
    int notifications = 0;
};

TEST(GUIObject, DefaultsAndPlacement)
{
    CountingObject object;
    EXPECT_EQ(object.getPosition(), glm::vec3(0.0f));
    EXPECT_EQ(object.getScale(), glm::vec2(1.0f));
    EXPECT_EQ(object.getRotation(), 0.0f);
    EXPECT_EQ(object.getColor(), glm::vec4(1.0f));
    EXPECT_TRUE(object.isActive());
    EXPECT_EQ(object.getVerticesTransformMatrix(0), glm::mat4(1.0f));
    EXPECT_EQ(object.getTexCoordTransformMatrix(3), glm::mat4(1.0f));
    EXPECT_EQ(object.getVBO(0), nullptr);

    // Eight placement calls follow, two each for setting position, moving, scaling and rotating;
    // one notification apiece gives the 8 expected below.
    object.setPosition(1.0f, 2.0f, 5.0f);
    object.setPosition(glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(object.getPosition(), glm::vec3(10.0f, 20.0f, 0.0f));  // z back to 0
    object.move(glm::vec2(1.0f, 1.0f));
    object.move(0.0f, 0.0f, 2.0f);
    EXPECT_EQ(object.getPosition(), glm::vec3(11.0f, 21.0f, 2.0f));

    object.setScale(0.5f, 0.5f);
    // Scaling multiplies the current factors, 0.5 * 2 = 1 and 0.5 * 3 = 1.5, whereas move and
    // rotate add.
    object.scale(2.0f, 3.0f);
    EXPECT_EQ(object.getScale(), glm::vec2(1.0f, 1.5f));
    object.setRotation(0.5f);
    object.rotate(0.25f);
    EXPECT_FLOAT_EQ(object.getRotation(), 0.75f);

    // Every placement change above was announced; a colour change is not.
    EXPECT_EQ(object.notifications, 8);
    object.setColor(glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(object.notifications, 8);
}

TEST(GUIManager, ListsAndLooksUpObjectsInCreationOrder)
{
    GUIManager manager;
    // Even an empty manager returns a list, which the caller must delete.
    std::list<GUIRenderListElement>* list = manager.getGUIRenderList();
    EXPECT_TRUE(list->empty());
    delete list;

    Label* first = manager.addLabel(nullptr, "one");
    Label* second = manager.addLabel(nullptr, "two");
    EXPECT_EQ(manager.getObjectsCount(), 2u);
    EXPECT_EQ(manager.getObject(0), first);
    EXPECT_EQ(manager.getObject(1), second);
    // An index one past the last object yields null.
    EXPECT_EQ(manager.getObject(2), nullptr);
    EXPECT_EQ(second->getText(), "two");
    // Labels start black, not white like the base.
    EXPECT_EQ(first->getColor(), glm::vec4(0, 0, 0, 1));
    // Without a font nothing is laid out and nothing is drawn.
    EXPECT_EQ(first->getQuantumOfCharacters(), 0u);
    list = manager.getGUIRenderList();
    EXPECT_TRUE(list->empty());
    delete list;
}

TEST(Label, BytesWithoutAGlyphAreDrawnAsAQuestionMark)
{
    EXPECT_EQ(Label::glyphCode('A'), 'A');
    // 0x7f still passes through unchanged. The bytes below it in this test have the high bit set
    // and are negative where char is signed, so they must not be used directly as an index.
    EXPECT_EQ(Label::glyphCode('\x7f'), 0x7f);
    EXPECT_EQ(Label::glyphCode('\xc3'), '?');  // first byte of a UTF-8 sequence
    EXPECT_EQ(Label::glyphCode('\xff'), '?');
}

}  // namespace
