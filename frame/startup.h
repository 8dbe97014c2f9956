#pragma once
// Start-up and the run of the program.
#include <string>

namespace frame {

// The whole program: command line, terminal, start-up, dispatch loop, quit.
// Returns the exit code.
int RunPennwise(int argc, char** argv);

// Start-up and the dispatch loop for an upper-cased restart code, on a
// console that is already running (the tests start the headless one).
int RunSession(const std::string& code);

}  // namespace frame
