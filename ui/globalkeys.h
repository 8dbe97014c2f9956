#pragma once
// The global function keys work on every form: EditForm hands them to
// DispatchGlobalKey (ui/editor.h), which checks when each key may open its
// pop-up. The pop-ups themselves belong to the commands above this layer;
// the program hands them in here, so that nothing in ui/ calls upwards.

namespace ui {

struct GlobalKeyActions {
  void (*nextNamePage)() = nullptr;           // F3: the next page of the name list on show
  void (*reviewCheckingEntries)() = nullptr;  // F6 while checking data is entered
};

void SetGlobalKeyActions(const GlobalKeyActions& actions);

}  // namespace ui
