/*
 * Keeps a list of owned sounds and, on each update, places the listener, then moves every source
 * and switches the environment sounds by distance. Vehicle sounds are only moved here. The camera
 * is borrowed and read on each update, so it must stay alive while set.
 */
#include "sound/SoundManager.h"

#include <algorithm>
#include <iostream>

#include <AL/al.h>
#include <glm/glm.hpp>

#include "Graphics/CameraStatic.h"
#include "sound/SoundComponent.h"
#include "sound/SoundSystem.h"

SoundManager::SoundManager()
{
    std::cout << "SoundManager: Konstruktor" << std::endl;
    // A failed acquire still counts as a user, so the destructor's release() balances it either
    // way.
    if (!soundsystem::acquire())
        return;
    alListener3f(AL_POSITION, 0.0f, 1.5f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
}

SoundManager::~SoundManager()
{
    std::cout << "SoundManager: Destructor" << std::endl;
    // The components go before the device: their sources and buffers are
    // deleted while the context that made them is still current.
    for (SoundComponent* component : _soundComponents)
        delete component;
    _soundComponents.clear();
    soundsystem::release();
}

bool SoundManager::isAvailable()
{
    return soundsystem::session() != 0;
}

SoundComponent* SoundManager::addSoundComponent(SoundComponent* component)
{
    // Registered twice it would be deleted twice.
    if (component != nullptr &&
        std::find(_soundComponents.begin(), _soundComponents.end(), component) == _soundComponents.end())
    {
        _soundComponents.push_back(component);
        component->_manager = this;
    }
    return component;
}

void SoundManager::removeSoundComponent(SoundComponent* component)
{
    // Only pointers are compared, so null or an unknown component is never dereferenced.
    auto it = std::find(_soundComponents.begin(), _soundComponents.end(), component);
    if (it == _soundComponents.end())
        return;
    _soundComponents.erase(it);
    component->stop();
    delete component;
}

void SoundManager::update()
{
    // With no camera, distances are measured from the origin, while OpenAL's listener stays where
    // it was last put.
    glm::vec3 listener(0.0f);
    if (_activeCamera != nullptr)
    {
        listener = _activeCamera->getPosition();
        if (isAvailable())
        {
            const glm::vec3 up = _activeCamera->getUpVector();
            // Up cross right gives the viewing direction: (0,1,0) x (1,0,0) = (0,0,-1). Swapping
            // the operands would face the listener backwards.
            const glm::vec3 at = glm::cross(up, _activeCamera->getRightVector());
            const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
            alListener3f(AL_POSITION, listener.x, listener.y, listener.z);
            alListenerfv(AL_ORIENTATION, orientation);
        }
    }

    for (SoundComponent* component : _soundComponents)
    {
        component->update();
        if (component->getSoundType() != ST_ENVIRONMENT)
            continue;
        // The limit is inclusive. Since play() restarts a finished sound, a non-looping one
        // repeats while the listener stays in range.
        if (component->getSceneObject() != nullptr &&
            component->getPlayDistance() >= glm::distance(listener, component->getPosition()))
            component->play();
        else
            component->stop();
    }
}
