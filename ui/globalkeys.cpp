#include "ui/globalkeys.h"

#include <string>

#include "platform/console.h"
#include "state/runstate.h"
#include "ui/editor.h"

namespace ui {
namespace {

namespace key = platform::scan;

// Which re-entry guard a key is ignored under and sets while it runs.
enum class Guard { None, List, Review, Calculator };

struct GlobalKey {
  int scanCode;
  Guard ignoredUnder;  // the key does nothing while this guard is set
  bool setsGuard;      // the pop-up runs with that guard set
  bool notInDigits;    // ignored in digit mode
  bool dataOnly;       // only on the checking or investment data forms
  bool notSingleKey;   // ignored when the template is exactly "!"
  PopUp popUp;
};

GlobalKey keys[] = {
    {key::F1, Guard::List, false, false, false, false, nullptr},
    {key::F2, Guard::Calculator, true, false, false, false, nullptr},
    {key::F3, Guard::None, false, true, false, false, nullptr},
    {key::F4, Guard::List, true, true, false, true, nullptr},
    {key::F5, Guard::List, false, true, false, false, nullptr},
    {key::F6, Guard::Review, true, true, true, false, nullptr},
    {key::ShiftF7, Guard::Review, false, false, false, false, nullptr},
    {key::F8, Guard::Review, true, true, true, false, nullptr},
    {key::F10, Guard::List, false, false, false, false, nullptr},
};

GlobalKey* FindKey(int scanCode) {
  for (GlobalKey& row : keys)
    if (row.scanCode == scanCode) return &row;
  return nullptr;
}

bool* GuardFlag(Guard guard) {
  auto& g = state::G;
  switch (guard) {
    case Guard::List: return &g.ListGuard;
    case Guard::Review: return &g.ReviewGuard;
    case Guard::Calculator: return &g.CalculatorOpen;
    case Guard::None: break;
  }
  return nullptr;
}

bool MayOpen(const GlobalKey& row, bool digitMode, const std::string& templ) {
  bool* guard = GuardFlag(row.ignoredUnder);
  if (guard != nullptr && *guard) return false;
  if (row.notInDigits && digitMode) return false;
  if (row.notSingleKey && templ == "!") return false;
  int kind = state::G.NameListKind;
  if (row.dataOnly && kind != state::kGroupNames && kind != state::kInvestAccountNames) return false;
  return true;
}

// Runs the pop-up with its guard set, clearing the guard however it ends.
void RunGuarded(const GlobalKey& row) {
  bool* guard = row.setsGuard ? GuardFlag(row.ignoredUnder) : nullptr;
  if (guard == nullptr) {
    row.popUp();
    return;
  }
  *guard = true;
  try {
    row.popUp();
  } catch (...) {
    *guard = false;
    throw;
  }
  *guard = false;
}

}  // namespace

void SetGlobalKeyPopUp(int scanCode, PopUp popUp) {
  if (GlobalKey* row = FindKey(scanCode)) row->popUp = popUp;
}

void ClearGlobalKeyPopUps() {
  for (GlobalKey& row : keys) row.popUp = nullptr;
}

// The one place the global function keys arrive from every form.
void DispatchGlobalKey(int scanCode, bool digitMode, const std::string& templ) {
  const GlobalKey* row = FindKey(scanCode);
  if (row == nullptr || row->popUp == nullptr || !MayOpen(*row, digitMode, templ)) return;
  RunGuarded(*row);
}

}  // namespace ui
