#pragma once
// The companion programs' side of the hand-over: Pennwise writes a MenuCode
// into CONFIG.PW7 and replaces itself with the companion (RunCompanion);
// the companion takes the MenuCode, runs that one command on the same
// screen and starts Pennwise again.
#include <span>
#include <string>

#include "frame/commands.h"

namespace frame {

// Reads CONFIG.PW7 and the active account as Pennwise left them, and
// clears the pending MenuCode at once: whatever happens to the command, the
// next start of Pennwise must not meet it again. Returns the MenuCode.
std::string TakePendingMenuCode();

// The whole of a companion's run on a started console: takes the MenuCode,
// paints the screen, takes over the data directory's lock from Pennwise as
// `program` (or takes it anew; frame/datalock.h), settles what a change cut
// short left in the data (SettleData), loads the active account's names,
// runs the row of `commands` serving the MenuCode (an abandoned command has
// shown its error; a user who chose to quit at the lock's question, or
// whose data holds a change that cannot be finished, runs none; a MenuCode
// no row serves runs nothing) and closes every file. Returns the MenuCode.
std::string RunHandedOverCommand(Program program, std::span<const CommandRow> commands);

// Starts Pennwise again in place of this program, straight to its menu;
// returns only when it could not be started, with the error number.
int ReturnToPennwise();

// The full name of the Pennwise program the companion returns to.
std::string PennwiseProgram();

// The box of a companion command not built yet; waits for a key.
void ShowNotYetAvailable(const std::string& what, const std::string& program);

}  // namespace frame
