#ifndef LINDORA_LINE_PASSENGERCROWD_H
#define LINDORA_LINE_PASSENGERCROWD_H

#include <map>
#include <string>
#include <vector>

class Passengers;
class RModel;
class SceneManager;
class SceneObject;

// The people of a line as the player sees them: a scene object with a
// person's model for everyone at a stop, in a doorway or walking off, moved
// to where the passengers' simulation has them; hidden while on board.
//
// The models are listed in "People/people.xml" (`People` with `Person
// model` elements, models named relative to the folder). A list that cannot
// be read leaves the people unseen, with one line; the line runs all the
// same. The scene manager owns the objects; the crowd removes its own.
class PassengerCrowd
{
public:
    explicit PassengerCrowd(SceneManager* scene);
    // Takes its objects out of the scene.
    ~PassengerCrowd();
    PassengerCrowd(const PassengerCrowd&) = delete;
    PassengerCrowd& operator=(const PassengerCrowd&) = delete;

    // Once a frame.
    void show(const Passengers& passengers);

    size_t modelCount() const { return _models.size(); }
    // The figures in the scene now, shown or not.
    size_t figureCount() const { return _figures.size(); }
    const SceneObject* figure(int passengerId) const;

private:
    void loadModels();

    SceneManager* _scene;
    std::vector<RModel*> _models;  // the resource manager's
    std::map<int, SceneObject*> _figures;
};

// The people's list file's path, for the data checker.
extern const char* const kPeopleFile;

#endif
