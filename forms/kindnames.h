#pragma once
// The kind of a record as the lists and reports show it.
#include <string>

#include "store/records.h"

namespace forms {

// Six characters for checking kinds (a check shows its number, a split line
// the kind of its main record), seven for investment kinds; an unknown
// letter shows as UNKNWN or UNKNOWN.
std::string TypeName(const store::EntryRecord& record, bool investment);
// The same for state::G.Record.
std::string TypeName(bool investment);

}  // namespace forms
