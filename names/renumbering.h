#pragma once
// Applies a change of a name list's numbering to every file that depends on
// it, as one all-or-nothing rewrite (store/rewrite.h): the name file, the
// transaction file the list classifies (the checking file of the active
// account, or the investment file), the account's unpaid-bills file, and
// the account's sub-account state file when sub-accounts move or balances
// change, and what the import remembers of the account (IMPORTn.PW7) when
// numbers it holds move. Each file is read once, front to back, in large
// blocks.
//
// The list is the one the dispatch loop prepared: state::G.NameListLetter
// and G.NameFileNumber. The name file is open on channel 1 as the loop left
// it; the channels are closed for the replacement and the name file and the
// transaction file are open again afterwards.
#include <functional>

#include "names/references.h"

namespace names {

// The note a delete or insert of sub-accounts leaves in the data path, made
// in the same rewrite as the files: CONFIG.PW7 (in the start directory,
// outside the rewrite) keeps the active sub-account for the next start and
// must follow the new numbering. The note holds "account,before,after"
// (the number CONFIG.PW7 held, and the one it is to hold); the program
// sets CONFIG.PW7 from it, then removes it, after the change and, should it
// have stopped in between, at the next start (frame/config.h).
constexpr const char* kSubAccountNote = "7SUBNUM.MRK";

// The hook that gives the sub-account CONFIG.PW7 keeps (0: none), installed
// by the frame; without it no note is made.
void SetStoredSubAccountReader(std::function<int()> reader);

enum class RewriteOutcome {
  Done,
  Refused,           // an insert met a reference of 255 (the user was told); nothing changed
  StateFileMissing,  // the sub-account state file could not be opened (shown); nothing changed
  Failed,            // a file error (shown); every file is as it was, or the change is
                     // completed at the next start
};

RewriteOutcome RewriteForChange(const NumberChange& change);

}  // namespace names
