#pragma once
// The reports of the checking and unpaid-bills files: the check register
// (all purchase groups or one), checks in check-number order, the account
// activity summary (which also corrects the stored balances) and the
// unpaid bills list. Each is a ReportBody: lines from records and choices.
#include <cstdint>
#include <string>
#include <vector>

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
// The same, appended to `line`.
void AppendRegisterLine(std::string& line, const store::EntryRecord& record, int32_t fileRecord,
                        bool withColumn, double value);

// The type column of a register line (six characters or fewer): a
// check's number, or the name of the record's kind.
std::string RegisterTypeName(const store::EntryRecord& record);

// The two column heading lines of the register layouts, the first ending
// in `last` ("     BALANCE", "       TOTAL" or nothing).
std::vector<std::string> RegisterColumns(const std::string& last);

// The file record numbers of the check-number order, for the chosen period,
// sub-accounts, filters, group and kinds (runs the out-of-order check).
std::vector<int32_t> CheckNumberOrder(ReportContext& ctx);

// ---- record tests and lines shared by the reports of every file ----------------

// A record's date as a day number, and whether a day lies in the period.
float DayOf(const store::EntryRecord& r);
bool InPeriod(const ReportContext& ctx, float day);
// A record's date as report lines show it.
const std::string& DateText(const store::EntryRecord& r);
bool SubAccountChosen(const ReportContext& ctx, const store::EntryRecord& r);
bool AllGroups(const ReportContext& ctx);
// Whether a kind letter is among the chosen record kinds.
bool Wanted(const ReportContext& ctx, char kind);
// A main record whose amount is divided over split lines.
bool IsSplitMain(const store::EntryRecord& r);
// The out-of-order check of the record loop (the engine warns once).
void CheckOrder(ReportContext& ctx, int32_t fileRecord, const store::EntryRecord& r, float day);
// The loop of the reports that read the whole file: `visit(fileRecord,
// record, day)` for every record from the first data record, each one seen
// by the out-of-order check first. The record lives in the file's block: a
// visit that reads further records must copy it first.
template <typename Visit>
void ForEachRecord(ReportContext& ctx, Visit visit) {
  for (int32_t at = store::kFirstDataRecord;; ++at) {
    const store::EntryRecord* record = RecordAt(ctx.records, at);
    if (record == nullptr) return;
    const float day = DayOf(*record);
    CheckOrder(ctx, at, *record, day);
    visit(at, *record, day);
  }
}
// "Deductions Only" and "Unreconciled Only"; `kind` is the record's kind
// (a split line's main kind).
bool PassesFlagFilters(const ReportContext& ctx, const store::EntryRecord& r, char kind);
// The print tests of the register: period, flag filters, kinds, memo rule.
bool Printable(const ReportContext& ctx, const ReportProgress& p, const store::EntryRecord& r,
               int32_t fileRecord, float day, char kind);
// Name k of a name list in 20 characters without a leading "^" (blank for
// a number outside the list), and a name as titles show it.
std::string ListName(const std::vector<std::string>& names, int k);
std::string TitleName(const std::string& name);
// The value a last column shows (clamped, marking the overflow).
double Shown(ReportContext& ctx, double value);
// The group and sub-account name lines under a record, when asked for.
void AddNameLines(const ReportContext& ctx, const store::EntryRecord& r, Lines& out);
// Appends the memo line of the M record at `fileRecord`; false when it is
// not printed (its text starts with "@" and `showHidden` is off).
bool AddMemoLine(ReportContext& ctx, int32_t fileRecord, bool showHidden, Lines& out);
// Prints the memo record at `fileRecord` and skips its second record.
void PrintMemo(ReportContext& ctx, ReportProgress& p, int32_t fileRecord, bool showHidden,
               Lines& out);

}  // namespace reports
