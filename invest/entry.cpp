#include "invest/entry.h"

#include <cstdint>
#include <string>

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

constexpr const char* kKindLetters =
    " 9,7,3,P,8,3,S,9,3,I,10,3,D,6,24,C,7,24,F,8,25,E,9,25,N,10,26,V";
constexpr int kScratchRecord = 2;  // holds the trade while its automatic record is written
constexpr const char* kAutoRemark = "Auto. share value reset";
constexpr const char* kNotSaved = "RECORD NOT SAVED";
constexpr int kSharesColumn = 67;
constexpr int kSharesWidth = 11;
const std::string kAllShares = "All shares";

// The fields of the entry form. The kinds without shares have no shares
// field: their later fields come one place earlier.
enum EntryField {
  kMonthField = 1,  // the date parts in screen order
  kDayField,
  kYearField,
  kMemoField,
  kValueField,
  kSharesField,
  kAccountField,
  kDuplicateField,
};

int FieldOf(EntryField field, char kind) {
  return field > kSharesField && !store::HasShares(kind) ? field - 1 : field;
}

// The layouts: the kind letter; the form of the kinds without shares (date,
// memo, value, account, duplicate) and with shares (their number before
// the account).
const char* const kKindLayout = " 1,5,17,17";
const char* const kNoSharesLayout = " 7,5,70,71,5,73,74,5,76,77,6,53,77,7,68,77,9,75,77,10,77,77";
const char* const kSharesLayout =
    " 8,5,70,71,5,73,74,5,76,77,6,53,77,7,68,77,8,67,77,9,75,77,10,77,77";

const char* LayoutOf(char kind) { return store::HasShares(kind) ? kSharesLayout : kNoSharesLayout; }

const std::string kBlankPrompt = ui::Space(ui::kStatusAreaWidth);

// How one entry ended.
enum class EntryEnd { Menu, Fresh, Duplicate };

// ---- the entry box -------------------------------------------------------------

std::string Bars(int count) { return ui::Repeat("═"_cp, count); }

void DrawEntryBox() {
  const std::string side = "║"_cp;
  const int top = 3;
  const std::string rows[] = {
      "╠"_cp + Bars(38) + "╦"_cp + Bars(38) + "═╣"_cp,
      side + ui::Space(38) + side + ui::Space(38) + " ║"_cp,
      "║ Entry Type:"_cp + ui::Space(26) + "║     Date:  "_cp + G.Config.DateStyle + ui::Space(17) +
          side,
      side + ui::Space(20) + "│ Change value    ║     Memo:"_cp + ui::Space(29) + side,
      "║ Purchase (deposit) │ Fee (paid)      ║     Value per Share:    "_cp +
          G.Config.CurrencySymbol + ui::Space(13) + side,
      "║ Sale  (withdrawal) │ fEe (from acct) ║     Number of Shares:    0"_cp + ui::Space(12) +
          side,
      "║ Interest (reinvst) │ iNterest (paid) ║     For Account Number:"_cp + ui::Space(15) + side,
      "║ Dividend (reinvst) │ diVidend (paid) ║     Duplicate? (Y or N)"_cp + ui::Space(12) +
          "N  ║"_cp,
      "╚"_cp + Bars(38) + "╩"_cp + Bars(38) + "═╝"_cp,
  };
  int row = top;
  for (const std::string& text : rows) ui::PrintAt(text, row++, 1, ui::kNormalColours);
  forms::ShowFormLabels(kKindLetters);
  ui::PrintAt(ui::EntryDateText(), 5, 70, ui::kNormalColours);
}

// The number the next record gets, after the banner; blank while the file
// could not be opened, so that no other file's count is shown.
void ShowRecordNumber(bool fileOpen) {
  ui::PrintAt(fileOpen ? ui::Using("#####", G.EntryFile.NextRecord - 2) : ui::Space(5), 2, 56,
              ui::kNormalColours);
}

bool OpenInvestmentFile() { return store::OpenEntryFile(store::kInvestmentFileCode, G.ActiveSubAccount); }

// Reads the kind letter, showing `prompt` first, until one of the nine is
// typed. Returns '\0' for Esc.
char ReadKind(std::string prompt, bool fileOpen) {
  for (;;) {
    ShowRecordNumber(fileOpen);
    ui::LoadFieldLayoutLine(kKindLayout);
    int field = 1;
    ui::EditForm(prompt, field);
    if (FieldText(1) == ui::kEscResult) return '\0';
    char kind = ui::Upper(FieldText(1)).at(0);
    if (store::IsTypedInvestmentKind(kind)) return kind;
    prompt = "BAD CHOICE";
  }
}

