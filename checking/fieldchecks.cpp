#include "checking/fieldchecks.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "state/runstate.h"
#include "platform/console.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace checking {
namespace {

using state::FieldText;
using state::G;

constexpr int kMaxCheckNo = 999999;
constexpr double kAmountLimit = 10000000;
constexpr int kLastPanelRow = 22;
constexpr int kPanelColumns[] = {5, 30, 55};
constexpr int kNextPage = 99;
constexpr int kSameListAgain = -99;
constexpr int kRequestColumn = 20;  // of the request to enter names first

bool FieldOneIsAll() { return ui::FieldAnswer(1) == "ALL"; }

// A check without a group is refused; interest and opening balances may
// have none. A split line counts as the kind of its main record.
bool MayHaveNoGroup() {
  char kind = G.Record.Kind == 'S' ? G.Record.LinkMark : G.Record.Kind;
  return kind == 'O' || kind == 'I';
}

std::string GroupMessage(char mode) {
  switch (mode) {
    case 'I':
      return "BAD ACC'T NO.";
    case 'R':
      return "ALL or 1 to" + ui::Str(store::NamesBefore(G.GroupNext));
    default:
      return "BAD GROUP NO.";
  }
}

// ---- name pick list ---------------------------------------------------------

int PickListNameCount() {
  int next = store::IsSubAccountNamesCode(G.PickListCode) ? G.SubNameNext : G.GroupNext;
  return std::clamp(store::NamesBefore(next), 0, store::kMaxNames);
}

// Name k of the list as loaded (blank when the load came up short).
std::string PickListName(int k) {
  auto index = static_cast<size_t>(store::NameRecord(k));
  return index < G.NameList.size() ? G.NameList[index] : std::string(store::kNameSize, ' ');
}

void ShowPickSlot(int k, int row, int col) {
  ui::PrintAt(ui::Space(24), row, col, ui::kNormalColours);
  ui::PrintAt(ui::Using("###", k) + " ", row, col, ui::kNormalColours);
  std::string name = PickListName(k);
  if (!name.empty() && name[0] == '^')
    ui::PrintAt(name.substr(1), row, col + 4, ui::kMessageColours);  // a deposit group
  else
    ui::PrintAt(name, row, col + 4, ui::kNormalColours);
}

// Shows the page starting at name PickListNext and moves it on to the next
// page, or back to the first after the last.
void ShowPickPage() {
  int top = G.PickListRow;
  int lines = kLastPanelRow - top + 1;
  int count = PickListNameCount();
  if (lines <= 0 || count == 0) return;
  int perPage = 3 * lines;
  int first = G.PickListNext >= 1 && G.PickListNext <= count ? G.PickListNext : 1;
  for (int slot = 0; slot < perPage; ++slot) {
    int row = top + slot % lines;
    int col = kPanelColumns[slot / lines];
    int k = first + slot;
    if (k <= count)
      ShowPickSlot(k, row, col);
    else
      ui::PrintAt(ui::Space(25), row, col, ui::kNormalColours);
  }
  if (first + perPage <= count) {
    ui::PrintAt("Press F3 for more", 23, 6, ui::kFieldColours);
    G.PickListNext = static_cast<int16_t>(first + perPage);
  } else {
    G.PickListNext = 1;
  }
  G.NameListShown = true;
}

// What stands above a list without names.
std::string EnterNamesFirst() { return "Enter " + G.NameListTitle + "prior to entering data"; }

void SetUpPickList(int row, int code) {
  store::LoadNameList(code);
  G.PickListSetUp = true;
  G.PickListCode = static_cast<int16_t>(code);
  G.PickListRow = static_cast<int16_t>(row);
  G.PickListNext = 1;
  // The heading row may still hold the other heading (names were added to
  // a list that had none): it is blanked, so each is drawn whole.
  ui::PrintAt(ui::Space(static_cast<int>(EnterNamesFirst().size())), row - 1, kRequestColumn, ui::kNormalColours);
  if (PickListNameCount() == 0) {
    ui::PrintAt(EnterNamesFirst(), row - 1, kRequestColumn, ui::kMessageColours);
    G.NameListShown = false;
    G.NameListHeaderDrawn = true;  // the request stands where the title would
    return;
  }
  ui::PrintAt(G.NameListTitle, row - 1, 31, ui::kNormalColours);
  G.NameListHeaderDrawn = true;
  ShowPickPage();
}

}  // namespace

