#pragma once
// The reports of the investment file: the account statement (one account
// with its value after each record, or all accounts), the account activity
// summary (one part per account) and the summary of all accounts with its
// bottom line.
#include <string>

#include "reports/report.h"
#include "store/records.h"

namespace reports {

// True for the kinds built here: "Id", "I1", "Is".
bool IsInvestmentReport(const std::string& kind);

// Sets up the body of an investment report for the context (whose records
// are the investment file and whose group names are the investment
// accounts). The summaries are worked out here in one pass over the file.
void PrepareInvestmentReport(ReportContext& ctx, ReportBody& body);

// The money of an investment record: its shares times the value per share,
// or the amount alone when it has no shares.
double InvestmentMoney(const store::EntryRecord& r);

// Advances an account's valuation by one of its records.
void AdvanceValuation(Valuation& v, const store::EntryRecord& r);

}  // namespace reports
