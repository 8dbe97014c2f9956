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
  bool dataOnly;       // only on checking or investment forms (NameListKind 1 or 2)
  bool notSingleKey;   // ignored when the template is exactly "!"
  bool framed;         // the pop-up may use the field layout: it is put back afterwards
  PopUp popUp;
};

GlobalKey keys[] = {
    {key::F1, Guard::List, false, false, false, false, false, nullptr},
    {key::F2, Guard::Calculator, true, false, false, false, true, nullptr},
    {key::F3, Guard::None, false, true, false, false, false, nullptr},
    {key::F4, Guard::List, true, true, false, true, true, nullptr},
    {key::F5, Guard::List, false, true, false, false, true, nullptr},
    {key::F6, Guard::Review, true, true, true, false, false, nullptr},
    {key::ShiftF7, Guard::Review, false, false, false, false, false, nullptr},
    {key::F8, Guard::Review, true, true, true, false, true, nullptr},
    {key::F10, Guard::List, false, false, false, false, false, nullptr},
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
  if (row.dataOnly && kind != 1 && kind != 2) return false;
  return true;
}

// What a pop-up may change of the form it interrupts: the field layout
// (with the field texts) and the name-list panel's flag. The form's
// template stays with the editor that called the pop-up.
struct FormInUse {
  state::FieldLayout layout;
  int16_t currentField;
  bool nameListShown;
};

FormInUse RememberForm() {
  const auto& g = state::G;
  return {g.Layout, g.CurrentField, g.NameListShown};
}

void PutBack(const FormInUse& form) {
  auto& g = state::G;
  g.Layout = form.layout;
  g.CurrentField = form.currentField;
  g.NameListShown = form.nameListShown;
}

// Runs the pop-up with its guard set and, for the framed ones, the form's
// layout put back, however it ends.
void RunGuarded(const GlobalKey& row) {
  bool* guard = row.setsGuard ? GuardFlag(row.ignoredUnder) : nullptr;
  const FormInUse form = RememberForm();
  auto restore = [&] {
    if (guard != nullptr) *guard = false;
    if (row.framed) PutBack(form);
  };
  if (guard != nullptr) *guard = true;
  try {
    row.popUp();
  } catch (...) {
    restore();
    throw;
  }
  restore();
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
