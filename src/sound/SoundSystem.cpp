#include "sound/SoundSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <AL/alut.h>

namespace
{

unsigned int users = 0;
unsigned int openSession = 0;
unsigned int lastSession = 0;

// Opening a device that is not there makes ALSA and OpenAL write a dozen
// lines of their own to standard error; the manager's one line says what
// matters, so their stream goes to /dev/null while ALUT opens the device.
class QuietStandardError
{
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (_saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStandardError()
    {
        if (_saved < 0)
            return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int _saved = -1;
};

bool openDevice()
{
    ALboolean opened;
    ALenum error;
    {
        QuietStandardError quiet;
        opened = alutInit(nullptr, nullptr);
        error = opened ? ALUT_ERROR_NO_ERROR : alutGetError();
    }
    if (!opened)
    {
        std::fprintf(stderr, "SoundManager: no sound device could be opened (%s); running without sound\n",
                     alutGetErrorString(error));
        return false;
    }
    openSession = ++lastSession;
    return true;
}

void closeDevice()
{
    // alutExit unbinds the context itself, and only while it is still
    // current and no OpenAL error is pending: unbinding it first, or a
    // leftover error, leaves the device open and ALUT unable to start again.
    soundsystem::clearError();
    alutExit();
    openSession = 0;
}

}  // namespace

namespace soundsystem
{

bool acquire()
{
    ++users;
    if (openSession == 0)
        openDevice();
    return openSession != 0;
}

void release()
{
    if (users == 0)
        return;
    --users;
    if (users == 0 && openSession != 0)
        closeDevice();
}

unsigned int session()
{
    return openSession;
}

void clearError()
{
    if (openSession != 0)
        alGetError();
}

}  // namespace soundsystem
