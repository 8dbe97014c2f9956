#pragma once
// The review list of F6 on the data entry screens: the checking file of the
// active account while checking data is entered (NameListKind 1), the
// investment file while investments are (NameListKind 2).

namespace checking {

// Lists up to ten of the latest records of that file, newest first (deleted and memo records left out), over rows 11..23
// until a key is pressed. Afterwards the screen, the record being entered,
// the open transaction file and the sub-account state are as they were, so
// the entry in progress goes on into the file it was started in.
void ReviewEntries();

}  // namespace checking
