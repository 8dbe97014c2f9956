// The graph commands on the screen: the graph options (account, months,
// where the graphs go), the record selection of the reports, then the
// charts, stepped through with PgDn and PgUp, printed, written to a .PWP
// file or to an SVG picture. Round again until Esc on the options.
#include <algorithm>
#include <string>

#include "forms/ask.h"
#include "forms/fields.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "reports/checkreports.h"
#include "reports/engine.h"
#include "reports/macros.h"
#include "reports/options.h"
#include "state/runstate.h"
#include "store/backups.h"
#include "store/entryfiles.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"
#include "utilities/graphs.h"
#include "utilities/screens.h"

namespace utilities {

using state::FieldText;
using state::G;

namespace {

// The fields of a graph options form; the investment form has no account
// field (0), its fields are numbered from the month on.
struct OptionFields {
  const char* layout;
  int account, month, year, months, device, file, svg;
};

const OptionFields kCheckingOptions{" 7,5,32,33,7,32,33,7,35,36,8,32,33,10,32,32,11,32,39,13,32,79", 1, 2, 3, 4, 5, 6, 7};
const OptionFields kInvestmentOptions{" 6,7,32,33,7,35,36,8,32,33,10,32,32,11,32,39,13,32,79", 0, 1, 2, 3, 4, 5, 6};

constexpr int kDefaultLinesPerPage = 55;
constexpr int kDefaultFormLength = 66;

// What differs between the checking and the investment graphs.
struct GraphKind {
  char account;            // 'C' or 'I', as the report dialogue knows them
  const OptionFields& fields;
  const char* reportKind;  // the report whose record selection the graphs use
  const char* banner;
  const char* helpTopics;
};

const GraphKind kCheckingGraphs{'C', kCheckingOptions, "CD", "CHECKING GRAPHS", "7072"};
const GraphKind kInvestmentGraphs{'I', kInvestmentOptions, "Id", "INVESTMENT GRAPHS", "7172"};

struct GraphChoice {
  reports::ReportParams params;
  GraphPeriod period;
  std::string svgPath;  // blank: no picture
};

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void DrawOptions(const GraphKind& kind) {
  G.Banner = kind.banner;
  G.HelpTopics = kind.helpTopics;
  ui::DrawMainFrame(0);
  ui::PrintAt("GRAPH OPTIONS", 4, 34, ui::kNormalColours);
  if (kind.account == 'C') ui::PrintAt("Checking account:", 5, 6, ui::kNormalColours);
  ui::PrintAt("First month (MM/YY):", 7, 6, ui::kNormalColours);
  ui::PrintAt("/", 7, 34, ui::kNormalColours);
  ui::PrintAt("Number of months:", 8, 6, ui::kNormalColours);
  ui::PrintAt("(1 to 12)", 8, 38, ui::kNormalColours);
  ui::PrintAt("Screen or Printer (S/P):", 10, 6, ui::kNormalColours);
  ui::PrintAt("Text file on disk:", 11, 6, ui::kNormalColours);
  ui::PrintAt(".PWP   (blank: none)", 11, 41, ui::kNormalColours);
  ui::PrintAt("SVG picture file:", 13, 6, ui::kNormalColours);
  ui::PrintAt("A name is written to the data directory (.SVG added); a path", 14, 6, ui::kNormalColours);
  ui::PrintAt("with a / is used as typed. Blank: no picture.", 15, 6, ui::kNormalColours);
  ui::PrintAt("Next: the record selection, as for the reports.", 17, 6, ui::kNormalColours);
  const OptionFields& f = kind.fields;
  ui::LoadFieldLayoutLine(f.layout);
  // The last twelve months up to today's.
  int first = G.TodayMonth - (kMaxGraphMonths - 1), year = G.TodayYear;
  if (first < 1) {
    first += 12;
    year = (year + 99) % 100;
  }
  if (f.account != 0) forms::ShowInField(f.account, std::to_string(G.ActiveAccount));
  forms::ShowInField(f.month, TwoDigits(first));
  forms::ShowInField(f.year, TwoDigits(year));
  forms::ShowInField(f.months, std::to_string(kMaxGraphMonths));
  forms::ShowInField(f.device, "S");
  forms::ShowInField(f.file, "");
  forms::ShowInField(f.svg, "");
}

int Number(int field) { return ui::CInt(ui::Val(FieldText(field))); }
bool HasDigit(int field) {
  const std::string& text = FieldText(field);
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The picture's file: a name goes to the data directory in capitals, as
// the other files there, with ".SVG" added when it has no extension; a path
// (with a "/") is taken as typed.
std::string SvgPath(const std::string& typed) {
  if (typed.empty() || typed.find('/') != std::string::npos) return typed;
  return G.DataPath + ui::Upper(typed) + (typed.find('.') == std::string::npos ? ".SVG" : "");
}

bool FileThere(int code) {
  int64_t records = 0;
  const bool found = store::OpenEntryFileToRead(code, records);
  store::CloseEntryFile();
  return found;
}

// Checks the options; 0 when all passed, else the field refused (the user
// has been sent back to it).
int CheckOptions(const GraphKind& kind, GraphChoice& choice) {
  reports::ReportParams& p = choice.params;
  const OptionFields& f = kind.fields;
  // Only a file that exists is graphed: opening one to report on would
  // create it.
  if (f.account != 0) {
    const int account = Number(f.account);
    if (account < 1 || account > 16) return forms::Refuse("BAD ACCOUNT #", f.account);
    if (!FileThere(account)) return forms::Refuse("NO DATA IN ACCOUNT", f.account);
    p.account = account;
  } else {
    if (!FileThere(store::kInvestmentFileCode)) return forms::Refuse("NO INVESTMENT DATA", f.month);
    p.account = G.ActiveAccount;
  }
  const int month = Number(f.month), year = Number(f.year), months = Number(f.months);
  if (month < 1 || month > 12) return forms::Refuse("BAD MONTH", f.month);
  if (!HasDigit(f.year) || year < 0 || year > 99) return forms::Refuse("BAD YEAR", f.year);
  if (months < 1 || months > kMaxGraphMonths) return forms::Refuse("1 TO 12 MONTHS", f.months);
  const std::string device = ui::FieldAnswer(f.device);
  if (device != "S" && device != "P") return forms::Refuse("S OR P", f.device);
  std::string file = FieldText(f.file);
  const bool toDisk = !ui::Trim(file).empty();
  if (toDisk && (reports::CleanMacroName(file) || file.empty()))
    return forms::Refuse("BAD FILE NAME", f.file);

  choice.period = {month, year, months};
  p.kind = kind.reportKind;
  p.linesPerPage = G.Config.LinesPerPage > 0 ? G.Config.LinesPerPage : kDefaultLinesPerPage;
  p.formLength = G.Config.FormLength > 0 ? G.Config.FormLength : kDefaultFormLength;
  if (toDisk) p.device = G.DataPath + file + ".PWP";
  else
    p.device = device == "P" ? G.Config.PrinterDevice : reports::kScreenDevice;
  choice.svgPath = SvgPath(ui::Trim(FieldText(f.svg)));
  if (!choice.svgPath.empty() && store::NamesDataFile(choice.svgPath))
    return forms::Refuse("NAME OF DATA FILE", f.svg);
  return 0;
}

bool OptionsForm(const GraphKind& kind, GraphChoice& choice) {
  DrawOptions(kind);
  int field = 1;
  ui::EditForm(ui::BlankTemplate(), field);
  for (;;) {
    if (FieldText(1) == ui::kEscResult) return false;
    if (CheckOptions(kind, choice) != 0) continue;
    // Another file of the picture's name is replaced only when the user
    // says so; otherwise the name is typed again (in the form's own fields:
    // the question took one field of its own).
    if (MayReplace(choice.svgPath)) return true;
    ui::LoadFieldLayoutLine(kind.fields.layout);
    forms::Refuse("NEW NAME OR BLANK", kind.fields.svg);
  }
}

// The record selection of the reports, under the graphs' banner; the
// graphs' help comes back afterwards.
bool SelectionForm(const GraphKind& kind, GraphChoice& choice) {
  G.Reports.CurrentMacroName.clear();  // graphs keep no report macro
  const bool chosen = reports::RecordSelectionForm(kind.account, choice.params, kind.banner);
  G.HelpTopics = kind.helpTopics;
  return chosen;
}

// Reads the file of the graphs in blocks and works out the charts.
std::vector<Chart> WorkOutCharts(const GraphKind& kind, reports::ReportContext& ctx, const GraphPeriod& period) {
  reports::OpenReportData(ctx);
  SetReportPeriod(period, ctx);
  std::vector<Chart> charts;
  if (kind.account == 'C') {
    CheckingFigures figures = StartCheckingFigures(ctx, period);
    for (int32_t at = 3; const store::EntryRecord* r = reports::RecordAt(ctx.records, at); ++at)
      AddCheckingRecord(ctx, period, *r, figures);
    charts = CheckingCharts(ctx, period, figures);
  } else {
    InvestmentFigures figures = StartInvestmentFigures(ctx, period);
    reports::ForEachRecord(ctx, [&](int32_t, const store::EntryRecord& r, float) {
      AddInvestmentRecord(ctx, period, r, figures);
    });
    charts = InvestmentCharts(ctx, period, figures);
    // The values follow the records in file order, as the statement does:
    // say so when the file is not in date order.
    if (ctx.outOfOrderFound) forms::OutOfOrderWarning();
  }
  store::CloseEntryFile();
  // A read that failed has had its message; graphs of part of a file would mislead.
  ui::AbandonUnless(!ctx.records.failed);
  return charts;
}

// The charts on paper or in a .PWP file, each a part of its own.
bool PrintCharts(reports::ReportContext& ctx, const std::vector<Chart>& charts) {
  ctx.prepared.clear();
  for (const Chart& chart : charts) {
    const std::vector<std::string> lines = ChartLines(chart, ctx.currency);
    reports::PreparedPart part{chart.title, {}, {}};
    for (size_t k = 1; k < lines.size(); ++k) part.lines.push_back({lines[k]});
    ctx.prepared.push_back(part);
  }
  reports::ReportBody body;
  reports::UsePreparedParts(ctx, body);
  return reports::ProduceReport(ctx, body);
}

bool WriteSvg(const std::string& path, const std::vector<Chart>& charts, const std::string& currency) {
  const std::string svg = ChartsSvg(charts, currency);
  return ui::Guarded(ui::Recovery::Routine,
                     [&] { return ui::WriteFailureNumber(platform::WriteTextFileAtomic(path, svg)); });
}

void ShowWritten(const GraphKind& kind, const std::vector<std::string>& done) {
  G.Banner = kind.banner;
  ui::DrawMainFrame(0);
  ui::DrawWindow(9, 11 + static_cast<int>(done.size()), 6, 75, ui::kHighlightColours);
  int row = 10;
  for (const std::string& line : done) ui::PrintAt(ui::Left(line, 66), row++, 8, ui::kHighlightColours);
  ui::PauseMessage("PRESS ANY KEY TO GO ON", 25);
}

void ShowChart(const GraphKind& kind, const std::vector<Chart>& charts, size_t at, const std::string& currency) {
  G.Banner = kind.banner;
  ui::DrawMainFrame(0);
  ui::PrintAt("Graph " + std::to_string(at + 1) + " of " + std::to_string(charts.size()), 2, 3,
              ui::kNormalColours);
  int row = 4;
  for (const std::string& line : ChartLines(charts[at], currency))
    ui::PrintAt(ui::LSet(line, 80), row++, 1, ui::kNormalColours);
  ui::PrintAt(ui::LSet("PgDn/PgUp: next/back", ui::kStatusAreaWidth), 25, ui::kStatusAreaCol, ui::kMessageColours);
}

// The charts on the screen, PgDn and PgUp stepping between them, until Esc.
void BrowseCharts(const GraphKind& kind, const std::vector<Chart>& charts, const std::string& currency) {
  size_t at = 0;
  for (;;) {
    ShowChart(kind, charts, at, currency);
    const std::string key = ui::ReadKey(25, ui::kStatusAreaCol + ui::kStatusAreaWidth - 1);
    if (key == ui::kEscResult) return;
    if (key == ui::kPgDnResult && at + 1 < charts.size()) ++at;
    else if (key == ui::kPgUpResult && at > 0) --at;
  }
}

void RunGraphs(const GraphKind& kind) {
  for (;;) {
    GraphChoice choice;
    if (!OptionsForm(kind, choice)) return;
    if (!SelectionForm(kind, choice)) continue;
    reports::ReportContext ctx;
    ctx.params = choice.params;
    const std::vector<Chart> charts = WorkOutCharts(kind, ctx, choice.period);
    std::vector<std::string> done;
    if (!choice.svgPath.empty() && WriteSvg(choice.svgPath, charts, ctx.currency))
      done.push_back("Picture written to " + choice.svgPath);
    if (ctx.params.device != reports::kScreenDevice) {
      ctx.ruleChar = "=";
      if (PrintCharts(ctx, charts))
        done.push_back(reports::IsPrinterPort(ctx.params.device) ? "Graphs sent to the printer."
                                                                  : "Graphs written to " + ctx.params.device);
    }
    if (!done.empty()) ShowWritten(kind, done);
    if (ctx.params.device == reports::kScreenDevice) BrowseCharts(kind, charts, ctx.currency);
  }
}

}  // namespace

void GraphChecking() { RunGraphs(kCheckingGraphs); }
void GraphInvestments() { RunGraphs(kInvestmentGraphs); }

}  // namespace utilities
