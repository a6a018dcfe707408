#ifndef LINDORA_GUI_GUIMANAGER_H
#define LINDORA_GUI_GUIMANAGER_H

#include <list>
#include <string>
#include <vector>

#include "gui/GUIObject.h"
#include "gui/GUIRenderListElement.h"

class Image;
class Label;
class RFont;
class RTexture;

// Owns the objects of the on-screen display, in creation order, and turns
// the active ones into one frame's list of draw records.
class GUIManager
{
public:
    GUIManager() = default;
    // Destroys every object it made.
    ~GUIManager();

    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // An image of the whole texture.
    Image* addImage(RTexture* texture);
    Label* addLabel(RFont* font, std::string text);

    unsigned int getObjectsCount() const { return static_cast<unsigned int>(_objects.size()); }
    // Null when the index is not below the count.
    GUIObject* getObject(unsigned int index) const;

    // A new list, which the caller owns (the renderer deletes it after
    // drawing): the records of every active object, later objects after
    // earlier ones so that they are drawn on top.
    std::list<GUIRenderListElement>* getGUIRenderList();

private:
    std::vector<GUIObject*> _objects;
};

#endif
