/*
 * Resets the state that outlives a command, then installs the callbacks through which lower layers
 * reach code above them. The global keys get their pop-ups here, so a key press in any form can
 * lead to the routines wired below.
 */
#include "frame/wiring.h"

#include "checking/review.h"
#include "forms/picklist.h"
#include "frame/config.h"
#include "names/accounts.h"
#include "names/namelists.h"
#include "names/renumbering.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/lock.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "ui/calculator.h"
#include "ui/errors.h"
#include "ui/globalkeys.h"
#include "ui/help.h"
#include "ui/popups.h"

namespace frame {
namespace {

namespace key = platform::scan;

void NextNamePage() { forms::NamePickList(0, 99); }

// F6 lists the entries of the file being entered into.
void ReviewDataEntries() {
  // Other list kinds make F6 do nothing; ChangeInvestmentData holds the investment kind for its
  // whole run, so F6 works there.
  int kind = state::G.NameListKind;
  if (kind == state::kGroupNames || kind == state::kInvestAccountNames) checking::ReviewEntries();
}

void WireGlobalKeys() {
  // Cleared first so that a repeated reset leaves no earlier pop-up on a key not set below, such
  // as F9.
  ui::ClearGlobalKeyPopUps();
  ui::SetGlobalKeyPopUp(key::F1, ui::ShowHelp);
  ui::SetGlobalKeyPopUp(key::F2, ui::CalculatorKey);
  ui::SetGlobalKeyPopUp(key::F3, NextNamePage);
  ui::SetGlobalKeyPopUp(key::F4, names::ShowSubAccounts);
  ui::SetGlobalKeyPopUp(key::F5, names::ShowAccountNames);
  ui::SetGlobalKeyPopUp(key::F6, ReviewDataEntries);
  ui::SetGlobalKeyPopUp(key::F8, names::AddNamesPopUp);
  ui::SetGlobalKeyPopUp(key::ShiftF7, ui::WalkTheDog);
  ui::SetGlobalKeyPopUp(key::F10, ui::ShowMemoryFigures);
}

}  // namespace

void ResetProgram() {
  platform::IgnoreFileSizeSignal();
  store::CloseAllFiles();
  platform::InjectFileFault(0, 0, 0);
  // RunPennwise takes the crash point from the environment after this reset; the other order would
  // lose it.
  platform::CrashAtFileOperation(-1);
  platform::UnlockDirectory();
  platform::ForgetConfigText();
  state::ResetRunState();
  ui::SetCloseAllFiles(store::CloseAllFiles);
  names::SetStoredSubAccountReader(StoredSubAccount);
  WireGlobalKeys();
}

}  // namespace frame
