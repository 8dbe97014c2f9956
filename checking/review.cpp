#include "checking/review.h"

#include <cstdint>
#include <string>

#include "forms/kindnames.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/kinds.h"
#include "store/records.h"
#include "ui/basic.h"
#include "ui/dates.h"
#include "ui/windows.h"

namespace checking {
namespace {

using state::G;

constexpr const char* kCheckingHeader =
    "Rec #   Date    Check  Gp Sub        Remark (To:)            Amount  Tx Prnt";
constexpr const char* kInvestmentHeader =
    "Rec # Type      Date   Act        Remark (For:)           Amount      Shares";
// The lines after their record number (and, for checking, the date).
constexpr const char* kCheckingMask = "\\    \\ ### ### \\                        \\ #######.##  !   !";
// The first field is seven characters wide to suit the investment kind names; the checking mask
// has six.
constexpr const char* kInvestmentMask = "\\     \\ & ### \\                        \\ #######.## #######.###";
// A slot of its own: the out-of-order warning saves its screen in slot 2.
constexpr int kScreenSlot = 4;
constexpr int kFirstListRow = 13;
constexpr int kLastListRow = 22;

bool ListingInvestments() { return G.NameListKind == state::kInvestAccountNames; }

std::string DateOf(const store::EntryRecord& r) { return ui::NumericDate(r.Month, r.Day, r.Year); }

// The list line of the record in the record buffer, file record `record`.
std::string ListLine(int32_t record) {
  const auto& r = G.Record;
  std::string number = ui::Using("#####", record - 2) + " ";
  if (ListingInvestments())
    return number + ui::UsingLine(kInvestmentMask, {forms::TypeName(true), DateOf(r), r.GroupNo,
                                                    r.Remark, r.Amount, r.SeqNo});
  return number + DateOf(r) + " " +
         ui::UsingLine(kCheckingMask,
                       {forms::TypeName(false), r.GroupNo, r.SubAcct, r.Remark, r.Amount,
                        std::string(1, r.TaxFlag), std::string(1, r.WriteCheck)});
}

// The transaction file of the entry in progress, opened again after the
// list.
int FileInUse() {
  if (ListingInvestments()) return store::kInvestmentFileCode;
  return G.Entry.FileCode != 0 ? G.Entry.FileCode : G.ActiveAccount;
}

}  // namespace

void ReviewEntries() {
  ui::SaveScreen(kScreenSlot);
  // The list borrows channel 2 and the record buffer from the entry in
  // progress, and gives them back as they were.
  const int fileCode = FileInUse();
  const state::EntryFileState file = G.EntryFile;
  const store::EntryRecord entry = G.Record;
  const store::SubAccountState subState = G.SubState;
  ui::DrawWindow(11, 23, 3, 80, ui::kNormalColours);
  ui::PrintAt(ListingInvestments() ? kInvestmentHeader : kCheckingHeader, 12, 4,
              ui::kNormalColours);

  store::OpenEntryFile(ListingInvestments() ? store::kInvestmentFileCode : G.ActiveAccount,
                       G.ActiveSubAccount);
  int row = kFirstListRow;
  for (int32_t record = G.EntryFile.NextRecord - 1; record > 2 && row <= kLastListRow; --record) {
    const std::optional<store::EntryRecord> read = store::ReadEntry(record);
    if (!read) break;
    G.Record = *read;
    if (G.Record.Kind == store::kDeleted || G.Record.Kind == store::kMemo) continue;
    ui::PrintAt(ListLine(record), row++, 4, ui::kNormalColours);
  }

  ui::PauseMessage("Press Something", 25);
  ui::RestoreScreen(kScreenSlot);
  store::OpenEntryFile(fileCode, G.ActiveSubAccount);
  G.EntryFile = file;
  G.Record = entry;
  G.SubState = subState;
}

}  // namespace checking
