#include "invest/kinds.h"

#include "forms/fields.h"
#include "forms/picklist.h"
#include "state/runstate.h"
#include "store/kinds.h"
#include "store/namefiles.h"
#include "store/records.h"
#include "ui/basic.h"
#include "ui/editor.h"

namespace invest {
namespace {

using state::G;

constexpr double kMaxShares = 9999999.999;

}  // namespace

int SharesField(char kind, int field, const std::string& shownText, double stored) {
  double shares = 0;
  if (kind == store::kChangeOfValue) {
    shares = 1;
  } else if (store::HasShares(kind)) {
    if (!ui::FieldAmount(field, shares, shownText, stored) || shares < 0 || shares > kMaxShares)
      return forms::Refuse("BAD SHARES", field);
  }
  G.Record.SeqNo = shares;
  return 0;
}

void ShowInvestmentAccounts(int row) {
  // The account check counts the names loaded here; a name file that could
  // not be opened must not leave the count of another list behind.
  G.Names.GroupNext = store::kFirstNameRecord;
  forms::NamePickList(row, store::kInvestAccountNamesCode);
}

}  // namespace invest
