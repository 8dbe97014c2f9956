#pragma once
// The frame's own commands: the hand-over to a companion program, Quit and
// the hidden error test.
#include "frame/programs.h"

namespace frame {

// Thrown by QuitProgram once the work files are gone and the configuration is
// saved; RunPennwise catches it and ends the run.
struct QuitRequested {};

// Hands the command of MenuCode menu + item to the companion `program`.
// Returns only when the program could not be started, after saying so.
void RunCompanion(Program program, char menu, char item);

// The Quit command: deletes the work files, clears the temporary settings
// and ends the run (throws QuitRequested).
void QuitProgram();

// The hidden error test: asks for an error number and raises it.
void ErrorTest();

}  // namespace frame
