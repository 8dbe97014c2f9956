#pragma once
// Start-up and the run of the program.
#include <string>

namespace frame {

// The whole program: command line, terminal, start-up, dispatch loop, quit.
// Returns the exit code.
int RunPennwise(int argc, char** argv);

// The restart code of a command line: every word after the program's name,
// upper-cased and joined by blanks, as DOS handed a program its command
// tail ("pennwise x q" gives "X Q", which skips the title screen).
std::string RestartCode(int argc, char** argv);

// Start-up and the dispatch loop for an upper-cased restart code, on a
// console that is already running (the tests start the headless one).
int RunSession(const std::string& code);

}  // namespace frame
