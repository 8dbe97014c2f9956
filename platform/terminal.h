#pragma once
// The ncursesw backend, used through platform/console.h only.
#include <string>

namespace platform::terminal {

bool Start();
void Stop();
void Suspend();
void Resume();
bool Active();
// Draws the changed cells and the cursor.
void Present();
// "" when no key is waiting, else the key as console.h describes.
std::string PollKey();
void Bell();

}  // namespace platform::terminal
