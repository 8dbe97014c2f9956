#include "forms/kindnames.h"

#include <string_view>

#include "state/runstate.h"
#include "store/kinds.h"
#include "ui/basic.h"

namespace forms {

std::string TypeName(bool investment) { return TypeName(state::G.Record, investment); }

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
  if (kind == store::kSplitLine) kind = record.LinkMark;
  if (kind == store::kCheck) return ui::Right(ui::StrSingle(record.CheckNo), 6);
  size_t at = kCheckKinds.find(kind);
  size_t pos = at == std::string_view::npos ? 0 : at + 1;
  return std::string(kCheckNames.substr(pos * 6, 6));
}

}  // namespace forms
