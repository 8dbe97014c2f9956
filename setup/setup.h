#pragma once
// The setup program SETUPPW7.OVL: Pennwise hands it a MenuCode of menu S
// through CONFIG.PW7 and replaces itself with it; this program runs that
// command (colours, other defaults, the manual, check and repair of the
// data) and starts Pennwise again.
#include <span>
#include <string>

#include "frame/commands.h"

namespace setup {

// The whole program. Returns the exit status (only when Pennwise could not
// be started again).
int RunSetup();

// Start-up and the one command of the MenuCode left in CONFIG.PW7, on a
// console that is already running (tests start the headless one). Returns
// the MenuCode run.
std::string RunPendingCommand();

// The commands of this program, by MenuCode.
std::span<const frame::CommandRow> SetupCommands();

}  // namespace setup
