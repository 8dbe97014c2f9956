/*
 * Works on the form layout held in G.Layout. A refusal runs the form editor again and records
 * where the user left it; the display helpers work out the screen positions of field texts, label
 * letters and sub-account codes.
 */
#include "forms/fields.h"

#include <cstdint>
#include <vector>

#include "state/runstate.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace forms {

using state::G;

int Refuse(const std::string& message, int field) {
  // EditForm moves this copy to the field the user ends in, so `field` can still be returned as
  // the one refused.
  int at = field;
  ui::EditForm(std::string(message), at);
  G.Layout.CurrentField = static_cast<int16_t>(at);
  return field;
}

void ShowInField(int field, const std::string& text, ui::SlotPair colours) {
  const auto& l = G.Layout;
  const auto i = static_cast<size_t>(field);
  ui::PrintAt(ui::LSet(text, static_cast<size_t>(l.FieldLastCol[i] - l.FieldFirstCol[i] + 1)),
              l.FieldRow[i], l.FieldFirstCol[i], colours);
}

void ShowFormLabels(const std::string& line) {
  std::vector<std::string> items = ui::SplitCommas(line);
  for (std::string& item : items) item = ui::Trim(item);
  // Only as many triples as the count says are used (and as the line holds).
  int count = ui::CInt(ui::Val(items[0]));
  for (int i = 0; i < count; ++i) {
    auto at = static_cast<size_t>(3 * i + 1);
    if (at + 2 >= items.size()) break;
    int row = ui::CInt(ui::Val(items[at]));
    int col = ui::CInt(ui::Val(items[at + 1]));
    ui::PrintAt(items[at + 2], row, col, ui::kFieldColours);
  }
}

void ShowSubAccountList(const std::string& list, int row, int column, int spacing) {
  if (list.size() == 1 && list[0] == '\0') {
    ui::PrintAt("ALL", row, spacing > 0 ? column - 1 : column + 1, ui::kFieldColours);
    return;
  }
  int n = static_cast<int>(list.size());
  for (int d = 1; d <= n; ++d) {
    // Without the cast, a code above 127 would come out negative where char is signed.
    int code = static_cast<uint8_t>(list[static_cast<size_t>(d - 1)]);
    std::string text = ui::Right(" " + ui::Str(code), 3);
    // For column 40 and three codes, spacing 1 starts them at 30, 34 and 38, and spacing -1 at 41,
    // 45 and 49.
    int col = spacing > 0 ? column - 2 - (n - d) * (3 + spacing)   // the last ends at column
                          : column + 1 + (d - 1) * (3 - spacing);  // the first follows column
    ui::PrintAt(text, row, col, ui::kFieldColours);
  }
}

}  // namespace forms
