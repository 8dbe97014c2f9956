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

void RunMenuCode(const std::string& code) {
  const char item = code.size() > 1 && code[0] == 'S' ? code[1] : ' ';
  switch (item) {
    case 'S': SetColours(); break;
    case 'O': EditOtherDefaults(); break;
    case 'P': PrintManual(); break;
    case 'R': ReformatData(); break;
    default: break;
  }
}

}  // namespace

std::string RunPendingCommand() { return frame::RunHandedOverCommand("SETUPPW7.OVL", RunMenuCode); }

int RunSetup() {
  frame::ResetProgram();
  platform::CrashAtFileOperationFromEnvironment();
  if (!platform::StartTerminal()) return 1;
  RunPendingCommand();
  const int error = frame::ReturnToPennwise();
  platform::StopTerminal();
  std::fprintf(stderr, "SETUPPW7.OVL: could not start %s again (error %d).\n",
               frame::PennwiseProgram().c_str(), error);
  return 1;
}

}  // namespace setup