// ---- field checks -----------------------------------------------------------

int Refuse(const std::string& message, int field) {
  int at = field;
  ui::EditForm(std::string(message), at);
  G.CurrentField = static_cast<int16_t>(at);
  return field;
}

int CheckNumberField(int field) {
  int number = ui::CInt(ui::Val(FieldText(field)));
  if (number < 1 || number > kMaxCheckNo) return Refuse("BAD CHECK NO.", field);
  G.Record.CheckNo = static_cast<float>(number);
  return 0;
}

int RefuseField(const std::string& message, int field) { return Refuse(message, field); }

namespace {

int CheckAmount(int field, bool split) {
  double amount = 0;
  const bool typed = ui::FieldAmount(field, amount);
  G.Record.Amount = amount;
  bool negativeAllowed = G.Record.Kind == 'B' || G.Record.Kind == 'O' || split;
  if (!typed || amount >= kAmountLimit || (amount < 0 && !negativeAllowed))
    return Refuse("INVALID " + G.CurrencySymbol + " AMOUNT", field);
  return 0;
}

}  // namespace

int AmountField(int field, int splitField) {
  return CheckAmount(field, splitField > 0 && ui::AnsweredYes(splitField));
}

int SplitAmountField(int field) { return CheckAmount(field, true); }

void TaxFlagField(int field) {
  std::string answer = ui::FieldAnswer(field);
  if (G.Record.Kind == 'B')
    G.Record.TaxFlag = answer == "Y" ? 'Y' : 'M';
  else
    G.Record.TaxFlag = answer == "Y" ? 'Y' : 'N';
}

int GroupField(int field, char mode) {
  int group = ui::CInt(ui::Val(FieldText(field)));
  int names = store::NamesBefore(G.GroupNext);
  if (group >= 1 && group <= names && group <= store::kMaxNames) {
    G.Record.GroupNo = static_cast<uint8_t>(group);
    return 0;
  }
  if (group == 0 && FieldOneIsAll()) {
    G.Record.GroupNo = 0;
    return 0;
  }
  if (group == 0 && mode == 'C' && MayHaveNoGroup()) return 0;
  return Refuse(GroupMessage(mode), field);
}

int SubAccountFields(int first, int last, std::string& list) {
  std::string codes;
  int subAccounts = store::NamesBefore(G.SubNameNext);
  for (int field = first; field <= last; ++field) {
    if (ui::FieldAnswer(field) == "ALL") {
      codes = std::string(1, '\0');
      break;
    }
    int n = ui::CInt(ui::Val(FieldText(field)));
    if (n != 1 && (n < 0 || n > subAccounts || n > store::kMaxNames))
      return Refuse("BAD ACCOUNT #", field);
    char code = static_cast<char>(n);
    if (n > 0 && codes.find(code) == std::string::npos) codes += code;
  }
  if (codes.empty()) codes = std::string(1, '\x01');
  list = codes;
  return 0;
}

void SetClearFlag(int frequencyField, int answerField) {
  constexpr std::string_view kFrequencies = "DWBMQSY1234567890";
  char kind = G.Record.Kind;
  char flag = 'N';
  if (kind == 'P' || kind == 'B' || kind == 'R' || kind == 'O') {
    flag = 'Y';
  } else if (kind == 'U') {
    std::string frequency = ui::FieldAnswer(frequencyField);
    if (frequency.size() == 1 && kFrequencies.find(frequency[0]) != std::string_view::npos)
      flag = frequency[0];
  } else if (answerField > 0 && ui::AnsweredYes(answerField)) {
    flag = 'Y';
  }
  G.Record.ClearFlag = flag;
}

