/*
 * Builds the frame of the entry form as text, one 80-column string per row, and prints whichever
 * part of it a caller asks for. Since a row always comes with its labels and default answers,
 * printing it again also wipes what was typed or shown there. The split and memo forms rely on
 * this to give back the rows they borrowed.
 */
#include "checking/entrybox.h"

#include <string>
#include <string_view>

#include "forms/fields.h"
#include "platform/cp437.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/kinds.h"
#include "ui/basic.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace checking {
namespace {

using state::G;

// A count of ten, then row, column and letter for each kind: "7,18,R" puts R at row 7, column 18,
// inside "cRedit".
constexpr const char* kKindLetters =
    " 10,7,3,C,8,3,D,11,8,P,9,3,W,10,3,U,7,18,R,8,17,I,9,17,S,10,17,B,11,17,O";

// A horizontal line of the box: its corner and joint characters with runs
// of 23, 34 and 19 double bars between them.
std::string BoxRule(std::string_view left, std::string_view joint1, std::string_view joint2,
                    std::string_view right) {
  const std::string bar = "═"_cp;
  return platform::ToCp437(left) + ui::Repeat(bar, 23) + platform::ToCp437(joint1) + ui::Repeat(bar, 34) +
         platform::ToCp437(joint2) + ui::Repeat(bar, 19) + platform::ToCp437(right);
}

// Row `row` (3..13) of the entry box, 80 characters (row 11 leaves its
// right part to the balance).
std::string BoxRow(int row) {
  switch (row) {
    case 3: return BoxRule("╠", "╦", "╤", "╣");
    case 4:
      return "║"_cp + ui::Space(23) + "║"_cp + ui::Space(34) + "│"_cp + ui::Space(19) + "║"_cp;
    case 5:
      return "║ Entry Type:           ║ Check Number:                    │ Duplicate?      N ║"_cp;
    case 6:
      // The divider stays in column 60 only while DateStyle is 10 characters wide: 9 + 10 + 15
      // fills the 34 columns between the borders.
      return "║"_cp + ui::Space(23) + "║ Date:   "_cp + G.Config.DateStyle + ui::Space(15) +
             "│ Enter Memo?     N ║"_cp;
    case 7: return "║ Check         cRedit  ║ To:"_cp + ui::Space(29) + " │ Split Entry?    N ║"_cp;
    case 8:
      return "║ Deposit       Interest║ Amount:             "_cp + G.Config.CurrencySymbol +
             ui::Space(12) + "│ Write Check?    N ║"_cp;
    case 9:
      return "║ Withdrawal    Skip    ║ Tax Deduction? (Y/N)           N │    ─── ■ ───      ║"_cp;
    case 10:
      return "║ Unpaid Bill   Budget  ║ Purchase Group:"_cp + ui::Space(18) +
             "│ Account Balance:  ║"_cp;
    case 11:
      return "║ cash Purchase Open    ║ "_cp + "SubAccounts:" + ui::Space(21) + "│"_cp +
             ui::Space(20);
    case 12: return BoxRule("╚", "╩", "╧", "╝");
    // Row 13 lies below the box, so drawing it just clears the line.
    default: return ui::Space(80);
  }
}

}  // namespace

void AppendEntry(const store::EntryRecord& record) { ui::AbandonUnless(store::WriteEntry(record)); }

void DrawEntryBoxRows(int first, int last, int firstCol, int lastCol) {
  for (int row = first; row <= last; ++row) {
    std::string text = BoxRow(row);
    // CP437 text has one byte per column, so string positions equal screen columns: 26 to 59 takes
    // 34 characters.
    ui::PrintAt(ui::Mid(text, firstCol, lastCol - firstCol + 1), row, firstCol, ui::kNormalColours);
  }
  // The rows just printed may have covered some kind letters, so the whole set is put back.
  forms::ShowFormLabels(kKindLetters);
}

void ShowRemarkLabel(char kind) {
  // All three labels are five characters, so a shorter one leaves no rest of the last.
  const char* label = kind == store::kDeposit ? "From:" : kind == store::kCheck ? "To:  " : "Note:";
  ui::PrintAt(label, 7, 27, ui::kNormalColours);
}

}  // namespace checking
