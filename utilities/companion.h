#pragma once
// The utilities program UTILPW7.OVL: Pennwise hands it a MenuCode through
// CONFIG.PW7 and replaces itself with it; this program runs the command on
// the same screen, clears the MenuCode and starts Pennwise again. Given
// arguments, it runs an export or import for scripts, without the screen.
#include <span>
#include <string>
#include <vector>

#include "frame/commands.h"

namespace utilities {

// The whole program. Returns the exit status (only when Pennwise could not
// be started again, or for the command line).
int RunUtilities(int argc, char** argv);

// Start-up and the one command of the MenuCode left in CONFIG.PW7, on a
// console that is already running (tests start the headless one). The
// MenuCode is cleared in CONFIG.PW7 before the command runs, so that
// Pennwise never starts with it still pending. Returns the MenuCode run.
std::string RunPendingCommand();

// The commands of this program, by MenuCode.
std::span<const frame::CommandRow> UtilityCommands();

// Starts Pennwise again in place of this program; returns only when it
// could not be started, with the error number.
int ReturnToPennwise();

// The commands of the command line: `args` without the program name.
// Output goes to `out`, errors to `err`; returns 0 done, 1 failed, 2 usage.
int RunCommandLine(const std::vector<std::string>& args, std::string& out, std::string& err);

// The box of a command not built yet; waits for a key.
void ShowNotYetAvailable(const std::string& what);

}  // namespace utilities
