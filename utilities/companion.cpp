#include "utilities/companion.h"

#include <cstdio>
#include <string>

#include "frame/handback.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "utilities/screens.h"

namespace utilities {

using state::G;

namespace {

void RunMenuCode(const std::string& code) {
  const char menu = code.empty() ? ' ' : code[0];
  const char item = code.size() > 1 ? code[1] : ' ';
  if (menu == 'U' && item == 'E') ExportData();
  else if (menu == 'U' && item == 'i') ImportData();
  else if (menu == 'U' && item == 'T') TransferData();
  else if (menu == 'P') item == 'I' ? GraphInvestments() : GraphChecking();
  else if (menu == 'W') RunCheckWriter(item);
}

}  // namespace

void ShowNotYetAvailable(const std::string& what) {
  frame::ShowNotYetAvailable(what, "utilities program");
}

std::string RunPendingCommand() { return frame::RunHandedOverCommand("UTILPW7.OVL", RunMenuCode); }

int ReturnToPennwise() { return frame::ReturnToPennwise(); }

int RunUtilities(int argc, char** argv) {
  if (argc > 1) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, err;
    frame::ResetProgram();
    platform::CrashAtFileOperationFromEnvironment();
    const int status = RunCommandLine(args, out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return status;
  }
  frame::ResetProgram();
  platform::CrashAtFileOperationFromEnvironment();
  if (!platform::StartTerminal()) return 1;
  RunPendingCommand();
  const int error = ReturnToPennwise();
  platform::StopTerminal();
  std::fprintf(stderr, "UTILPW7.OVL: could not start %s again (error %d).\n",
               frame::PennwiseProgram().c_str(), error);
  return 1;
}

}  // namespace utilities
