#pragma once
// Split entries and memos of the checking entry screen.
//
// A split check, deposit, withdrawal or interest entry is written as its
// lines (kind S, one record each) followed by the main record, which carries
// their sum. A memo of up to 65 characters follows its main record as two
// records of kind M.

namespace checking {

// Enters the lines of the main record in G.Record (also in G.SavedRecord,
// with Amount 0). `mainSplitField` is the split question of the main form,
// answered "Y": its text stays in FieldText while the lines are edited and
// lets their amounts be negative.
// Returns true when the main record is ready for SaveEntry: Amount the sum
// of the lines, LinkMark "S" (or "B" with a memo). Returns false when the
// user left with Esc before any amount was entered: the main record has
// then been appended with amount 0 and the screen goes back to the menu.
bool EnterSplitLines(int mainSplitField);

// After the main record in G.Record was written: when a memo is pending,
// runs the memo form and appends the two memo records (nothing for Esc or an
// empty memo). G.Record is left as it was.
void EnterMemo();

// The memo box on rows 12 and 13, in place of the entry box's bottom border.
void DrawMemoBox();

}  // namespace checking
