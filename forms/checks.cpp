/*
 * Turns typed form fields into checked values: the text goes through Val and CInt, then a range
 * test. A failed test hands over to Refuse, where the user may change the whole form, so on a
 * nonzero result the caller has to run its checks again from the first. The limits for names are
 * taken from the next-record numbers in G.Names.
 */
#include "forms/checks.h"

#include <cstdint>

#include "forms/fields.h"
#include "state/runstate.h"
#include "store/kinds.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/editor.h"

namespace forms {
namespace {

using state::FieldText;
using state::G;

constexpr int kMaxCheckNo = 999999;

bool FieldOneIsAll() { return ui::FieldAnswer(1) == "ALL"; }

// A check without a group is refused; interest and opening balances may
// have none. A split line counts as the kind of its main record.
bool MayHaveNoGroup(const store::EntryRecord& record) {
  // EnterSplitLines puts the main entry's kind in LinkMark before the line's fields are checked.
  char kind = record.Kind == store::kSplitLine ? record.LinkMark : record.Kind;
  return kind == store::kOpeningBalance || kind == store::kInterest;
}

std::string GroupMessage(char mode) {
  switch (mode) {
    case 'I':
      return "BAD ACC'T NO.";
    case 'R':
      return "ALL or 1 to" + ui::Str(store::NamesBefore(G.Names.GroupNext));
    default:
      return "BAD GROUP NO.";
  }
}

}  // namespace

int CheckNumberField(store::EntryRecord& record, int field) {
  int number = ui::CInt(ui::Val(FieldText(field)));
  if (number < 1 || number > kMaxCheckNo) return Refuse("BAD CHECK NO.", field);
  record.CheckNo = static_cast<float>(number);
  return 0;
}

int GroupField(store::EntryRecord& record, int field, char mode) {
  int group = ui::CInt(ui::Val(FieldText(field)));
  int names = store::NamesBefore(G.Names.GroupNext);
  if (group >= 1 && group <= names && group <= store::kMaxNames) {
    record.GroupNo = static_cast<uint8_t>(group);
    return 0;
  }
  // Tested before the mode 'C' case: this one stores 0, while that one leaves GroupNo as it was.
  if (group == 0 && FieldOneIsAll()) {
    record.GroupNo = 0;
    return 0;
  }
  if (group == 0 && mode == 'C' && MayHaveNoGroup(record)) return 0;
  return Refuse(GroupMessage(mode), field);
}

int SubAccountFields(int first, int last, std::string& list) {
  std::string codes;
  int subAccounts = store::NamesBefore(G.Names.SubNameNext);
  for (int field = first; field <= last; ++field) {
    if (ui::FieldAnswer(field) == "ALL") {
      // Codes gathered so far are dropped and the fields after this one are not checked.
      codes = std::string(1, '\0');
      break;
    }
    int n = ui::CInt(ui::Val(FieldText(field)));
    // 1 passes even when no names are on file, matching the fallback below; 2 is then refused.
    if (n != 1 && (n < 0 || n > subAccounts || n > store::kMaxNames))
      return Refuse("BAD ACCOUNT #", field);
    // Fields 3, 0, 3 and 5 give two codes, 3 and 5.
    char code = static_cast<char>(n);
    if (n > 0 && codes.find(code) == std::string::npos) codes += code;
  }
  if (codes.empty()) codes = std::string(1, '\x01');
  list = codes;
  return 0;
}

std::string CollectYesLetters(const std::string& letters, int first, int last) {
  std::string kinds;
  // Mid counts from 1: with first 4, a "Y" in field 5 adds the second letter.
  for (int field = first; field <= last; ++field)
    if (ui::AnsweredYes(field)) kinds += ui::Mid(letters, field - first + 1, 1);
  return kinds;
}

}  // namespace forms
