#include "checking/splitmemo.h"

#include <string>

#include "checking/entrybox.h"
#include "checking/fieldchecks.h"
#include "forms/checks.h"
#include "platform/cp437.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/kinds.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace checking {
namespace {

using state::FieldText;
using state::G;

// The fields of a split line.
enum SplitField {
  kRemarkField = 1,
  kAmountField,
  kTaxField,
  kGroupField,
  kDuplicateField,
  kMoreLinesField,
};
const char* const kSplitLayout = " 6,7,34,58,8,49,58,9,58,58,10,56,58,5,78,78,7,78,78";

// The memo: one field of a line.
const char* const kMemoLayout = " 1,12,12,76";

// Shows a fresh line (unless the last one is to be kept), the split marks
// and the subtotal so far.
void ShowSplitLine() {
  const auto& entry = G.Entry;
  if (entry.DuplicateFlag != 'Y') {
    DrawEntryBoxRows(7, 10, 26, 59);
    ShowRemarkLabel(G.SavedRecord.Kind);
  }
  ui::PrintAt("Y", 7, 78, ui::kMessageColours);
  ui::PrintAt("Duplicate?      " + std::string(1, entry.DuplicateFlag), 5, 62, ui::kNormalColours);
  ui::PrintAt(ui::UsingLine("Split Subtotal:      !#######.##",
                            {G.Config.CurrencySymbol, entry.SplitSubtotal}),
              11, 27, ui::kNormalColours);
  G.Entry.SubtotalShown = true;
}

// The fields of a split line into the current record; 0 when they passed,
// else the field the user was sent back to.
int CheckSplitLine(int mainSplitField) {
  G.Record.SetRemark(FieldText(kRemarkField));
  if (int resume = AmountField(G.Record, kAmountField, mainSplitField)) return resume;
  TaxFlagField(G.Record, kTaxField);
  return forms::GroupField(G.Record, kGroupField, 'C');
}

// The main record again, carrying the sum of its lines; it is written after
// them.
void FinishMainRecord() {
  G.Record = G.SavedRecord;
  G.Record.Amount = G.Entry.SplitSubtotal;
  G.Record.SeqNo = G.EntryFile.NextRecord;
  G.Record.LinkMark = G.Record.LinkMark == 'M' ? 'B' : 'S';
}

}  // namespace

bool EnterSplitLines(int mainSplitField) {
  auto& entry = G.Entry;
  for (;;) {
    ShowSplitLine();
    G.Record.LinkMark = entry.LastKind;
    G.Record.Kind = store::kSplitLine;
    ui::RunForm(kSplitLayout);
    bool left = FieldText(1) == ui::kEscResult;
    while (!left && CheckSplitLine(mainSplitField) != 0) left = FieldText(1) == ui::kEscResult;

    if (left && entry.SplitSubtotal != 0) break;
    if (left) {
      // Nothing to divide: the main record is kept with amount 0, and nothing
      // is posted or copied.
      G.Record = G.SavedRecord;
      G.Record.SeqNo = G.EntryFile.NextRecord;
      AppendEntry(G.Record);
      return false;
    }
    G.Record.SeqNo = G.EntryFile.NextRecord;
    AppendEntry(G.Record);
    entry.DuplicateFlag = ui::AnsweredYes(kDuplicateField) ? 'Y' : 'N';
    entry.SplitSubtotal += G.Record.Amount;
    if (!ui::AnsweredYes(kMoreLinesField)) break;
  }
  FinishMainRecord();
  return true;
}

void EnterMemo() {
  auto& entry = G.Entry;
  if (entry.MemoPending == 'Y') {
    if (entry.MemoBoxWanted) DrawMemoBox();
    G.SavedRecord = G.Record;
    ui::RunForm(kMemoLayout);
    std::string text = FieldText(1);
    // A memo that cannot be written is lost, but the entry it belongs to is
    // in the file and goes on to be posted: readers take a main record
    // without memo records as one without a memo.
    if (text != ui::kEscResult && !ui::Trim(text).empty())
      store::WriteMemo(G.EntryFile.NextRecord, G.Record, text);
    G.Record = G.SavedRecord;
  }
  entry.MemoPending = 'N';
}

void DrawMemoBox() {
  ui::PrintAt("║ Memo:   ["_cp + ui::Space(store::kMemoLength) + "]  ║"_cp, 12, 1, ui::kNormalColours);
  ui::PrintAt("╚"_cp + ui::Repeat("═"_cp, 78) + "╝"_cp, 13, 1, ui::kNormalColours);
  G.Entry.MemoBoxWanted = false;
}

}  // namespace checking