// Loads the form of `kind` and puts the shares field right for it: a change
// of value concerns all shares; a kind with shares that follows one on a
// duplicate form starts from 0 again, since "All shares" would read as no
// shares at all.
void PrepareForm(char kind) {
  ui::LoadFieldLayoutLine(LayoutOf(kind));
  if (kind == store::kChangeOfValue)
    ui::PrintAt(ui::LSet(kAllShares, kSharesWidth), 8, kSharesColumn, ui::kNormalColours);
  else if (store::HasShares(kind) && ui::Trim(ui::ReadFieldFromScreen(kSharesField)) == kAllShares)
    ui::PrintAt(ui::LSet("0", kSharesWidth), 8, kSharesColumn, ui::kNormalColours);
}

// ---- checking and writing ---------------------------------------------------------

// Turns the finished form into the record buffer. Returns 0 when every
// field passed, else the field the user was sent back to (the form has then
// been finished again, or left with Esc).
int CheckEntryFields(char kind) {
  auto& r = G.Record;
  r = store::EntryRecord{};
  r.Kind = kind;
  int result = G.Layout.CurrentField;
  ui::CheckDate(result, kMonthField, kDayField, kYearField);
  if (result != 0) return result;
  ui::KeepEntryDate();
  r.SetRemark(FieldText(kMemoField));
  if (!ui::FieldAmount(kValueField, r.Amount) || r.Amount <= 0)
    return forms::Refuse("BAD AMOUNT", kValueField);
  if (int resume = SharesField(kind, kSharesField)) return resume;
  return forms::GroupField(G.Record, FieldOf(kAccountField, kind), 'I');
}

// A trade whose own record could not follow its automatic record takes the
// automatic record back: it is marked deleted where it lies.
void WithdrawAutomaticRecord(int32_t at) {
  G.Record.Kind = store::kDeleted;
  store::RewriteEntry(at, G.Record);
}

enum class Saved { Yes, NotOpened, NotWritten };

// Appends the entry in the record buffer, after its automatic change of
// value when it trades shares. When the file could not be opened or
// written, nothing of the entry stays in the file.
Saved SaveEntry() {
  if (!OpenInvestmentFile()) return Saved::NotOpened;  // NextRecord is the file's own from here on
  const store::EntryRecord entry = G.Record;
  bool tradesShares = store::TradesShares(entry.Kind) && entry.SeqNo != 0;
  if (!tradesShares) return store::WriteEntry(G.Record) ? Saved::Yes : Saved::NotWritten;

  if (!store::RewriteEntry(kScratchRecord, G.Record)) return Saved::NotWritten;
  G.Record.Kind = store::kChangeOfValue;
  G.Record.SeqNo = 1;
  G.Record.SetRemark(kAutoRemark);
  const int32_t autoAt = G.EntryFile.NextRecord;
  if (!store::WriteEntry(G.Record)) return Saved::NotWritten;
  G.Record = entry;
  if (store::WriteEntry(G.Record)) return Saved::Yes;
  WithdrawAutomaticRecord(autoAt);
  G.Record = entry;
  return Saved::NotWritten;
}

// ---- one entry ------------------------------------------------------------------

EntryEnd RunOneEntry(bool fileOpen) {
  std::string prompt = kBlankPrompt;
  for (;;) {
    char kind = ReadKind(prompt, fileOpen);
    if (kind == '\0') return EntryEnd::Menu;
    prompt = kBlankPrompt;
    PrepareForm(kind);
    ui::RunForm(LayoutOf(kind));
    if (FieldText(1) == ui::kEscResult) continue;
    int resume = CheckEntryFields(kind);
    while (resume != 0 && FieldText(1) != ui::kEscResult) resume = CheckEntryFields(kind);
    if (resume != 0) continue;  // Esc while correcting: the entry is dropped

    std::string duplicate = ui::FieldAnswer(FieldOf(kDuplicateField, kind));
    const Saved saved = SaveEntry();
    // A file that opened but took no write still tells the next record's number.
    fileOpen = saved != Saved::NotOpened;
    if (saved != Saved::Yes) {
      prompt = kNotSaved;
      continue;
    }
    return duplicate == "Y" ? EntryEnd::Duplicate : EntryEnd::Fresh;
  }
}

}  // namespace

void AddInvestmentData() {
  state::NameListScope investmentNames(state::kInvestAccountNames);  // F6 and F8 serve its data
  G.Banner = "INVESTMENT DATA ADD, RECORD:";
  G.HelpTopics = "3536";
  ui::DrawMainFrame(0);
  ShowInvestmentAccounts(13);
  bool fileOpen = OpenInvestmentFile();
  EntryEnd end = EntryEnd::Fresh;
  while (end != EntryEnd::Menu) {
    if (end == EntryEnd::Fresh) DrawEntryBox();
    end = RunOneEntry(fileOpen);
    fileOpen = true;  // an entry that ended was written, so the file is open
  }
}

}  // namespace invest
