#pragma once
// The budget reports of the checking file: the monthly and yearly budget
// summaries (one line per purchase group, the ordinary groups first, then
// the deposit groups whose names begin with "^") and the monthly and yearly
// budget details (the records of one group, or of each group in turn, with
// the budget still remaining after each).
#include <string>

#include "reports/report.h"

namespace reports {

// True for the kinds built here: "CM", "Cm", "CY", "Cy".
bool IsBudgetReport(const std::string& kind);

// Works the report out in one pass over the checking file (whose records
// and names are in ctx) and sets up the body to produce it. A monthly
// report's period becomes the whole calendar month of its start date.
void PrepareBudgetReport(ReportContext& ctx, ReportBody& body);

}  // namespace reports
