#include "frame/wiring.h"

#include "checking/fieldchecks.h"
#include "checking/review.h"
#include "platform/console.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "ui/errors.h"
#include "ui/globalkeys.h"

namespace frame {
namespace {

namespace key = platform::scan;

void NextNamePage() { checking::NamePickList(0, 99); }

// F6 lists the entries of the file being entered into.
void ReviewDataEntries() {
  if (state::G.NameListKind == state::kGroupNames) checking::ReviewEntries();
}

void WireGlobalKeys() {
  ui::ClearGlobalKeyPopUps();
  ui::SetGlobalKeyPopUp(key::F3, NextNamePage);
  ui::SetGlobalKeyPopUp(key::F6, ReviewDataEntries);
}

}  // namespace

void ResetProgram() {
  platform::IgnoreFileSizeSignal();
  store::CloseAllFiles();
  platform::InjectFileFault(0, 0, 0);
  platform::KillAtFileOperation(-1);
  state::ResetRunState();
  ui::SetCloseAllFiles(store::CloseAllFiles);
  WireGlobalKeys();
}

}  // namespace frame
