#pragma once
// The reports of the checking and unpaid-bills files: the check register
// (all purchase groups or one), checks in check-number order, the account
// activity summary (which also corrects the stored balances) and the
// unpaid bills list. Each is a ReportBody: lines from records and choices.
#include <string>

#include "reports/report.h"

namespace reports {

// True for the report kinds built here ("CD", "CC", "CS", "CU").
bool IsCheckingReport(const std::string& kind);

// Sets up the body of a checking report for the context (whose records,
// names and rule character are in place). The check-number order reads the
// file once here to put the checks in order.
void PrepareCheckingReport(ReportContext& ctx, ReportBody& body);

// The register line of a record: REC number, date, type name, flags, group,
// remark, amount and, when `withColumn`, the balance or total.
std::string RegisterLine(const store::EntryRecord& record, int32_t fileRecord, bool withColumn,
                         double value);

// The file record numbers of the check-number order, for the chosen period,
// sub-accounts, filters, group and kinds (runs the out-of-order check).
std::vector<int32_t> CheckNumberOrder(ReportContext& ctx);

}  // namespace reports
