/*
 * Finds the display name of a record's kind letter in one of two tables, investment or checking,
 * with a fixed name for letters not found. Checks skip the lookup and show their number.
 */
#include "forms/kindnames.h"

#include "state/runstate.h"
#include "store/kinds.h"
#include "ui/basic.h"

namespace forms {

std::string TypeName(bool investment) { return TypeName(state::G.Record, investment); }

std::string TypeName(const store::EntryRecord& record, bool investment) {
  if (investment) {
    const store::InvestmentKind* kind = store::FindInvestmentKind(record.Kind);
    return kind != nullptr ? kind->typeName : store::kUnknownInvestmentTypeName;
  }
  const char letter = record.Kind == store::kSplitLine ? record.LinkMark : record.Kind;
  // Six places hold the largest number CheckNumberField accepts, 999999.
  if (letter == store::kCheck) return ui::Right(ui::StrSingle(record.CheckNo), 6);
  const store::RecordKind* kind = store::FindRecordKind(letter);
  return kind != nullptr && kind->typeName != nullptr ? kind->typeName : store::kUnknownTypeName;
}

}  // namespace forms
