#pragma once
// The field editor: all keyboard input of the program goes through EditForm.
// A form is the field layout in state::G.Layout; field texts live on the
// screen and are read back into FieldText(1..FieldCount) at the finish.
#include <string>

namespace ui {

// Results in FieldText(1) (and FieldText(2) in digit mode).
inline const std::string kEscResult = "\xDF";     // ▀ 223
inline const std::string kPgUpResult = "\xE0";    // α 224
inline const std::string kPgDnResult = "\xE1";    // ß 225
inline const std::string kHomeResult = "\xE2";    // Γ 226
inline const std::string kEnterKey = "\r";

// Template first characters: "!" single key, "@" menu key, "#" digits,
// "$" text with paging, "░" text (fill 176), anything else text with the
// template framed in the status area.
void EditForm(std::string& templ, int& field);
inline void EditForm(std::string&& templ, int& field) { EditForm(templ, field); }

// The template of a plain text form: blanks over the whole status area, so
// no prompt is shown.
std::string BlankTemplate();

// The answer typed into field `field`: its text without surrounding blanks,
// in capitals. AnsweredYes: that answer is "Y".
std::string FieldAnswer(int field);
bool AnsweredYes(int field);

// A field of money or a quantity: the number typed into it by the rule for
// typed amounts (ReadAmount, ui/basic.h, with the configured currency
// symbol); a blank field is 0. False, with `value` 0, when the text is not
// a number by that rule: the caller refuses the field with its own message.
bool FieldAmount(int field, double& value);
// The same for a field shown holding `shownText` for the number `stored`:
// while it holds that text it keeps `stored` exactly (the shown text may be
// rounded, or not a number at all).
bool FieldAmount(int field, double& value, const std::string& shownText, double stored);

// Loads a form's layout line: the field count, then row, first column and
// last column of each field ("count,row,first,last,..."). Each form's line
// is declared beside the enum of its fields.
void LoadFieldLayoutLine(const std::string& line);
// One ad-hoc field.
void SetSingleField(int row, int firstCol, int lastCol);

// LoadFieldLayoutLine(layoutLine) then EditForm with BlankTemplate(),
// starting in field 1 (field 2 when field 1 is exactly 8 columns wide); the
// field where the form was left stays in state::G.Layout.CurrentField.
void RunForm(const std::string& layoutLine);

// Reads one key with a one-column field: template "!" (any key) at (row,col).
std::string ReadKey(int row, int col);

}  // namespace ui
