/*
 * Maps the menu codes of this program to its screens and runs the one handed over. The same table
 * serves the real start and RunPendingCommand alone, which expects a console already running.
 */
#include "setup/setup.h"

#include <cstdio>

#include "frame/handback.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/files.h"
#include "setup/colours.h"
#include "setup/manual.h"
#include "setup/otherdefaults.h"
#include "setup/reformat.h"
#include "state/runstate.h"

namespace setup {

using state::G;

namespace {

// The MenuCodes Pennwise hands to this program (frame/commands.cpp).
const frame::CommandRow kSetupCommands[] = {
    {'S', "S", [](char, char) { SetColours(); }},
    {'S', "O", [](char, char) { EditOtherDefaults(); }},
    {'S', "P", [](char, char) { PrintManual(); }},
    {'S', "R", [](char, char) { ReformatData(); }},
};

}  // namespace

std::span<const frame::CommandRow> SetupCommands() { return kSetupCommands; }

std::string RunPendingCommand() {
  return frame::RunHandedOverCommand(frame::Program::Setup, kSetupCommands);
}

int RunSetup() {
  frame::ResetProgram();
  platform::CrashAtFileOperationFromEnvironment();
  if (!platform::StartTerminal()) return 1;
  RunPendingCommand();
  // Comes back only when the start failed, hence the fixed exit status of 1. The terminal is
  // stopped before the message is written, so that it appears on the ordinary screen.
  const int error = frame::ReturnToPennwise();
  platform::StopTerminal();
  std::fprintf(stderr, "SETUPPW7.OVL: could not start %s again (error %d).\n",
               frame::PennwiseProgram().c_str(), error);
  return 1;
}

}  // namespace setup
