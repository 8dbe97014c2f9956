#pragma once
// Keys of the setup program's own screens.
#include <string>

namespace setup {

// The next key; F1 shows the help pages of the screen and waits again.
std::string WaitCommandKey();

// Waits for Y or N (either case); Esc counts as N.
bool AskYesNo();

}  // namespace setup
