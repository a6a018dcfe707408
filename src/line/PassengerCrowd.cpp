/*
 * Mirrors the simulated passengers into scene objects, one for each passenger id. The models are
 * loaded once at construction; show() then creates the figures it lacks, moves those it has and
 * removes those whose passenger is no longer in the simulation. Nothing flows back: the simulation
 * runs the same whether or not there are models.
 */
#include "line/PassengerCrowd.h"

#include <set>

#include <tinyxml2.h>

#include "Graphics/GraphicsManager.h"
#include "Graphics/RModel.h"
#include "Graphics/RenderObject.h"
#include "line/Passengers.h"
#include "resources/DataFile.h"
#include "resources/ResourceManager.h"
#include "scene/SceneManager.h"
#include "scene/SceneObject.h"

const char* const kPeopleFile = "People/people.xml";

namespace
{
const DataFileKind kPeopleKind = {"People", "", "the passengers are not seen", false};
// A list longer than this is a mistake or hostile: a handful of bodies
// and colours is a crowd.
constexpr int kMaxModels = 64;
}  // namespace

PassengerCrowd::PassengerCrowd(SceneManager* scene) : _scene(scene)
{
    loadModels();
}

PassengerCrowd::~PassengerCrowd()
{
    if (_scene == nullptr)
        return;
    for (auto& figure : _figures)
        _scene->removeSceneObject(figure.second);
}

void PassengerCrowd::loadModels()
{
    DataFile file;
    if (!file.open("People/", "people.xml", kPeopleKind))
        return;
    for (const tinyxml2::XMLElement* person = file.root()->FirstChildElement("Person"); person != nullptr;
         person = person->NextSiblingElement("Person"))
    {
        // Counts the models loaded, not the elements read, so skipped entries do not use up the
        // limit. Reading stops at the first Person after the 64th model.
        if (static_cast<int>(_models.size()) == kMaxModels)
        {
            file.report("more than ", kMaxModels, " people; the rest are left out");
            break;
        }
        const std::string path = dataFilePath("People/", DataFile::text(person, "model"));
        if (path.empty())
        {
            file.report("a Person names no model; it is left out");
            continue;
        }
        RModel* model = ResourceManager::getInstance()->loadModel(path, "People/");
        if (model == nullptr)
        {
            file.report("model \"", DataFile::text(person, "model"), "\" cannot be loaded; it is left out");
            continue;
        }
        _models.push_back(model);
    }
    if (_models.empty())
        file.report("no Person with a model; the passengers are not seen");
}

const SceneObject* PassengerCrowd::figure(int passengerId) const
{
    auto found = _figures.find(passengerId);
    return found != _figures.end() ? found->second : nullptr;
}

void PassengerCrowd::show(const Passengers& passengers)
{
    if (_scene == nullptr || _models.empty())
        return;
    // Collects the ids seen in this frame; the second loop needs the complete set to tell which
    // figures have lost their passenger.
    std::set<int> present;
    for (const Passenger& p : passengers.all())
    {
        present.insert(p.id);
        auto found = _figures.find(p.id);
        SceneObject* object = nullptr;
        if (found == _figures.end())
        {
            object = _scene->addSceneObject("passenger" + std::to_string(p.id));
            // The look is wrapped to the list, so it may be larger than the number of models: look
            // 7 with 3 models takes model 1. It is picked once, when the figure is made.
            RModel* model = _models[static_cast<size_t>(p.look) % _models.size()];
            object->addComponent(GraphicsManager::getInstance()->addRenderObject(new RenderObject(model)));
            _figures.emplace(p.id, object);
        }
        else
        {
            object = found->second;
        }
        // A passenger on board is hidden but keeps the figure, so the same one reappears when
        // getting off.
        object->setIsActive(p.state != PS_ON_BOARD);
        object->setPosition(p.position);
        object->setRotation(0.0f, p.heading, 0.0f);
    }
    for (auto it = _figures.begin(); it != _figures.end();)
    {
        if (present.count(it->first) == 0)
        {
            // The object leaves the scene before its entry goes, since the entry holds the
            // pointer. erase() returns the following entry, which keeps the loop valid.
            _scene->removeSceneObject(it->second);
            it = _figures.erase(it);
        }
        else
        {
            ++it;
        }
    }
}
