// The block delete screen: cut-off date, preview, confirmation.
#include <string>
#include <vector>

#include "checking/blockdelete.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "ui/basic.h"
#include "ui/datecheck.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace checking {

using state::FieldText;
using state::G;

namespace {

// The values count from 1 because they are the form's field numbers, in the order of the layout
// below.
enum BlockDeleteField { kMonthField = 1, kDayField, kYearField };
// Three fields, each given as row, first column and last column. They lie over the date printed at
// row 8, column 46: month in 46-47, day in 49-50, year in 52-53, with the separators at 48 and 51
// left out.
const char* const kBlockDeleteLayout = " 3,8,46,47,8,49,50,8,52,53";
constexpr int kPreviewRow = 10;
// With the heading on row 10, rows 11 to 20 hold at most ten sub-accounts, clear of the question
// on row 22.
constexpr int kLastPreviewRow = 20;

void DrawBlockDeleteScreen(int account) {
  ui::DrawMainFrame(0);
  ui::PrintAt("BLOCK DELETE - " + G.AccountNames[static_cast<size_t>(account)], 5, 3,
              ui::kNormalColours);
  ui::PrintAt("Entries dated before the cut-off go to ARCHIVE/ in the data path.", 6, 3, ui::kNormalColours);
  ui::PrintAt("Delete entries dated before:", 8, 3, ui::kNormalColours);
  int16_t month = 0, day = 0, year = 0;
  ui::TodayDate(month, day, year, 0);
  ui::PrintAt(ui::NumericDate(month, day, year), 8, 46, ui::kNormalColours);
}

// The cut-off date into G.Record's date; false for Esc.
bool AskCutOff() {
  ui::LoadFieldLayoutLine(kBlockDeleteLayout);
  int field = kMonthField;
  for (;;) {
    ui::EditForm(std::string(23, ' '), field);
    // Esc is reported through field 1, so it is tested before that text is checked as a month.
    if (FieldText(1) == ui::kEscResult) return false;
    int result = 0;
    ui::CheckDate(result, kMonthField, kDayField, kYearField);
    if (result == 0) return true;
    // A nonzero result is the number of the field to correct, and the next pass starts there.
    field = result;
  }
}

void ShowPreview(const BlockDeletePlan& plan) {
  int row = kPreviewRow;
  ui::PrintAt("Sub-account   Entries going   Opening balance", row++, 3, ui::kNormalColours);
  for (int sub : plan.SubAccountsCarried()) {
    if (row > kLastPreviewRow) break;
    const auto s = static_cast<size_t>(sub);
    ui::PrintAt(ui::Using("    ###", sub) + ui::Using("          ######", plan.entriesGoing[s]) +
                    ui::Using("    ###,###,###.##", plan.openingBalance[s]),
                row++, 3, ui::kNormalColours);
  }
}

bool Confirmed() {
  ui::PrintAt("Archive and delete these entries? (Y/N)", 22, 3, ui::kNormalColours);
  ui::SetSingleField(22, 44, 44);
  int field = 1;
  ui::EditForm(std::string(23, ' '), field);
  // Esc counts as a refusal, like any answer other than yes.
  return FieldText(1) != ui::kEscResult && ui::AnsweredYes(1);
}

}  // namespace

void BlockDelete(int account) {
  G.HelpTopics = "34";
  DrawBlockDeleteScreen(account);
  const std::string refusal = BlockDeleteRefusal(account);
  if (!refusal.empty()) {
    ui::PauseMessage(refusal, 22);
    return;
  }
  if (!AskCutOff()) return;
  // G.Record is shared state; the copy keeps the cut-off whatever later calls put there.
  const store::EntryRecord cut = G.Record;
  std::vector<store::EntryRecord> records;
  std::vector<store::RecordBytes> reserved;
  store::CloseAllFiles();
  ui::AbandonUnless(ReadCheckingFile(account, records, reserved));
  const BlockDeletePlan plan = PlanBlockDelete(records, account, cut.Month, cut.Day, cut.Year);
  // Stopping here also means no opening-balance entries are written when nothing would go.
  if (plan.recordsGoing == 0) {
    ui::PauseMessage("No entries are dated before the cut-off.", 22);
    return;
  }
  ShowPreview(plan);
  if (!Confirmed()) return;
  // The plan marks records by index, so it must go with the same vector it was made from.
  const bool done = CarryOutBlockDelete(plan, records, reserved);
  // The result is acted on only after the active account's file is open again, so a failed archive
  // does not leave it closed.
  if (account == G.ActiveAccount) store::OpenEntryFile(account, G.ActiveSubAccount);
  ui::AbandonUnless(done);
  ui::PauseMessage("Entries archived in ARCHIVE/; balances carried forward.", 22);
}

}  // namespace checking
