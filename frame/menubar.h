#pragma once
// The main menu: six menu titles on row 5, the pull-down of the current menu
// under its title, submenus for some items, the description of the
// highlighted item on row 22 and the key prompt on row 23.
#include <string>

namespace frame {

// mode 0: runs the menu until an item is chosen and leaves the MenuCode
// (menu letter + the first character of the item's text, case kept) in
// FieldText(1), or "~" for the hidden error test. The menu stays on the
// screen; the command draws its own.
// Any other mode: only makes the first character of `text` the current menu
// letter (G.MenuLetter), which decides the pull-down the next run opens with.
void MenuBar(const std::string& text, int mode);

}  // namespace frame
