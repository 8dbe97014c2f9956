#pragma once
// The global function keys work on every form: EditForm (ui/editor.h) hands them
// to DispatchGlobalKey. The table of keys lives here, one row per
// key with the guard that says when the key may open its pop-up. The pop-ups
// are handed in at start-up with SetGlobalKeyPopUp (frame/wiring.cpp), so
// that the ones belonging to the commands above this layer need no upward
// call from here.
//
// Every pop-up runs inside a frame that keeps the form it was opened over:
// the field layout with its texts, the current field and the name-list
// flags are saved before it and put back after it, for each call, so a
// pop-up opened inside another (F2 inside F8) leaves both forms whole.
#include <string>

namespace ui {

// The form a global key was pressed in.
struct GlobalKeyContext {
  int scanCode = 0;
  bool digitMode = false;  // mode 3 of the editor (template "#")
  std::string templ;       // the form's template
  int field = 1;           // the field the cursor was in
  int col = 1;             // the cursor's column
};

// The global function keys (F1..F6, Shift-F7, F8, F10) arrive here from
// EditForm, which then goes on editing.
void DispatchGlobalKey(const GlobalKeyContext& context);

using PopUp = void (*)();

// Installs the pop-up of a global key (a platform::scan code). A key
// without a pop-up does nothing.
void SetGlobalKeyPopUp(int scanCode, PopUp popUp);

// Removes every installed pop-up.
void ClearGlobalKeyPopUps();

// The form the pop-up now running was opened over (its saved layout, not
// whatever the pop-up has loaded since).
const GlobalKeyContext& GlobalKeyForm();
int GlobalKeyFieldRow();
int GlobalKeyFieldFirstCol();
int GlobalKeyFieldLastCol();

// The pop-up now running has shown the name list of the form under it
// again: the form goes on with its list on show.
void KeepFormNameListShown();

}  // namespace ui