// ---- names and lists ----------------------------------------------------------

std::string TypeName(bool investment) { return TypeName(G.Record, investment); }

std::string TypeName(const store::EntryRecord& record, bool investment) {
  // Position 0 of each table is the name of an unknown letter.
  constexpr std::string_view kInvestKinds = "PSCFINDVZE";
  constexpr std::string_view kInvestNames =
      "UNKNOWNPURCHASSALE   CHG VALBKR FeeINT-rnvINT-pd DIV-rnvDIV-pd **DEL**Bkr fEe";
  constexpr std::string_view kCheckKinds = "WIDPZRBMO";
  constexpr std::string_view kCheckNames =
      "UNKNWNWDRAWLINTRSTDPOSITCASH PDELETDCREDITBUDGETMEMO  OPNBAL";

  char kind = record.Kind;
  if (investment) {
    size_t at = kInvestKinds.find(kind);
    size_t pos = at == std::string_view::npos ? 0 : at + 1;
    return std::string(kInvestNames.substr(pos * 7, 7));
  }
  if (kind == 'S') kind = record.LinkMark;
  if (kind == 'C') return ui::Right(ui::StrSingle(record.CheckNo), 6);
  size_t at = kCheckKinds.find(kind);
  size_t pos = at == std::string_view::npos ? 0 : at + 1;
  return std::string(kCheckNames.substr(pos * 6, 6));
}

void ShowSubAccountList(const std::string& list, int row, int column, int spacing) {
  if (list.size() == 1 && list[0] == '\0') {
    ui::PrintAt("ALL", row, spacing > 0 ? column - 1 : column + 1, ui::kFieldColours);
    return;
  }
  int n = static_cast<int>(list.size());
  for (int d = 1; d <= n; ++d) {
    int code = static_cast<uint8_t>(list[static_cast<size_t>(d - 1)]);
    std::string text = ui::Right(" " + ui::Str(code), 3);
    int col = spacing > 0 ? column - 2 - (n - d) * (3 + spacing)   // the last ends at column
                          : column + 1 + (d - 1) * (3 - spacing);  // the first follows column
    ui::PrintAt(text, row, col, ui::kFieldColours);
  }
}

int NamePickList(int row, int code) {
  if (code == kNextPage) {
    if (G.PickListSetUp && G.NameListShown) ShowPickPage();
    return code;
  }
  if (code == kSameListAgain) {
    if (!G.PickListSetUp) return code;
    code = G.PickListCode;
    row = G.PickListRow;  // names added since take the place of the request (SetUpPickList)
  }
  SetUpPickList(row, code);
  return code;
}

std::string CollectYesLetters(const std::string& letters, int first, int last) {
  std::string kinds;
  for (int field = first; field <= last; ++field)
    if (ui::AnsweredYes(field)) kinds += ui::Mid(letters, field - first + 1, 1);
  return kinds;
}

bool CleanMacroName(std::string& name) {
  if (name.empty() || name == ui::Space(8)) return true;
  std::string kept;
  for (char c : ui::Upper(name)) {
    bool wanted = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_';
    if (wanted) kept += c;
  }
  name = kept;
  return false;
}

void OutOfOrderWarning() {
  constexpr int kSlot = 2;
  ui::SaveScreen(kSlot);
  ui::DrawWindow(7, 11, 15, 50, ui::kMessageColours);
  ui::PrintAt("RECORDS ARE OUT OF ORDER. SORT!", 9, 17, ui::kMessageColours);
  platform::WaitKey();
  ui::RestoreScreen(kSlot);
}

void BlankDeletedRecord() {
  auto& r = G.Record;
  r.Month = 0;
  r.Day = 0;
  r.Year = 0;
  r.TaxFlag = 'N';
  r.ClearFlag = 'N';
  r.Amount = 0;
  r.CheckNo = 0;
  r.GroupNo = 0;
  r.SetRemark("");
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

}  // namespace checking
