/*
 * Creates the GUI's images and labels, owns them until its destructor deletes them, and gathers
 * drawing data from the active ones in the order they were added.
 */
#include "gui/GUIManager.h"

#include "gui/Image.h"
#include "gui/Label.h"

GUIManager::~GUIManager()
{
    for (GUIObject* object : _objects)
        delete object;
    _objects.clear();
}

Image* GUIManager::addImage(RTexture* texture)
{
    Image* image = new Image(texture);
    _objects.push_back(image);
    return image;
}

Label* GUIManager::addLabel(RFont* font, std::string text)
{
    Label* label = new Label(font);
    label->setText(std::move(text));
    _objects.push_back(label);
    return label;
}

GUIObject* GUIManager::getObject(unsigned int index) const
{
    return index < _objects.size() ? _objects[index] : nullptr;
}

// The list is newly allocated on each call and not kept here, so the caller must delete it.
std::list<GUIRenderListElement>* GUIManager::getGUIRenderList()
{
    std::list<GUIRenderListElement>* list = new std::list<GUIRenderListElement>;
    for (GUIObject* object : _objects)
        if (object->isActive())
            object->addDataToRenderList(list);
    return list;
}
