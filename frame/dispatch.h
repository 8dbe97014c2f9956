#pragma once
// The main dispatch loop: one command per MenuCode, until Quit.
#include <string>

namespace frame {

// Thrown by QuitProgram once the work files are gone and the configuration is
// saved; RunPennwise catches it and ends the run.
struct QuitRequested {};

// Runs passes of the loop until the user quits.
void DispatchLoop();

// One pass: reset, bills-due check, obtain the MenuCode, run its command.
void DispatchPass();

// Runs the command of a MenuCode (menu letter + item letter).
void RunCommand(const std::string& menuCode);

// Hands a command to a companion program (utilities or setup). Returns only
// when the program could not be started, after saying so.
void RunCompanion(char item, char menu);

// The Quit command: deletes the work files, clears the temporary settings
// and ends the run (throws QuitRequested).
void QuitProgram();

// The hidden error test: asks for an error number and raises it.
void ErrorTest();

}  // namespace frame
