#include "platform/terminal.h"

namespace platform::terminal {

bool Start() { return false; }
void Stop() {}
void Suspend() {}
void Resume() {}
bool Active() { return false; }
void Present() {}
std::string PollKey() { return ""; }
void Bell() {}

}  // namespace platform::terminal
