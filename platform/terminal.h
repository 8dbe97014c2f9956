#pragma once
// The ncursesw backend, used through platform/console.h only.
#include <cstdio>
#include <string>

namespace platform::terminal {

bool Start();
// Starts on other terminal streams than stdout and stdin (the tests and
// benchmarks run the backend on a pseudo-terminal).
bool StartOn(FILE* out, FILE* in);
void Stop();
void Suspend();
// Like Suspend, for a program that replaces this one: the tty modes go back
// to the shell's (echo, line editing) but the screen is left as it is, on the
// alternate screen, so the last thing drawn stays until the new program
// draws. Resume takes the terminal back if the program could not start.
void HandOver();
void Resume();
bool Active();
// Draws the changed cells and the cursor.
void Present();
// "" when no key is waiting, else the key as platform/keys.h describes.
std::string PollKey();
// Waits at most `milliseconds` for the next key (or a hang-up) to arrive,
// so that a program idling between polls answers a key at once.
void WaitForInput(int milliseconds);
void Bell();

}  // namespace platform::terminal
