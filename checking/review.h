#pragma once
// The review list of F6 on the checking entry screen.

namespace checking {

// Lists up to ten of the latest records of the active account's checking
// file, newest first (deleted and memo records left out), over rows 11..23
// until a key is pressed. Afterwards the screen, the record being entered,
// the open transaction file and the sub-account state are as they were, so
// the entry in progress goes on into the file it was started in.
void ReviewEntries();

}  // namespace checking
