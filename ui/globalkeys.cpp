#include "checking/fieldchecks.h"
#include "checking/review.h"
#include "frame/globals.h"
#include "platform/console.h"
#include "ui/editor.h"

namespace ui {
namespace {

// F6: the latest entries, over the data-entry screens only. The review
// guard keeps the pop-ups of F6 and F8 from opening inside each other.
void ReviewKey(bool digitMode) {
  auto& g = frame::G;
  if (g.ReviewGuard || digitMode || (g.NameListKind != 1 && g.NameListKind != 2)) return;
  g.ReviewGuard = true;
  try {
    if (g.NameListKind == 1) checking::ReviewEntries();
  } catch (...) {
    g.ReviewGuard = false;
    throw;
  }
  g.ReviewGuard = false;
}

}  // namespace

// The one place the global function keys arrive from every form. Each key's
// pop-up is wired in here as it is built; until then the key does nothing.
bool DispatchGlobalKey(int scanCode, bool digitMode, const std::string& templ) {
  (void)templ;
  switch (scanCode) {
    case platform::scan::F3:  // the next page of the name list on show
      if (!digitMode) checking::NamePickList(0, 99);
      return true;
    case platform::scan::F6:
      ReviewKey(digitMode);
      return true;
    default:
      return false;
  }
}

}  // namespace ui
