#include "utilities/companion.h"

#include <cstdio>
#include <string>

#include "frame/config.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/system.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "ui/dates.h"
#include "ui/errors.h"
#include "ui/windows.h"
#include "utilities/screens.h"

namespace utilities {

using state::G;

namespace {

const char* const kPennwiseProgram = "PENNWISE.EXE";

// Reads CONFIG.PW7 and the active account as Pennwise left them, and
// clears the pending MenuCode at once: whatever happens to the command,
// the next start of Pennwise must not meet it again.
std::string TakePendingMenuCode() {
  ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
  std::string code;
  frame::ConfigFile(frame::kConfigLoad, code);
  store::AccountSuffix(G.ActiveAccount);
  std::string none;
  frame::ConfigFile(frame::kConfigSaveCurrent, none);
  return code;
}

void RunMenuCode(const std::string& code) {
  const char menu = code.empty() ? ' ' : code[0];
  const char item = code.size() > 1 ? code[1] : ' ';
  if (menu == 'U' && item == 'E') ExportData();
  else if (menu == 'U' && item == 'i') ImportData();
  else if (menu == 'U' && item == 'T') TransferData();
  else if (menu == 'P') ShowNotYetAvailable("Graphing");
  else if (menu == 'W') ShowNotYetAvailable("The check writer");
}

}  // namespace

void ShowNotYetAvailable(const std::string& what) {
  ui::DrawMainFrame(0);
  ui::DrawWindow(11, 16, 20, 60, ui::kMessageColours);
  ui::PrintAt(what, 12, 23, ui::kMessageColours);
  ui::PrintAt("is not yet available in this", 13, 23, ui::kMessageColours);
  ui::PrintAt("version of the utilities program.", 14, 23, ui::kMessageColours);
  ui::PauseMessage("PRESS ANY KEY TO RETURN TO PENNWISE", 25);
}

std::string RunPendingCommand() {
  const std::string code = TakePendingMenuCode();
  ui::PaintBackdrop(1);
  ui::ClearScreen();
  platform::SetBorderColour(G.ColourTable[ui::kBorderSlot]);
  store::LoadAccountNames(G.ActiveSubAccount);
  store::LoadOwnerAndSubName(G.ActiveAccount, G.ActiveSubAccount);
  G.ScreenTitle = G.OwnerName;
  try {
    RunMenuCode(code);
  } catch (const ui::AbandonCommand&) {
    // The error handler has shown what went wrong; back to Pennwise.
  }
  store::CloseAllFiles();
  return code;
}

int ReturnToPennwise() {
  const std::string program = platform::FindSystemFile(G.SystemPath, kPennwiseProgram);
  // "Q": straight to the menu, without the title screen.
  return platform::ReplaceProcess(program, {"Q"});
}

int RunUtilities(int argc, char** argv) {
  if (argc > 1) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, err;
    frame::ResetProgram();
    const int status = RunCommandLine(args, out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return status;
  }
  frame::ResetProgram();
  if (!platform::StartTerminal()) return 1;
  RunPendingCommand();
  const int error = ReturnToPennwise();
  platform::StopTerminal();
  std::fprintf(stderr, "UTILPW7.OVL: could not start %s again (error %d).\n",
               platform::FindSystemFile(G.SystemPath, kPennwiseProgram).c_str(), error);
  return 1;
}

}  // namespace utilities
