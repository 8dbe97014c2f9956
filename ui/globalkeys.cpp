#include "ui/globalkeys.h"

#include <string>
#include <vector>

#include "platform/console.h"
#include "state/runstate.h"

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

bool MayOpen(const GlobalKey& row, const GlobalKeyContext& context) {
  bool* guard = GuardFlag(row.ignoredUnder);
  if (guard != nullptr && *guard) return false;
  if (row.notInDigits && context.digitMode) return false;
  if (row.notSingleKey && context.templ == "!") return false;
  int kind = state::G.NameListKind;
  if (row.dataOnly && kind != state::kGroupNames && kind != state::kInvestAccountNames) return false;
  return true;
}

// The form under the pop-ups now running, innermost last.
struct SavedForm {
  GlobalKeyContext context;
  state::FieldLayout layout;
  bool nameListShown;
  bool nameListHeaderDrawn;
};
std::vector<SavedForm> openForms;

// Keeps the form as it is for the length of one pop-up and puts it back
// however the pop-up ends.
class FormKeeper {
 public:
  explicit FormKeeper(const GlobalKeyContext& context) {
    const auto& g = state::G;
    openForms.push_back({context, g.Layout, g.Names.NameListShown, g.Names.NameListHeaderDrawn});
  }
  ~FormKeeper() {
    auto& g = state::G;
    const SavedForm& saved = openForms.back();
    g.Layout = saved.layout;
    g.Names.NameListShown = saved.nameListShown;
    g.Names.NameListHeaderDrawn = saved.nameListHeaderDrawn;
    openForms.pop_back();
  }
  FormKeeper(const FormKeeper&) = delete;
  FormKeeper& operator=(const FormKeeper&) = delete;
};

const SavedForm& Innermost() {
  static const SavedForm none{};
  return openForms.empty() ? none : openForms.back();
}

size_t FieldIndex() { return static_cast<size_t>(Innermost().context.field); }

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

const GlobalKeyContext& GlobalKeyForm() { return Innermost().context; }
int GlobalKeyFieldRow() { return Innermost().layout.FieldRow[FieldIndex()]; }
int GlobalKeyFieldFirstCol() { return Innermost().layout.FieldFirstCol[FieldIndex()]; }
int GlobalKeyFieldLastCol() { return Innermost().layout.FieldLastCol[FieldIndex()]; }

void KeepFormNameListShown() {
  if (openForms.empty()) return;
  openForms.back().nameListShown = true;
  openForms.back().nameListHeaderDrawn = true;
}

// The one place the global function keys arrive from every form.
void DispatchGlobalKey(const GlobalKeyContext& context) {
  const GlobalKey* row = FindKey(context.scanCode);
  if (row == nullptr || row->popUp == nullptr || !MayOpen(*row, context)) return;
  FormKeeper keeper(context);
  RunGuarded(*row);
}

}  // namespace ui
