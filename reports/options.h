#pragma once
// The report dialogue: the options form (macro, report type, period,
// destination, heading, printer set-up codes, page size), the record
// selection form of the chosen report, and then the report itself; round
// again until Esc on the options form.
#include <string>

#include "reports/report.h"

namespace reports {

// MenuCode "CR": the checking reports.
void RunCheckingReports();
// MenuCode "IR": the investment reports.
void RunInvestmentReports();

// The options form for account letter 'C' or 'I': fills the type's report
// kind, period, device, heading, page size and set-up codes of `params`.
// `status` is shown in the status row while the form is edited ("Written
// to SUMMARY.PWP" after a report to disk). False after Esc.
bool ReportOptionsForm(char account, ReportParams& params,
                       const std::string& status = std::string(23, ' '));

// The record-selection form of the kind in `params` (none for the summary
// of all investments): fills the group, filters, kinds and sub-accounts.
// `banner` replaces the dialogue's own in the title row (the graphs use the
// form too). False after Esc.
bool RecordSelectionForm(char account, ReportParams& params, const std::string& banner = "");

}  // namespace reports
