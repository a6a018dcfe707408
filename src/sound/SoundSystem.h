#ifndef LINDORA_SOUND_SOUNDSYSTEM_H
#define LINDORA_SOUND_SOUNDSYSTEM_H

// The process's one OpenAL device and context, opened through ALUT. Sound
// managers share it: the first one made opens it, the last one to go closes
// it, and a manager made while it is closed (none before, or no device then)
// tries to open it again.
//
// Every session (one opening) has its own number. A source or buffer is
// touched only while the session it was made in is still open: after the
// device is closed, OpenAL names from it are meaningless, and after a new
// opening they could name another component's source.
namespace soundsystem
{

// Opens the device unless it is open already; one more user either way.
// When no device can be opened, says so in one line on standard error.
// True while a session is open.
bool acquire();

// One user less; the last one closes the device.
void release();

// The number of the open session; 0 while none is open.
unsigned int session();

// Clears OpenAL's pending error. ALUT refuses to work (loading a file,
// closing the device) while one is pending, whoever left it.
void clearError();

}  // namespace soundsystem

#endif
