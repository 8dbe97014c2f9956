#pragma once
// The one reset of everything that lives between commands, and the wiring
// of the layers: start-up runs it once, every test runs it first.

namespace frame {

// Closes the file channels, clears injected file faults, puts the run state
// back to the built-in defaults and hands the lower layers the routines they
// call upwards (the global keys' pop-ups, the error handler's close-all).
// It also makes a write past the file-size limit fail as a full disk
// instead of ending the process.
void ResetProgram();

}  // namespace frame
