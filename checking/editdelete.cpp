#include "checking/editdelete.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "checking/editchange.h"
#include "checking/fieldchecks.h"
#include "checking/search.h"
#include "forms/checks.h"
#include "forms/fields.h"
#include "forms/picklist.h"
#include "platform/cp437.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/kinds.h"
#include "store/namefiles.h"
#include "store/records.h"
#include "ui/basic.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace checking {
namespace {

using state::FieldText;
using state::G;

constexpr int kSelectionSlot = 2;

// Selection form fields.
constexpr int kKindField = 1, kRecordField = 2, kFirstSubField = 3, kLastSubField = 7,
              kCheckField = 8, kMonthField = 9, kAmountField = 12, kGroupField = 13,
              kRemarkField = 14;
// The selection form's layout: kind, record number, sub-accounts, check
// number, date, amount, group, remark.
const char* const kSelectionLayout =
    " 14,9,27,27,13,52,56,14,52,54,14,56,58,14,60,62,14,64,66,14,68,70,"
    "15,52,57,16,52,53,16,55,56,16,58,59,17,52,61,18,52,54,19,52,76";

// The record on show: most kinds, a bill (write-check and frequency
// fields), a split line.
const char* const kOtherRecordLayout =
    " 13,5,35,35,6,35,35,7,28,29,7,31,32,7,34,35,8,26,35,9,11,35,10,12,76,"
    "5,71,76,6,74,76,7,76,76,8,74,76,9,76,76";
const char* const kBillRecordLayout =
    " 13,5,35,35,6,35,35,7,28,29,7,31,32,7,34,35,8,26,35,9,11,35,10,12,76,"
    "5,76,76,6,74,76,7,76,76,8,74,76,9,76,76";
const char* const kSplitRecordLayout = " 5,5,35,35,8,26,35,9,11,35,7,76,76,8,74,76";

const char* const kSelectionLabels[] = {
    "Budget       Interest     Cash Purchase",
    "Check        cRedit       Unpaid bill",
    "Deposit      Split        Withdrawal",
    "                          Opening Balance",
    "   Choose record type",
    "",
    "Specify Record No. or as much else as possible:",
    "",
    "Record Number:",
    "SubAccounts:",
    "Check Number:",
    "Date:",
    "Amount of Money:",
    "Purchase Group:",
    "To:",
};
constexpr const char* kSelectionLetters =
    " 10,5,27,B,5,40,I,5,58,P,6,27,C,6,41,R,6,53,U,7,27,D,7,40,S,7,53,W,8,53,O";

std::string Answer(int field) { return ui::Upper(ui::Trim(FieldText(field))); }

// How a look at the records ended.
enum class BrowseEnd { Selection, Restart };

// Where the record on show came from and where paging goes.
struct Browse {
  int fileCode = 0;  // the file looked through (OpenEntryFile code)
  bool searchMode = false;
  bool paging = false;
  int step = 1;
  SearchCriteria wanted;
};

// ---- the selection form -------------------------------------------------------

void DrawSelectionForm() {
  G.Banner = "CHECKING EDIT/DELETE PROGRAM";
  G.HelpTopics = "10";
  ui::DrawMainFrame(0);
  // The sub-account names say how many sub-accounts there are; the groups
  // stay open for the group checks and the pick list.
  store::OpenNameFile(G.ActiveAccount + store::kAccounts);
  store::OpenNameFile(G.ActiveAccount);
  int row = 5;
  for (const char* label : kSelectionLabels) ui::PrintAt(label, row++, 27, ui::kNormalColours);
  forms::ShowFormLabels(kSelectionLetters);
  ui::PrintAt(G.Config.DateStyle + ui::Space(11) + "/  /", 16, 33, ui::kNormalColours);
  forms::ShowSubAccountList(G.SubAccountCode, 14, 51, -1);
  ui::PrintAt("Use Record Number = B███"_cp, 22, 27, ui::kNormalColours);
  ui::PrintAt("for backward searches.", 23, 27, ui::kNormalColours);
}

// Every kind of the checking and bills files but memos, which are found
// with their main records.
bool Searchable(char kind) {
  return store::FindRecordKind(kind) != nullptr && kind != store::kMemo;
}

// Runs the selection form until a kind to look for is typed. False for Esc.
bool ReadSelection() {
  ui::RunForm(kSelectionLayout);
  for (;;) {
    if (FieldText(kKindField) == ui::kEscResult) return false;
    std::string kind = Answer(kKindField);
    if (kind.size() == 1 && Searchable(kind[0])) return true;
    int field = kKindField;
    ui::EditForm("WRONG TYPE", field);
  }
}

// The search criteria of the selection form. False when the user left with
// Esc while correcting the sub-accounts or the amount.
bool ReadCriteria(SearchCriteria& wanted) {
  wanted = SearchCriteria{};
  wanted.Kind = Answer(kKindField)[0];
  std::string list;
  for (;;) {
    if (forms::SubAccountFields(kFirstSubField, kLastSubField, list) == 0) {
      if (ui::FieldAmount(kAmountField, wanted.Amount)) break;
      forms::Refuse("BAD AMOUNT", kAmountField);
    }
    if (FieldText(1) == ui::kEscResult) return false;
  }
  wanted.SubAccounts = list;
  wanted.CheckNo = static_cast<float>(ui::CInt(ui::Val(FieldText(kCheckField))));
  wanted.Day = SearchDate(kMonthField);
  wanted.GroupNo = ui::CInt(ui::Val(FieldText(kGroupField)));
  wanted.Remark = ui::Upper(ui::RTrim(FieldText(kRemarkField)));
  return true;
}

bool InFile(int32_t position) {
  return position >= kFirstDataRecord && position <= G.EntryFile.NextRecord - 1;
}

// ---- the record display -------------------------------------------------------

std::string Letter(char c) { return std::string(1, c); }

// Rows 5..10 of the record in G.Record, each a whole row, so that nothing
// of a box shown over them stays.
void ShowRecordRows(const RecordOnShow& shown) {
  const auto& r = G.Record;
  const bool bill = r.Kind == store::kUnpaidBill;
  std::string row5 = "    DELETE THIS ENTRY? " + ui::Space(11) + "N" + ui::Space(11);
  if (bill)
    row5 += "Write check (Y or N):        " + Letter(r.WriteCheck);
  else
    row5 += "Check Number:" + ui::Space(11) + ui::Using("######", r.CheckNo) + ui::Space(4);
  std::string row6 =
      "    Record Type:       " +
      std::string(shown.stored.Kind == store::kDeleted ? "Deleted    " : ui::Space(11)) +
      Letter(r.Kind) + ui::Space(11) + "SubAccount:    " + ui::Space(11) +
      ui::Using(" ###", r.SubAcct);
  std::string row7 = "    " + ui::UsingLine("Date:  &      ", {G.Config.DateStyle}) +
                     ui::NumericDate(r.Month, r.Day, r.Year) + ui::Space(11);
  row7 += r.Kind == store::kBudget ? "Monthly or Yearly:   " + ui::Space(8) + Letter(r.TaxFlag)
                                   : "Tax Deduction:" + ui::Space(11) + "    " + Letter(r.TaxFlag);
  std::string row8 =
      ui::UsingLine("    Amount of money:   ! #######.##", {G.Config.CurrencySymbol, r.Amount}) +
      ui::Space(11) + "Purchase Group:" + ui::Space(11) + ui::Using(" ###", r.GroupNo);
  std::string row9 = "    To:   " + r.Remark + ui::Space(11);
  row9 += bill ? "Frequency: DWBMQSYN or #   " + ui::Space(2) + Letter(r.ClearFlag)
               : "Reconciled on Statement:     " + Letter(r.ClearFlag);
  int row = 5;
  for (const std::string& text : {row5, row6, row7, row8, row9})
    ui::PrintAt(ui::LSet(text, 80), row++, 1, ui::kNormalColours);
}

void ShowMemo(const std::string& memo) {
  ui::PrintAt(ui::LSet("    Memo:  " + memo, 80), 10, 1, ui::kNormalColours);
}

// Shows record `position` and remembers what it was.
RecordOnShow ShowRecord(int32_t position, const Browse& browse) {
  RecordOnShow shown;
  shown.fileCode = browse.fileCode;
  shown.position = position;
  shown.stored = G.Record;
  if (!browse.paging) {
    G.Banner = ui::RTrim(G.AccountNames[static_cast<size_t>(G.ActiveAccount)]) + " Record:";
    G.HelpTopics = "1112";
    ui::DrawMainFrame(0);
  }
  ui::PrintAt(ui::Str(position - 2) + "  ", 2, 56, ui::kNormalColours);
  if (G.Record.Kind == store::kDeleted) BlankDeletedRecord();
  ShowRecordRows(shown);
  std::string memo = ui::Space(store::kMemoLength);
  if (shown.stored.Kind != store::kSplitLine) {
    const std::optional<store::EntryRecord> next = store::ReadEntry(position + 1);
    if (next) G.Record = *next;
    shown.memoExists = next && next->Kind == store::kMemo;
    if (shown.memoExists) memo = store::ReadMemo(position);
  }
  ShowMemo(memo);
  if (!browse.paging) forms::NamePickList(14, G.ActiveAccount);
  ui::PrintAt("Press PgDn/PgUp to continue", 25, 4, ui::kNormalColours);
  G.Record = shown.stored;
  if (G.Record.Kind == store::kDeleted) BlankDeletedRecord();
  shown.amountShown = G.Record.Amount;
  shown.amountText = ui::Using("#######.##", G.Record.Amount);
  G.Record = shown.stored;
  return shown;
}

const char* EditLayoutOf(char kind) {
  if (kind == store::kSplitLine) return kSplitRecordLayout;
  return kind == store::kUnpaidBill ? kBillRecordLayout : kOtherRecordLayout;
}

// ---- looking at records -------------------------------------------------------

// Moves a position that names a memo record to a record that is not one:
// in the direction of travel while paging, back to its main record when the
// number was typed. False when that leaves the file.
bool SkipMemoRecords(int32_t& position, const Browse& browse) {
  while (InFile(position)) {
    const std::optional<store::EntryRecord> read = store::ReadEntry(position);
    if (!read) return false;
    G.Record = *read;
    if (G.Record.Kind != store::kMemo) return true;
    position += browse.paging ? browse.step : -1;
  }
  return false;
}

// Shows records from `position` on, paging and searching, until the user
// goes back to the selection form or a deletion restarts the program.
BrowseEnd BrowseRecords(int32_t position, Browse& browse) {
  for (;;) {
    const std::optional<store::EntryRecord> read =
        InFile(position) ? store::ReadEntry(position) : std::nullopt;
    if (!read) {
      ShowRecordNotFound();
      return BrowseEnd::Selection;
    }
    G.Record = *read;
    if (G.Record.Kind == store::kMemo && browse.searchMode && !browse.paging) {
      ShowSearchMessage("Memo.  Won't Print");
      return BrowseEnd::Selection;
    }
    if (!SkipMemoRecords(position, browse)) {
      ShowRecordNotFound();
      return BrowseEnd::Selection;
    }
    RecordOnShow shown = ShowRecord(position, browse);
    ui::LoadFieldLayoutLine(EditLayoutOf(shown.stored.Kind));
    int field = 1;
    ui::EditForm("$", field);
    const std::string& result = FieldText(1);
    if (result == ui::kEscResult) return BrowseEnd::Selection;
    if (result == ui::kPgUpResult || result == ui::kPgDnResult) {
      browse.paging = true;
      browse.step = result == ui::kPgUpResult ? -1 : 1;
      position = browse.searchMode ? SearchFrom(position + browse.step, browse.step, browse.wanted)
                                   : position + browse.step;
      continue;
    }
    if (Answer(1) == "Y") {
      DeleteRecord(shown);
      return BrowseEnd::Restart;
    }
    ChangeRecord(shown);
    return BrowseEnd::Selection;
  }
}

// One pass of the selection form. False when the user leaves the program.
bool SelectAndBrowse(bool& restart) {
  if (!ReadSelection()) return false;
  int code = Answer(kKindField)[0] == store::kUnpaidBill ? -G.ActiveAccount : G.ActiveAccount;
  if (!store::OpenEntryFile(code, G.ActiveSubAccount)) {
    ui::TellFailurePassedOver();
    ui::AbandonUnless(false);
  }
  int32_t position = ui::CInt(ui::Val(FieldText(kRecordField))) + 2;
  ui::SaveScreen(kSelectionSlot);

  Browse browse;
  browse.fileCode = code;
  if (position == 2) {
    if (!ReadCriteria(browse.wanted)) return true;
    ui::SaveScreen(kSelectionSlot);  // the criteria as corrected
    browse.searchMode = true;
    browse.step = BackwardSearch(FieldText(kRecordField)) ? -1 : 1;
    position = SearchFrom(browse.step > 0 ? kFirstDataRecord : G.EntryFile.NextRecord - 1,
                          browse.step, browse.wanted);
  }
  restart = BrowseRecords(position, browse) == BrowseEnd::Restart;
  ui::RestoreScreen(kSelectionSlot);
  return true;
}

}  // namespace

void EditChecking() {
  bool restart = true;
  for (;;) {
    if (restart) DrawSelectionForm();
    restart = false;
    if (!SelectAndBrowse(restart)) return;
  }
}

}  // namespace checking
