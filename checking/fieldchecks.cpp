/*
 * Converts the finished form's answers into record fields. Amounts can be refused, which sends the
 * user back to the field; flags fall back to a default instead. Both amount checks share one
 * routine and differ only in how they learn that the entry is split.
 */
#include "checking/fieldchecks.h"

#include <cstdint>
#include <string_view>

#include "forms/fields.h"
#include "platform/console.h"
#include "state/runstate.h"
#include "store/kinds.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace checking {
namespace {

using forms::Refuse;
using state::G;

constexpr double kAmountLimit = 10000000;

int CheckAmount(store::EntryRecord& record, int field, bool split) {
  double amount = 0;
  const bool typed = ui::FieldAmount(field, amount);
  record.Amount = amount;
  bool negativeAllowed =
      record.Kind == store::kBudget || record.Kind == store::kOpeningBalance || split;
  // The limit itself is refused: 9999999.99 passes, 10000000 does not. A deposit of -5 passes only
  // as part of a split.
  if (!typed || amount >= kAmountLimit || (amount < 0 && !negativeAllowed))
    return Refuse("INVALID " + G.Config.CurrencySymbol + " AMOUNT", field);
  return 0;
}

}  // namespace

int AmountField(store::EntryRecord& record, int field, int splitField) {
  // Field 0 means the form has no split question, so it must not be read.
  return CheckAmount(record, field, splitField > 0 && ui::AnsweredYes(splitField));
}

int SplitAmountField(store::EntryRecord& record, int field) {
  return CheckAmount(record, field, true);
}

void TaxFlagField(store::EntryRecord& record, int field) {
  std::string answer = ui::FieldAnswer(field);
  if (record.Kind == store::kBudget)
    record.TaxFlag = answer == "Y" ? 'Y' : 'M';
  else
    record.TaxFlag = answer == "Y" ? 'Y' : 'N';
}

void SetClearFlag(store::EntryRecord& record, int frequencyField, int answerField) {
  constexpr std::string_view kFrequencies = "DWBMQSY1234567890";
  char kind = record.Kind;
  char flag = 'N';
  if (store::StoredCleared(kind)) {
    flag = 'Y';
  } else if (kind == store::kUnpaidBill) {
    std::string frequency = ui::FieldAnswer(frequencyField);
    // The size test comes first, so an empty answer never reaches frequency[0]; anything unlisted,
    // such as "N" or "DW", leaves the flag N.
    if (frequency.size() == 1 && kFrequencies.find(frequency[0]) != std::string_view::npos)
      flag = frequency[0];
  } else if (answerField > 0 && ui::AnsweredYes(answerField)) {
    flag = 'Y';
  }
  record.ClearFlag = flag;
}

// Changes only the record buffer and writes nothing to the file. Kind, sub-account and sequence
// number keep their values.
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
