#pragma once
// The entry box of the checking entry screen, shared by the entry form and
// the split and memo forms drawn inside it, and the append that ends the
// command when a record cannot be written.

#include "store/records.h"

namespace checking {

// Appends `record` at G.EntryFile.NextRecord (store::WriteEntry). A record
// that cannot be written ends the command once the error handler has shown
// why: nothing that belongs to it (memo, posting, copies) may follow it.
void AppendEntry(const store::EntryRecord& record);

// Redraws columns firstCol..lastCol of rows first..last (3..13) of the
// entry box with their labels and default answers, and the selecting kind
// letters.
void DrawEntryBoxRows(int first, int last, int firstCol = 1, int lastCol = 80);

// The label of the remark field for a kind ("To:", "From:" or "Note:"),
// shown at row 7, column 27.
void ShowRemarkLabel(char kind);

}  // namespace checking
