// A developer's sample screen for the field editor: the standard frame and
// a form edited in every mode of the editor, the results shown after each.
// The real-terminal tests drive it; anyone can use it to try the keys.
#include <string>

#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "state/runstate.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace {

// Two fields on row 6, one on row 8, a date of three on row 10.
const char* const kSampleLayout = " 6,6,20,27,6,40,45,8,20,44,10,20,22,10,24,26,10,28,30";

using state::FieldText;
using state::G;

// Shows a result text with its control characters made visible.
std::string Visible(const std::string& text) {
  std::string shown;
  for (char c : text) {
    auto code = static_cast<unsigned char>(c);
    if (code < 32) shown += "^" + std::to_string(code);
    else shown += c;
  }
  return shown;
}

void ShowResult(int row, const std::string& label, const std::string& text) {
  std::string line = label + "[" + Visible(text) + "]";
  line.resize(78, ' ');
  ui::PrintAt(line, row, 2, ui::kNormalColours);
}

void DrawSampleForm() {
  ui::PrintAt("Name:", 6, 13, ui::kNormalColours);
  ui::PrintAt("Code:", 6, 34, ui::kNormalColours);
  ui::PrintAt("Remark:", 8, 11, ui::kNormalColours);
  ui::PrintAt("Date:", 10, 13, ui::kNormalColours);
  ui::PrintAt("/", 10, 23, ui::kNormalColours);
  ui::PrintAt("/", 10, 27, ui::kNormalColours);
}

void EditSampleForm() {
  ui::LoadFieldLayoutLine(kSampleLayout);
  int field = 1;
  std::string templ = "SAMPLE FORM";
  ui::EditForm(templ, field);
  std::string all;
  for (int i = 1; i <= G.Layout.FieldCount; ++i) all += FieldText(i) + "|";
  ShowResult(12, "Text form: ", all);
  ShowResult(13, "Left in field: ", std::to_string(field));
}

void EditInMode(const std::string& templ, int row, const std::string& label) {
  ui::PrintAt(label, row, 2, ui::kNormalColours);
  int first = 2 + static_cast<int>(label.size());
  ui::SetSingleField(row, first, first + 9);
  int field = 1;
  std::string t = templ;
  ui::EditForm(t, field);
  ShowResult(row, label, FieldText(1) + (templ == "#" ? " key " + FieldText(2) : ""));
}

}  // namespace

int main() {
  frame::ResetProgram();
  G.StatusLineOn = 1;  // the insert letter and the clock, as under the dispatch loop
  G.AccountNames[1] = "Sample account";
  if (!platform::StartTerminal()) return 1;
  ui::PaintBackdrop(1);
  G.ScreenTitle = "Field editor demo";
  ui::DrawMainFrame(0);
  DrawSampleForm();
  EditSampleForm();
  EditInMode("$", 15, "Paging mode ($): ");
  EditInMode("#", 16, "Digit mode (#): ");
  EditInMode("!", 17, "Single key (!): ");
  EditInMode("@", 18, "Menu key (@): ");
  EditInMode("░"_cp, 19, "Fill mode: ");
  ui::PauseMessage("Done. Press any key to leave.", 25);
  platform::StopTerminal();
  return 0;
}
