#include "frame/handback.h"

#include "frame/config.h"
#include "frame/datalock.h"
#include "platform/console.h"
#include "platform/system.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "ui/dates.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace frame {

using state::G;

std::string TakePendingMenuCode() {
  ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
  std::string code;
  ConfigFile(kConfigLoad, code);
  store::AccountSuffix(G.ActiveAccount);
  std::string none;
  ConfigFile(kConfigSaveCurrent, none);
  return code;
}

namespace {

void PaintCompanionScreen() {
  G.StatusLineOn = 1;  // the forms show the insert letter (and the clock), as in Pennwise
  ui::PaintBackdrop(1);
  ui::ClearScreen();
  platform::SetBorderColour(G.Config.ColourTable[ui::kBorderSlot]);
}

// The active account's names, as Pennwise shows them.
void LoadCompanionNames() {
  store::LoadAccountNames(G.ActiveSubAccount);
  store::LoadOwnerAndSubName(G.ActiveAccount, G.ActiveSubAccount);
  G.ScreenTitle = G.OwnerName;
}

}  // namespace

std::string RunHandedOverCommand(Program program, std::span<const CommandRow> commands) {
  const std::string code = TakePendingMenuCode();
  PaintCompanionScreen();
  if (LockDataPath(ProgramFile(program)) == DataLockChoice::Quit) return code;
  // As at Pennwise's start: nothing of the data is read before a change cut
  // short is settled. One that cannot be finished leaves the command unrun;
  // Pennwise, started again, says so too and offers read-only.
  if (!SettleData("NOTHING WAS DONE: PRESS ANY KEY TO RETURN TO PENNWISE")) return code;
  LoadCompanionNames();
  const char menu = code.empty() ? ' ' : code[0];
  const char item = code.size() > 1 ? code[1] : ' ';
  try {
    if (const CommandRow* row = FindCommandIn(commands, menu, item)) row->command(menu, item);
  } catch (const ui::AbandonCommand&) {
    // The error handler has shown what went wrong; back to Pennwise.
  }
  store::CloseAllFiles();
  return code;
}

std::string PennwiseProgram() { return platform::FindSystemFile(G.SystemPath, "PENNWISE.EXE"); }

int ReturnToPennwise() {
  // "Q": straight to the menu, without the title screen.
  return platform::ReplaceProcess(PennwiseProgram(), {"Q"});
}

void ShowNotYetAvailable(const std::string& what, const std::string& program) {
  ui::DrawMainFrame(0);
  ui::DrawWindow(11, 16, 20, 60, ui::kMessageColours);
  ui::PrintAt(what, 12, 23, ui::kMessageColours);
  ui::PrintAt("is not yet available in this", 13, 23, ui::kMessageColours);
  ui::PrintAt("version of the " + program + ".", 14, 23, ui::kMessageColours);
  ui::PauseMessage("PRESS ANY KEY TO RETURN TO PENNWISE", 25);
}

}  // namespace frame
