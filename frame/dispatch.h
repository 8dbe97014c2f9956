#pragma once
// The main dispatch loop: one command per MenuCode, until Quit.
#include <string>

namespace frame {

// Runs passes of the loop until the user quits.
void DispatchLoop();

// One pass: reset, bills-due check, obtain the MenuCode, run its command.
void DispatchPass();

// Runs the command of a MenuCode (menu letter + item letter).
void RunCommand(const std::string& menuCode);

}  // namespace frame
