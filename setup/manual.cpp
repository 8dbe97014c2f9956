#include "setup/manual.h"

#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/system.h"
#include "reports/engine.h"
#include "setup/screen.h"
#include "state/runstate.h"
#include "ui/basic.h"
#include "ui/errors.h"
#include "ui/help.h"
#include "ui/windows.h"

namespace setup {

using state::G;

namespace {


std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string TrimLeft(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

std::string PageNumber(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

// The lines the body hands out; set for the one run of the report.
const reports::Lines* manualLines = nullptr;

bool ManualStep(reports::ReportContext&, reports::ReportProgress& progress, reports::Lines& out) {
  if (manualLines == nullptr || progress.next < 0 ||
      static_cast<size_t>(progress.next) >= manualLines->size())
    return false;
  out.push_back((*manualLines)[static_cast<size_t>(progress.next)]);
  ++progress.next;
  return true;
}

const char* const kBanner = "PRINT MANUAL";

void ShowChoice() {
  G.Banner = kBanner;
  G.HelpTopics = "59";
  ui::DrawMainFrame(0);
  ui::DrawWindow(9, 15, 15, 66, ui::kNormalColours);
  ui::PrintAt("Print every help page, with a table of contents:", 10, 17, ui::kNormalColours);
  ui::PrintAt("P  to the printer", 12, 20, ui::kNormalColours);
  ui::PrintAt("D  to MANUAL.PWP in the data directory", 13, 20, ui::kNormalColours);
  ui::PrintAt("Esc  back to Pennwise", 14, 20, ui::kNormalColours);
}

}  // namespace

bool ReadManualPages(const std::string& path, std::vector<ManualPage>& pages) {
  pages.clear();
  platform::FileHandle file = -1;
  int64_t length = 0;
  if (!ui::Guarded(ui::Recovery::Routine, [&] {
        int number = platform::OpenFile(path, platform::OpenMode::Read, file);
        return number != 0 ? number : platform::FileLength(file, length);
      })) {
    platform::CloseFile(file);
    return false;
  }
  const int count = static_cast<int>(length / ui::kHelpBlockSize);
  std::string block(ui::kHelpBlockSize, '\0');
  bool ok = true;
  for (int page = 1; page <= count && ok; ++page) {
    size_t got = 0;
    ok = ui::Guarded(ui::Recovery::Routine, [&] {
      return platform::ReadAt(file, int64_t{page - 1} * ui::kHelpBlockSize, block.data(),
                              block.size(), got);
    });
    if (!ok) break;
    std::string chars, attrs;
    ui::DecodeHelpImage(std::string_view(block.data(), got), chars, attrs);
    ManualPage manual;
    manual.number = page;
    bool text = false;
    for (int r = 0; r < ui::kHelpPageRows; ++r) {
      std::string row = TrimRight(chars.substr(static_cast<size_t>(r * ui::kHelpPageCols),
                                               ui::kHelpPageCols));
      for (char& c : row)
        if (c == '\0') c = ' ';
      row = TrimRight(row);
      text = text || !row.empty();
      manual.rows.push_back(row);
    }
    while (!manual.rows.empty() && manual.rows.back().empty()) manual.rows.pop_back();
    if (text) pages.push_back(manual);
  }
  platform::CloseFile(file);
  return ok;
}

reports::Lines ManualLines(const std::vector<ManualPage>& pages) {
  reports::Lines lines;
  lines.push_back({"CONTENTS"});
  lines.push_back({""});
  for (const ManualPage& page : pages) {
    std::string title;
    for (const std::string& row : page.rows)
      if (title.empty()) title = TrimLeft(row);
    lines.push_back({"  Page " + PageNumber(page.number) + "   " + title});
  }
  for (const ManualPage& page : pages) {
    lines.push_back({""});
    reports::ReportLine heading{"Page " + PageNumber(page.number)};
    heading.keepTogether = static_cast<int>(page.rows.size()) + 1;
    lines.push_back(heading);
    for (const std::string& row : page.rows) lines.push_back({row});
  }
  return lines;
}

void PrintManual() {
  ShowChoice();
  std::string device;
  for (;;) {
    const std::string key = WaitCommandKey();
    if (key == "\x1b") return;
    if (key == "p" || key == "P") device = G.PrinterDevice;
    else if (key == "d" || key == "D") device = G.DataPath + "MANUAL.PWP";
    if (!device.empty()) break;
  }
  const std::string helpFile = platform::FindSystemFile(G.SystemPath, ui::kHelpFileName);
  if (!platform::FileExists(helpFile)) {
    ui::RaiseError(ui::kHelpFileMissing);
    return;
  }
  std::vector<ManualPage> pages;
  if (!ReadManualPages(helpFile, pages)) return;
  const reports::Lines lines = ManualLines(pages);

  reports::ReportContext ctx;
  ctx.params.kind = "SP";
  ctx.params.device = device;
  ctx.params.linesPerPage = G.LinesPerPage;
  ctx.params.formLength = G.FormLength;
  reports::ReportBody body;
  body.start.next = 0;
  body.title = "PENNWISE 7 MANUAL";
  body.datedTitle = false;
  body.step = ManualStep;
  manualLines = &lines;
  const bool done = reports::ProduceReport(ctx, body);
  manualLines = nullptr;
  G.Banner = kBanner;
  ui::DrawMainFrame(0);  // the box offering to stop the printing goes with it
  if (!done) return;
  ui::DrawWindow(11, 14, 15, 66, ui::kHighlightColours);
  ui::PrintAt(std::to_string(pages.size()) + " help pages printed.", 12, 17, ui::kHighlightColours);
  ui::PauseMessage("PRESS ANY KEY TO RETURN TO PENNWISE", 25);
}

}  // namespace setup
