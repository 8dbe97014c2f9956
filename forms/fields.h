#pragma once
// What the forms of every command share: the refusal that puts the user
// back into the form at the field refused, and texts shown in the fields and
// labels of the layout loaded (state::G.Layout).
#include <string>

#include "ui/windows.h"

namespace forms {

// Shows `message` as the template of ui::EditForm, lets the user correct the
// form from `field` on and returns `field`. When it returns the user has
// finished the form again (FieldText holds the new values, or FieldText(1)
// is ui::kEscResult after Esc), so the caller checks everything again from
// the top. The field the form was left in stays in state::G.Layout.CurrentField.
int Refuse(const std::string& message, int field);

// `text` in field `field` of the layout loaded, cut or padded with blanks to
// the field's width, in the field colours unless `colours` says otherwise.
void ShowInField(int field, const std::string& text, ui::SlotPair colours = ui::kFieldColours);

// Re-prints the selecting letters of a form's labels in the field colours.
// `line`: "count,row,col,letter,row,col,letter,...".
void ShowFormLabels(const std::string& line);

// Shows a sub-account list on one row. spacing > 0: right-aligned, the last
// entry ending at `column`; spacing <= 0: running right from column + 1.
void ShowSubAccountList(const std::string& list, int row, int column, int spacing);

}  // namespace forms
