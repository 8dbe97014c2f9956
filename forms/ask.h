#pragma once
// Questions a command asks with one key: the keys themselves, and the Y/N
// answers, asked in the status area or under a question the command drew.
#include <string>

namespace forms {

// The next key; F1 shows the help pages of the screen on show
// (state::G.HelpTopics) and waits again.
std::string WaitKeyWithHelp();

// Waits for Y or N (either case) with WaitKeyWithHelp, under a question the
// caller has drawn; Esc counts as N.
bool WaitYesNo();

// `question` in the status area, answered in a field of one column after
// it: Y or N (either case), Esc counts as N. The status area is blanked
// once answered.
bool AskYesNo(const std::string& question);

// The "RECORDS ARE OUT OF ORDER. SORT!" box; waits for a key.
void OutOfOrderWarning();

}  // namespace forms
