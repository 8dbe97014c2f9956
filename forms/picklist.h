#pragma once
// The panel of names below a form: the names of a group or sub-account name
// file (or of the investment accounts) in three columns, paged with F3.

namespace forms {

// Shows the panel from `row` down to row 22. `code`: a name-file code sets
// up a new list of that file; 99 shows the next page of the list on show
// (the pages go round); -99 shows the list set up last again from its first
// page (read afresh, over the notice of a list that was empty).
// Returns the code of the list set up for -99 (-99 itself when none was),
// else `code`.
int NamePickList(int row, int code);

}  // namespace forms
