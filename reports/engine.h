#pragma once
// The report engine: one output channel for every report. It takes the
// lines a report body produces and sends them to the screen (pages with
// PgDn/PgUp), the printer (one spool job) or a disk file (.PWP, CR LF),
// with the page headings, line counting and form feeds of paper.
#include <string>

#include "reports/report.h"

namespace reports {

// The screen device name, and whether a device name is one of the printer
// ports that reach the spooler ("PRN", "LPT1:".."LPT3:", any letter case).
inline constexpr const char* kScreenDevice = "SCRN:";
bool IsPrinterPort(const std::string& device);

// Runs one report for the dialogue's choices: loads the names, opens the
// file, sets up the body and sends its output to the device. A report
// whose body is not built yet says so on the screen and writes nothing.
// True when the report went out to its end.
bool RunReport(const ReportParams& params);

// Fills the context from the run state and the data files: the account and
// its names, the sub-accounts, the warning level and the records of the
// report's file (unpaid bills for "CU", else the checking file).
void OpenReportData(ReportContext& ctx);

// Sends the body's output to ctx.params.device. True when the report went
// out completely (not stopped by Esc or a failed write); the body's finish
// step has then run. A report in parts goes on with each part in turn.
bool ProduceReport(ReportContext& ctx, ReportBody& body);

// The first line of every page heading: dates and the centred title (the
// typed heading, or the body's default title).
std::string TitleLine(const ReportContext& ctx, const ReportBody& body);

}  // namespace reports
