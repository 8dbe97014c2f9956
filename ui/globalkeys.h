#pragma once
// The global function keys work on every form: EditForm hands them to
// DispatchGlobalKey (ui/editor.h). The table of keys lives here, one row per
// key with the guard that says when the key may open its pop-up. The pop-ups
// themselves mostly belong to the commands above this layer; start-up hands
// them in with SetGlobalKeyPopUp, so that nothing in ui/ calls upwards.

namespace ui {

using PopUp = void (*)();

// Installs the pop-up of a global key (a platform::scan code). A key
// without a pop-up does nothing.
void SetGlobalKeyPopUp(int scanCode, PopUp popUp);

// Removes every installed pop-up.
void ClearGlobalKeyPopUps();

}  // namespace ui
