#include "reports/engine.h"

#include <chrono>

#include "forms/ask.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/system.h"
#include "reports/budget.h"
#include "reports/checkreports.h"
#include "reports/invest.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace reports {
namespace {

using state::G;
using Clock = std::chrono::steady_clock;

constexpr size_t kDiskChunk = 64 * 1024;  // bytes gathered before a disk write
constexpr auto kPollInterval = std::chrono::milliseconds(5);
constexpr int kRecordsPerClockCheck = 32;
constexpr int kScreenPageEnd = 22;        // a screen page is full from this row on
constexpr int kLastScreenRow = 24;
constexpr int kBadPrinter = 68;
const std::string kLineEnd = "\r\n";
constexpr ui::SlotPair kTitleColours{8, 1};  // the title line of a report on the screen

enum class Destination { Screen, Printer, Disk };

// The output channel of one report.
struct Output {
  Destination where = Destination::Screen;
  platform::FileHandle file = -1;
  int64_t written = 0;       // bytes of the disk file written so far
  std::string pending;       // bytes not yet written (the whole job for the printer)
  std::string setupCodes;    // the printer's set-up codes, sent as they are before the text
  bool stopped = false;      // Esc, or a write that failed: nothing more goes out
  bool failed = false;       // a write failed: what is pending is lost
  int page = 1;              // pages headed so far + 1
  int line = 0;              // number of the next line on the page
  Clock::time_point lastPoll{};
  bool polled = false;
  int sinceClock = 0;        // records since the clock was read
  // The title, rule and column lines of a page heading, made once a part
  // (a long report heads hundreds of pages), and what they were made from.
  std::string heading;
  std::string headingTitle;
  std::vector<std::string> headingColumns;
  bool headingDated = false;
  // The "Press Esc" box is drawn once: whatever else shows while the report
  // runs (the out-of-order warning, an error) puts the screen back as it was.
  bool boxShown = false;
};

// ---- keyboard -------------------------------------------------------------------

// Looks for Esc now and then (not for every line); other keys are dropped.
// The clock itself is read only every few records.
bool EscPressed(Output& out) {
  if (out.polled && ++out.sinceClock < kRecordsPerClockCheck) return false;
  out.sinceClock = 0;
  Clock::time_point now = Clock::now();
  if (out.polled && now - out.lastPoll < kPollInterval) return false;
  out.polled = true;
  out.lastPoll = now;
  return platform::PollInterruptKey() == "\x1b";
}

// ---- paper: printer and disk -----------------------------------------------------

// A failure the error handler passes over silently still has to be told:
// the report did not go where it was meant to.
void ShowUnwritten(const std::string& what) {
  if (G.ErrorState == state::kErrorSkipped) ui::PauseMessage(what + " Press any key.", 25);
}

void FlushDisk(Output& out) {
  if (out.where != Destination::Disk || out.pending.empty() || out.failed) return;
  bool ok = ui::Guarded(ui::Recovery::Routine, [&] {
    return ui::WriteFailureNumber(
        platform::WriteAt(out.file, out.written, out.pending.data(), out.pending.size()));
  });
  if (!ok) {
    ShowUnwritten("THE REPORT FILE COULD NOT BE WRITTEN.");
    out.stopped = true;
    out.failed = true;
    return;
  }
  out.written += static_cast<int64_t>(out.pending.size());
  out.pending.clear();
}

void Write(Output& out, const std::string& bytes) {
  if (out.stopped) return;
  out.pending += bytes;
  if (out.where == Destination::Disk && out.pending.size() >= kDiskChunk) FlushDisk(out);
}

void ShowPrintingBox(Output& out) {
  if (out.boxShown) return;
  ui::DrawWindow(6, 8, 26, 60, ui::kNormalColours);
  ui::PrintAt("Press Esc to terminate printing", 7, 28, ui::kNormalColours);
  out.boxShown = true;
}

void PaperHeading(Output& out, const ReportContext& ctx, const ReportBody& body) {
  // From the second page on: line feeds to the top of the next form.
  if (out.page > 1 && out.line <= ctx.params.formLength)
    Write(out, std::string(static_cast<size_t>(ctx.params.formLength - out.line), '\n') + kLineEnd);
  if (out.heading.empty() || out.headingTitle != body.title || out.headingColumns != body.columns ||
      out.headingDated != body.datedTitle) {
    out.heading = TitleLine(ctx, body) + kLineEnd + ui::Repeat(ctx.ruleChar, 79) + kLineEnd;
    for (const std::string& column : body.columns) out.heading += column + kLineEnd;
    out.heading += kLineEnd;
    out.headingTitle = body.title;
    out.headingColumns = body.columns;
    out.headingDated = body.datedTitle;
  }
  Write(out, out.heading);
  out.line = static_cast<int>(body.columns.size()) + 4;  // the next line after title, rule, columns and a blank
  ++out.page;
  ShowPrintingBox(out);
}

bool OpenPaper(Output& out, const ReportContext& ctx) {
  const std::string& device = ctx.params.device;
  if (out.where == Destination::Printer) {
    if (!IsPrinterPort(device)) {
      ui::ErrorHandler(kBadPrinter);
      return false;
    }
    for (int code : ctx.params.setupCodes) out.setupCodes += static_cast<char>(code);
    return true;
  }
  bool ok = ui::Guarded(ui::Recovery::Routine, [&] {
    return platform::OpenFile(device, platform::OpenMode::Replace, out.file);
  });
  if (!ok) ShowUnwritten("THE REPORT FILE COULD NOT BE CREATED.");
  return ok;
}

void ClosePaper(Output& out, const std::string& device, bool complete) {
  if (out.where == Destination::Disk) {
    FlushDisk(out);
    platform::CloseFile(out.file);
    return;
  }
  // The printer gets its job only when the report is complete: a report
  // stopped with Esc prints nothing.
  if (!complete) return;
  const std::string job = out.setupCodes + platform::PrinterText(out.pending);
  if (!ui::Guarded(ui::Recovery::Routine, [&] { return platform::SendBytesToPrinter(device, job); }))
    out.failed = true;
}

// The marks a body leaves: the out-of-order warning once, a tone once for
// a value too large to print.
struct Events {
  bool warned = false;
  bool toned = false;
};

void ShowEvents(ReportContext& ctx, Events& events) {
  if (ctx.outOfOrderFound && !events.warned) {
    events.warned = true;
    forms::OutOfOrderWarning();
  }
  if (ctx.overflowFound && !events.toned) {
    events.toned = true;
    platform::Tone(3000, 1);
  }
}

// What goes between two parts of a report on paper. Counting pages again
// from 1 means the heading adds no line feeds of its own.
void BreakBetweenPaperParts(Output& out, PaperPartBreak how) {
  const bool formFeed = G.Config.FormFeedFlag == "Y";
  if (how == PaperPartBreak::NextForm && !formFeed) return;  // the heading's line feeds
  if (formFeed)
    Write(out, how == PaperPartBreak::SameSheet ? "\f" : "\f" + kLineEnd);
  else if (how == PaperPartBreak::BlankLines)
    Write(out, kLineEnd + kLineEnd);
  out.page = 1;
  out.line = 0;
}

bool StartNextPaperPart(Output& out, const ReportContext& ctx, ReportBody& body, ReportProgress& progress) {
  if (body.nextPart == nullptr || !body.nextPart(ctx, progress, body)) return false;
  BreakBetweenPaperParts(out, body.partBreak);
  PaperHeading(out, ctx, body);
  return true;
}

bool ProducePaper(ReportContext& ctx, ReportBody& body, Output& out) {
  ui::ClearScreen();
  ShowPrintingBox(out);
  if (!OpenPaper(out, ctx)) return false;
  Events events;
  ShowEvents(ctx, events);
  PaperHeading(out, ctx, body);
  ReportProgress progress = body.start;
  Lines lines;
  bool finished = false;
  while (!out.stopped) {
    lines.clear();
    const bool more = body.step(ctx, progress, lines);
    ShowEvents(ctx, events);
    for (const ReportLine& line : lines) {
      if (out.line >= ctx.params.linesPerPage ||
          (line.keepTogether > 0 && out.line > ctx.params.linesPerPage - line.keepTogether))
        PaperHeading(out, ctx, body);
      Write(out, line.text);
      Write(out, kLineEnd);
      ++out.line;
    }
    if (EscPressed(out)) out.stopped = true;
    if (more || out.stopped) continue;
    if (!StartNextPaperPart(out, ctx, body, progress)) {
      finished = true;
      break;
    }
  }
  bool complete = finished && !out.stopped;
  if (complete && G.Config.FormFeedFlag == "Y") Write(out, "\f");
  ClosePaper(out, ctx.params.device, complete);
  complete = complete && !out.failed;
  if (complete && body.finish != nullptr) body.finish(ctx, progress);
  return complete;
}

// ---- screen -------------------------------------------------------------------------

int FirstDataRow(const ReportBody& body) { return static_cast<int>(body.columns.size()) + 4; }

void BlankRows(int from, int to) {
  for (int row = from; row <= to; ++row) ui::PrintAt(ui::Space(80), row, 1, ui::kNormalColours);
}

void ScreenHeading(const ReportContext& ctx, const ReportBody& body) {
  ui::ClearScreen();
  ui::PrintAt(ui::Left(TitleLine(ctx, body), 80), 1, 1, kTitleColours);
  ui::PrintAt(ui::Repeat(ctx.ruleChar, 79), 2, 1, ui::kNormalColours);
  int row = 3;
  for (const std::string& column : body.columns) ui::PrintAt(ui::Left(column, 80), row++, 1, ui::kNormalColours);
}

void ShowLine(const ReportLine& line, int row) {
  ui::PrintAt(ui::Left(line.text, 80), row, 1, line.warning ? ui::kMessageColours : ui::kNormalColours);
}

// The prompt at the foot of a screen page; returns the key's result text.
std::string PagePrompt(const std::string& text) {
  ui::PrintAt(ui::LSet(text, 80), 25, 1, ui::kNormalColours);
  return ui::ReadKey(25, 31);
}

std::string MorePrompt(size_t pageNumber) {
  return pageNumber < 2 ? "    PgDn or Esc to quit        " : "    PgDn, PgUp, or Esc to quit ";
}

// What a prompt at a full page or at the end decided.
enum class Turn { Stop, Next, Back, Done };

// At a full page: PgDn goes on, PgUp (from the second page on) goes back,
// Esc stops; other keys ask again.
Turn FullPage(size_t pageNumber) {
  for (;;) {
    std::string key = PagePrompt(MorePrompt(pageNumber));
    if (key == ui::kEscResult) return Turn::Stop;
    if (key == ui::kPgDnResult) return Turn::Next;
    if (key == ui::kPgUpResult && pageNumber >= 2) return Turn::Back;
  }
}

// At the end of a part: PgUp goes back a page, PgDn on to the next part
// (when one follows), Esc ends the report.
Turn LastPage(size_t pageNumber, bool partFollows, const std::string& nextPartPrompt) {
  std::string prompt = "    Done. PgUp, or Esc to quit ";
  if (partFollows && !nextPartPrompt.empty()) prompt += ui::Space(25) + nextPartPrompt;
  for (;;) {
    std::string key = PagePrompt(prompt);
    if (key == ui::kEscResult) return Turn::Done;
    if (key == ui::kPgUpResult && pageNumber >= 2) return Turn::Back;
    if (key == ui::kPgDnResult && partFollows) return Turn::Next;
  }
}

// The clock and the insert letter stay off the report's rows while it is
// shown.
struct StatusLineOff {
  int16_t kept = G.StatusLineOn;
  StatusLineOff() { G.StatusLineOn = 0; }
  ~StatusLineOff() { G.StatusLineOn = kept; }
  StatusLineOff(const StatusLineOff&) = delete;
  StatusLineOff& operator=(const StatusLineOff&) = delete;
};

bool ProduceScreen(ReportContext& ctx, ReportBody& body, Output& out) {
  StatusLineOff statusLineOff;
  Events events;
  ScreenHeading(ctx, body);
  ShowEvents(ctx, events);
  int firstRow = FirstDataRow(body);
  // Where each page began: paging back produces the page again from there.
  std::vector<ReportProgress> pageStarts{body.start};
  ReportProgress progress = body.start;
  int row = firstRow;
  bool closing = false;
  Lines lines;
  auto turnBack = [&] {
    pageStarts.pop_back();
    progress = pageStarts.back();
    BlankRows(firstRow, kLastScreenRow);
    row = firstRow;
  };
  for (;;) {
    const ReportProgress before = progress;
    lines.clear();
    const bool more = body.step(ctx, progress, lines);
    ShowEvents(ctx, events);
    bool wentBack = false;
    for (size_t i = 0; i < lines.size() && !wentBack; ++i) {
      // A record's lines stay together on a page unless they fill it.
      const bool pageOfItsOwn = lines[i].keepTogether > 0 && row > firstRow;
      if ((row >= kScreenPageEnd && (i == 0 || row > kLastScreenRow)) || pageOfItsOwn) {
        BlankRows(row, kLastScreenRow);
        Turn turn = FullPage(pageStarts.size());
        if (turn == Turn::Stop) return false;
        if (turn == Turn::Back) {
          turnBack();
          wentBack = true;
          break;
        }
        pageStarts.push_back(before);
        if (body.headingOnEveryScreenPage) ScreenHeading(ctx, body);
        BlankRows(firstRow, kLastScreenRow);
        row = firstRow;
      }
      if (lines[i].closingScreen && !closing) {
        closing = true;
        ui::ClearScreen();
        row = 1;
      }
      ShowLine(lines[i], row++);
    }
    if (wentBack) continue;
    if (EscPressed(out)) return false;
    if (more) continue;
    if (closing) {
      ui::PauseMessage("PRESS ENTER/END", 25);
      break;
    }
    BlankRows(row, kLastScreenRow);
    // Whether a part follows is asked on copies: the part starts only on PgDn.
    ReportProgress nextProgress = progress;
    ReportBody nextBody = body;
    const bool partFollows = body.nextPart != nullptr && body.nextPart(ctx, nextProgress, nextBody);
    Turn turn = LastPage(pageStarts.size(), partFollows, body.nextPartPrompt);
    if (turn == Turn::Done) break;
    if (turn == Turn::Back) {
      turnBack();
      continue;
    }
    body = nextBody;
    progress = nextProgress;
    pageStarts.assign(1, progress);
    ScreenHeading(ctx, body);
    firstRow = FirstDataRow(body);
    row = firstRow;
  }
  if (body.finish != nullptr) body.finish(ctx, progress);
  return true;
}

void ShowNotBuilt() {
  ui::PauseMessage("THIS REPORT IS NOT AVAILABLE YET.  PRESS ANY KEY.", 25);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool IsPrinterPort(const std::string& device) {
  std::string name = ui::Upper(device);
  return name == "PRN" || name == "LPT1:" || name == "LPT2:" || name == "LPT3:";
}

std::string TitleLine(const ReportContext& ctx, const ReportBody& body) {
  std::string title = ui::Trim(ctx.params.heading).empty() ? body.title : ctx.params.heading;
  title = ui::Trim(title);
  ui::CentreText(60, title);
  if (!body.datedTitle) return ui::Space(8) + title;
  title = ui::LSet(title, 60);
  const ReportParams& p = ctx.params;
  return ui::NumericDate(p.startMonth, p.startDay, p.startYear) + " " + title + "  " +
         ui::NumericDate(p.endMonth, p.endDay, p.endYear);
}

void OpenReportData(ReportContext& ctx) {
  const ReportParams& p = ctx.params;
  const int account = p.account;
  ctx.startDayNumber = ui::DayNumberOf(p.startMonth, p.startDay, p.startYear);
  ctx.endDayNumber = ui::DayNumberOf(p.endMonth, p.endDay, p.endYear);
  ctx.currency = G.Config.CurrencySymbol.empty() ? "$" : G.Config.CurrencySymbol;
  if (account >= 1 && account <= 16) ctx.accountName = G.AccountNames[static_cast<size_t>(account)];

  // The investment reports name investment accounts where the checking
  // reports name purchase groups.
  const bool investment = !p.kind.empty() && p.kind[0] == 'I';
  store::LoadNameList(investment ? store::kInvestAccountNamesCode : account);
  ctx.groupNames.assign(1, "");
  for (size_t k = 3; k < G.Names.NameList.size(); ++k)
    ctx.groupNames.push_back(G.Names.NameList[k]);
  store::LoadSubAccountNames(account);
  ctx.subNames.assign(1, "");
  for (size_t k = 3; k < G.SubAccountNames.size(); ++k) ctx.subNames.push_back(G.SubAccountNames[k]);
  ctx.subAccountCount = static_cast<int>(ctx.subNames.size()) - 1;

  const bool bills = p.kind.size() == 2 && p.kind[1] == 'U';
  const int file = investment ? store::kInvestmentFileCode : bills ? -account : account;
  store::OpenEntryFile(file, G.ActiveSubAccount);
  ctx.warnLevel = G.SubState.WarnLevel;
  ctx.records = RecordSource{};
  ctx.records.end = G.EntryFile.NextRecord;
}

bool ProduceReport(ReportContext& ctx, ReportBody& body) {
  Output out;
  const std::string& device = ctx.params.device;
  if (device == kScreenDevice) return ProduceScreen(ctx, body, out);
  out.where = EndsWith(ui::Upper(device), ".PWP") ? Destination::Disk : Destination::Printer;
  return ProducePaper(ctx, body, out);
}

bool RunReport(const ReportParams& params) {
  const bool checking = IsCheckingReport(params.kind);
  const bool budget = IsBudgetReport(params.kind);
  const bool investment = IsInvestmentReport(params.kind);
  if (!checking && !budget && !investment) {
    ShowNotBuilt();
    return false;
  }
  ReportContext ctx;
  ctx.params = params;
  ctx.ruleChar = params.device == kScreenDevice ? "═"_cp : "=";
  OpenReportData(ctx);
  ReportBody body;
  if (budget)
    PrepareBudgetReport(ctx, body);
  else if (investment)
    PrepareInvestmentReport(ctx, body);
  else
    PrepareCheckingReport(ctx, body);
  return ProduceReport(ctx, body);
}

}  // namespace reports
