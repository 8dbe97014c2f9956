#include "ui/globalkeys.h"

#include "frame/globals.h"
#include "platform/console.h"
#include "ui/editor.h"

namespace ui {
namespace {

GlobalKeyActions actions;

void Run(void (*action)()) {
  if (action != nullptr) action();
}

// F6: the latest entries, over the data-entry screens only. The review
// guard keeps the pop-ups of F6 and F8 from opening inside each other.
void ReviewKey(bool digitMode) {
  auto& g = frame::G;
  if (g.ReviewGuard || digitMode || (g.NameListKind != 1 && g.NameListKind != 2)) return;
  g.ReviewGuard = true;
  try {
    if (g.NameListKind == 1) Run(actions.reviewCheckingEntries);
  } catch (...) {
    g.ReviewGuard = false;
    throw;
  }
  g.ReviewGuard = false;
}

}  // namespace

void SetGlobalKeyActions(const GlobalKeyActions& newActions) { actions = newActions; }

// The one place the global function keys arrive from every form. Keys whose
// pop-ups are not part of the program yet do nothing.
void DispatchGlobalKey(int scanCode, bool digitMode, const std::string& templ) {
  (void)templ;
  switch (scanCode) {
    case platform::scan::F3:
      if (!digitMode) Run(actions.nextNamePage);
      break;
    case platform::scan::F6:
      ReviewKey(digitMode);
      break;
    default:
      break;
  }
}

}  // namespace ui
