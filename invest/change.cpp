#include "invest/change.h"

#include <cstdint>
#include <string>

#include "checking/search.h"
#include "forms/checks.h"
#include "forms/fields.h"
#include "invest/kinds.h"
#include "platform/cp437.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/kinds.h"
#include "store/records.h"
#include "ui/basic.h"
#include "ui/datecheck.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace invest {
namespace {

using state::FieldText;
using state::G;

constexpr int kSearchSlot = 2;  // the search form while a record is on show
constexpr int kStyleWidth = 10;  // the date style text the date columns are laid out for
constexpr const char* kNotSaved = "RECORD NOT SAVED";
constexpr const char* kNotOpened = "FILE NOT OPENED";

// ---- the search form -----------------------------------------------------------

enum SearchField {
  kSearchKindField = 1,
  kSearchRecordField,
  kSearchMonthField,  // the date parts in screen order
  kSearchValueField = kSearchMonthField + 3,
  kSearchSharesField,
  kSearchAccountField,
  kSearchRemarkField,
};
const char* const kSearchLayout =
    " 9,11,27,27,15,54,58,16,54,55,16,57,58,16,60,61,17,54,63,18,54,64,"
    "19,54,56,20,54,78";

const char* const kSearchLabels[] = {
    "Purchase (deposit)  │  fEe (from ac't)",
    "Sale  (withdrawal)  │  Fee (paid)",
    "Interest (reinvst)  │  iNterest (paid)",
    "Dividend (reinvst)  │  diVidend (paid)",
    "Change value        │",
    "",
    "  Choose record type",
    "",
    "Specify Record No. or as much else as possible.",
    "",
    "Record Number:",
    "Date: ",
    "Amount of Money:",
    "Number of Shares:",
    "Account Number:",
    "For:",
};
constexpr const char* kSearchLetters =
    " 9,5,27,P,6,27,S,7,27,I,8,27,D,9,27,C,5,51,E,6,50,F,7,51,N,8,52,V";

// The date style text as wide as the date columns of these screens expect,
// so that the date shows under its fields whatever the style's length.
std::string StyleText() { return ui::LSet(G.Config.DateStyle, kStyleWidth); }

void DrawSearchScreen() {
  ui::DrawMainFrame(0);
  int row = 5;
  for (const char* label : kSearchLabels)
    ui::PrintAt(platform::ToCp437(label), row++, 27, ui::kNormalColours);
  ui::PrintAt(StyleText() + ui::Space(13) + "/  /", 16, 33, ui::kNormalColours);
  forms::ShowFormLabels(kSearchLetters);
}

// The message for a search form whose kind and numbers are not right, ""
// when they are.
std::string SearchFormRefusal(int& field) {
  std::string kind = ui::FieldAnswer(kSearchKindField);
  double number = 0;
  field = kSearchKindField;
  if (kind.size() != 1 || !store::IsTypedInvestmentKind(kind[0])) return "WRONG TYPE";
  field = kSearchValueField;
  if (!ui::FieldAmount(field, number)) return "BAD " + G.Config.CurrencySymbol;
  field = kSearchSharesField;
  if (!ui::FieldAmount(field, number)) return "BAD SHARES";
  return "";
}

// Edits the search form (showing `prompt` first) until a kind to look for
// and numbers that are numbers are typed. False for Esc.
bool ReadSearchForm(const std::string& prompt) {
  G.HelpTopics = "37";
  ui::PrintAt("Use Record Number = B███"_cp, 22, 27, ui::kNormalColours);
  ui::PrintAt("for backward searches.", 23, 27, ui::kNormalColours);
  ui::LoadFieldLayoutLine(kSearchLayout);
  int field = kSearchKindField;
  ui::EditForm(std::string(prompt), field);
  for (;;) {
    if (FieldText(kSearchKindField) == ui::kEscResult) return false;
    const std::string refusal = SearchFormRefusal(field);
    if (refusal.empty()) return true;
    ui::EditForm(std::string(refusal), field);
  }
}

checking::SearchCriteria ReadCriteria() {
  checking::SearchCriteria wanted;
  wanted.Kind = ui::FieldAnswer(kSearchKindField)[0];
  wanted.Day = checking::SearchDate(kSearchMonthField);
  ui::FieldAmount(kSearchValueField, wanted.Amount);  // ReadSearchForm made sure they are numbers
  ui::FieldAmount(kSearchSharesField, wanted.Shares);
  wanted.GroupNo = ui::CInt(ui::Val(FieldText(kSearchAccountField)));
  wanted.Remark = ui::Upper(ui::RTrim(FieldText(kSearchRemarkField)));
  return wanted;
}

// ---- finding records --------------------------------------------------------------

// How the record on show was found, and so where PgUp and PgDn go: by
// number they step one record, in a search they look for the next match.
struct Browse {
  bool searching = false;
  int step = 1;  // the direction of the search
  checking::SearchCriteria wanted;
};

bool InFile(int32_t record) {
  return record >= checking::kFirstDataRecord && record <= G.EntryFile.NextRecord - 1;
}

// The record the search form asks for: the one of the number typed, or the
// first match of a search (the number blank, 0 or starting with "B"); 0 for
// none.
int32_t FindFirst(Browse& browse) {
  int32_t wanted = ui::CInt(ui::Val(FieldText(kSearchRecordField)) + 2);
  if (InFile(wanted)) return wanted;
  if (wanted != checking::kFirstDataRecord - 1) return 0;
  browse.searching = true;
  browse.step = checking::BackwardSearch(FieldText(kSearchRecordField)) ? -1 : 1;
  browse.wanted = ReadCriteria();
  int32_t from = browse.step > 0 ? checking::kFirstDataRecord : G.EntryFile.NextRecord - 1;
  return checking::SearchFrom(from, browse.step, browse.wanted);
}

// Where PgDn (`down`) or PgUp goes from record `at`: in a search PgDn looks
// on in the search's own direction and PgUp the other way; otherwise the
// neighbouring record. 0 for none.
int32_t NextPosition(const Browse& browse, int32_t at, bool down) {
  if (!browse.searching) {
    int32_t next = at + (down ? 1 : -1);
    return InFile(next) ? next : 0;
  }
  int step = down ? browse.step : -browse.step;
  return checking::SearchFrom(at + step, step, browse.wanted);
}

// ---- the record on show --------------------------------------------------------------

enum ChangeField {
  kDeleteField = 1,
  kKindField,
  kMonthField,  // the date parts in screen order
  kDayField,
  kYearField,
  kRemarkField,
  kValueField,
  kSharesField,
  kAccountField,
};
const char* const kChangeLayout =
    " 9,5,36,36,6,36,36,7,29,30,7,32,33,7,35,36,8,12,36,6,70,79,7,69,79,"
    "8,77,79";

// The record on show as it was read, and the texts of its numbers as shown:
// a number field whose text is left as it was keeps the exact stored value.
struct OnShow {
  int32_t at = 0;
  store::EntryRecord stored;
  std::string value;
  std::string shares;
};

// Shows record `at`; the frame and the account list only when it was not
// reached by paging. False when it cannot be read.
bool ShowRecord(int32_t at, bool paging, OnShow& shown) {
  const std::optional<store::EntryRecord> read = store::ReadEntry(at);
  if (!read) return false;
  G.Record = *read;
  const store::EntryRecord& r = G.Record;
  shown = {at, r, ui::Using("#######.##", r.Amount), ui::Using("#######.###", r.SeqNo)};
  if (!paging) ui::DrawMainFrame(0);

  ui::PrintAt("DELETE THIS RECORD?              N", 5, 3, ui::kMessageColours);
  ui::PrintAt(ui::Space(8), 5, 37, ui::kMessageColours);
  ui::PrintAt("Record Number:" + ui::Space(16) + ui::Using("#####", at - 2), 5, 45,
              ui::kNormalColours);
  ui::PrintAt(ui::UsingLine("  Record Type:" + ui::Space(21) + "!        Value (per Share):      !",
                            {std::string(1, r.Kind), G.Config.CurrencySymbol}) +
                  shown.value,
              6, 1, ui::kNormalColours);
  if (r.Kind == store::kDeleted) ui::PrintAt("Deleted", 6, 22, ui::kMessageColours);
  ui::PrintAt(ui::UsingLine("  Date: &          &        Number of Shares:       ",
                            {StyleText(), ui::NumericDate(r.Month, r.Day, r.Year)}) +
                  shown.shares,
              7, 1, ui::kNormalColours);
  ui::PrintAt(ui::UsingLine("  For:     \\                        \\       Investment Account:"
                            "             ###",
                            {r.Remark, r.GroupNo}),
              8, 1, ui::kNormalColours);
  ui::PrintAt("Press PgUp/PgDn to continue", 25, 4, ui::kNormalColours);
  if (!paging) ShowInvestmentAccounts(12);
  return true;
}


constexpr int kAbandoned = -1;

// Turns the finished form into the record buffer, over the stored record.
// Returns 0 when every field passed, kAbandoned for the kind Z, else the
// field the user was sent back to (the form has then been finished again,
// or left with Esc).
int CheckChangedFields(const OnShow& shown) {
  auto& r = G.Record;
  r = shown.stored;
  std::string kindText = ui::FieldAnswer(kKindField);
  char kind = kindText.empty() ? ' ' : kindText[0];
  if (kind == store::kDeleted) return kAbandoned;
  if (!store::IsTypedInvestmentKind(kind)) {
    forms::Refuse("USE F1 FOR HELP", kDeleteField);
    return kKindField;
  }
  r.Kind = kind;
  int result = G.Layout.CurrentField;
  ui::CheckDate(result, kMonthField, kDayField, kYearField);
  if (result != 0) return result;
  if (!ui::FieldAmount(kValueField, r.Amount, shown.value, shown.stored.Amount) || r.Amount < 0)
    return forms::Refuse("BAD " + G.Config.CurrencySymbol, kValueField);
  if (int resume = SharesField(kind, kSharesField, shown.shares, shown.stored.SeqNo)) return resume;
  if (int resume = forms::GroupField(G.Record, kAccountField, 'I')) return resume;
  r.SetRemark(FieldText(kRemarkField));
  return 0;
}

// Where the user went from the record on show.
enum class Leave { SearchForm, PageUp, PageDown };

// Writes the record buffer back in place of the record on show. A write
// that failed may have landed in part, so the record as it was is written
// over it again; the user is told on the form, which is then finished
// again.
bool WriteBack(const OnShow& shown) {
  if (store::RewriteEntry(shown.at, G.Record)) return true;
  const store::EntryRecord changed = G.Record;
  G.Record = shown.stored;
  store::RewriteEntry(shown.at, G.Record);
  G.Record = changed;
  forms::Refuse(kNotSaved, kDeleteField);
  return false;
}

// Reads the fields from the screen after a key that left the form without
// finishing it (Home), so that they are checked as they stand.
void TakeFieldsFromScreen() {
  for (int field = 1; field <= G.Layout.FieldCount; ++field)
    FieldText(field) = ui::ReadFieldFromScreen(field);
}

// The edit form of the record on show, until the user leaves it: with Esc,
// a page key, a deletion or a saved change.
Leave EditRecord(const OnShow& shown) {
  G.HelpTopics = "38";
  ui::LoadFieldLayoutLine(kChangeLayout);
  int field = kDeleteField;
  ui::EditForm("$", field);
  for (;;) {
    const std::string result = FieldText(kDeleteField);
    if (result == ui::kEscResult) return Leave::SearchForm;
    if (result == ui::kPgDnResult) return Leave::PageDown;
    if (result == ui::kPgUpResult) return Leave::PageUp;
    if (result == ui::kHomeResult) TakeFieldsFromScreen();

    if (ui::FieldAnswer(kDeleteField) == "Y") {
      G.Record = shown.stored;
      G.Record.Kind = store::kDeleted;
      if (WriteBack(shown)) return Leave::SearchForm;
      continue;
    }
    int resume = CheckChangedFields(shown);
    if (resume == kAbandoned) return Leave::SearchForm;
    if (resume == 0 && WriteBack(shown)) return Leave::SearchForm;
  }
}

// One look at the records from a finished search form: the record asked
// for, then wherever PgUp and PgDn lead, until the user goes back to the
// search form or no record is found.
void BrowseRecords() {
  Browse browse;
  OnShow shown;
  int32_t at = FindFirst(browse);
  bool paging = false;
  for (;;) {
    if (at == 0 || !ShowRecord(at, paging, shown)) {
      checking::ShowRecordNotFound();
      return;
    }
    Leave leave = EditRecord(shown);
    if (leave == Leave::SearchForm) return;
    at = NextPosition(browse, at, leave == Leave::PageDown);
    paging = true;
  }
}

bool OpenInvestmentFile() {
  return store::OpenEntryFile(store::kInvestmentFileCode, G.ActiveSubAccount);
}

}  // namespace

void ChangeInvestmentData() {
  state::NameListScope investmentNames(state::kInvestAccountNames);  // F6 and F8 serve its data
  G.Banner = "INVESTMENT ACCOUNT CHANGE PROGRAM";
  DrawSearchScreen();
  std::string prompt = ui::Space(ui::kStatusAreaWidth);
  while (ReadSearchForm(prompt)) {
    prompt = ui::Space(ui::kStatusAreaWidth);
    // Opened for each search, so that no other file's record count is
    // ever taken for this one's.
    if (!OpenInvestmentFile()) {
      prompt = kNotOpened;
      continue;
    }
    ui::SaveScreen(kSearchSlot);
    BrowseRecords();
    ui::RestoreScreen(kSearchSlot);
  }
}

}  // namespace invest
