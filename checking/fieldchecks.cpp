#include "checking/fieldchecks.h"

#include <cstdint>
#include <string_view>

#include "forms/fields.h"
#include "platform/console.h"
#include "state/runstate.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace checking {
namespace {

using forms::Refuse;
using state::FieldText;
using state::G;

constexpr int kMaxCheckNo = 999999;
constexpr double kAmountLimit = 10000000;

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

}  // namespace

// ---- field checks -----------------------------------------------------------

int CheckNumberField(int field) {
  int number = ui::CInt(ui::Val(FieldText(field)));
  if (number < 1 || number > kMaxCheckNo) return Refuse("BAD CHECK NO.", field);
  G.Record.CheckNo = static_cast<float>(number);
  return 0;
}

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

}  // namespace checking
