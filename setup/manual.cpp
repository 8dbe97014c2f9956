/*
 * Turns the help file into a report on paper or in a disk file. PrintManual asks for the target,
 * ReadManualPages decodes the file block by block, and ManualLines lays out the whole text in
 * memory before printing starts. The report engine then fetches that text through ManualStep, one
 * line a call. The step function is not handed the lines, so they reach it through the file-level
 * pointer manualLines, which has to be set before ProduceReport runs and is cleared right after.
 */
#include "setup/manual.h"

#include <map>
#include <string>

#include "forms/ask.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/system.h"
#include "reports/engine.h"
#include "state/runstate.h"
#include "ui/basic.h"
#include "ui/errors.h"
#include "ui/help.h"
#include "ui/windows.h"

namespace setup {

using state::G;

namespace {


// Cuts spaces only; a NUL at the end stops it, which is why ReadManualPages trims each row twice.
std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string TrimLeft(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

// Pads to two digits so the contents line up: 7 gives "07", 66 stays "66".
std::string PageNumber(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

// A page's first line of text.
std::string PageTitle(const ManualPage& page) {
  for (const std::string& row : page.rows)
    if (!TrimLeft(row).empty()) return TrimLeft(row);
  return "";
}

// A chapter as printed: its title and the pages of the help file it holds.
struct Section {
  std::string title;
  // These point into the vector given to Arrange, which must stay alive and unchanged while the
  // sections are in use.
  std::vector<const ManualPage*> pages;
};

// The pages in the chapters' order, each page once; the pages no chapter
// names come last, in page order.
std::vector<Section> Arrange(const std::vector<ManualPage>& pages) {
  // Holds the pages not yet placed. Taking a page erases it, so a number named twice is printed
  // once, and the map's key order puts the leftovers in page order.
  std::map<int, const ManualPage*> left;
  for (const ManualPage& page : pages) left[page.number] = &page;
  std::vector<Section> sections;
  Section others{"OTHER PAGES", {}};
  auto take = [&](Section& section, int number) {
    auto found = left.find(number);
    // The help file lacks this page, or an earlier chapter has taken it.
    if (found == left.end()) return;
    section.pages.push_back(found->second);
    left.erase(found);
  };
  for (const ManualChapter& chapter : ManualChapters()) {
    Section section{chapter.title, {}};
    for (int number : chapter.pages) take(section, number);
    if (!section.pages.empty()) sections.push_back(std::move(section));
  }
  for (const auto& [number, page] : left) others.pages.push_back(page);
  if (!others.pages.empty()) sections.push_back(std::move(others));
  return sections;
}

// The lines the body hands out; set for the one run of the report.
const reports::Lines* manualLines = nullptr;

// progress.next is the index of the line to hand out. With 3 lines, the calls at 0, 1 and 2 each
// add one and return true; the call at 3 adds nothing and returns false, which ends the body.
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
  // Opening and measuring share one guarded step, so an error number from either is reported the
  // same way and leads to the same close.
  if (!ui::Guarded(ui::Recovery::Routine, [&] {
        int number = platform::OpenFile(path, platform::OpenMode::Read, file);
        return number != 0 ? number : platform::FileLength(file, length);
      })) {
    platform::CloseFile(file);
    return false;
  }
  // Whole blocks only: the division drops a shorter piece at the end of the file.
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
    // Only the bytes really read are decoded, since the buffer still holds the previous page
    // beyond them.
    ui::DecodeHelpImage(std::string_view(block.data(), got), chars, attrs);
    ManualPage manual;
    manual.number = page;
    bool text = false;
    for (int r = 0; r < ui::kHelpPageRows; ++r) {
      std::string row = TrimRight(chars.substr(static_cast<size_t>(r * ui::kHelpPageCols),
                                               ui::kHelpPageCols));
      // NULs become blanks after the first trim, so a second one is needed: "AB", NUL, two spaces
      // is cut to "AB" and NUL, becomes "AB" and a space, and ends as "AB".
      for (char& c : row)
        if (c == '\0') c = ' ';
      row = TrimRight(row);
      text = text || !row.empty();
      manual.rows.push_back(row);
    }
    while (!manual.rows.empty() && manual.rows.back().empty()) manual.rows.pop_back();
    // A blank page is skipped but still counts: the page after it keeps its block number, which
    // the chapter table relies on.
    if (text) pages.push_back(manual);
  }
  platform::CloseFile(file);
  return ok;
}

// The numbers are block positions in the help file, counted from 1. A page added to the help file
// but not here is still printed, under "OTHER PAGES".
const std::vector<ManualChapter>& ManualChapters() {
  static const std::vector<ManualChapter> chapters = {
      {"1  GETTING STARTED", {66, 47, 48, 46, 49, 6, 50, 65, 17, 18, 19, 56, 57, 58, 53}},
      {"2  ENTERING DATA", {3, 4, 5, 10, 11, 12, 39, 55, 68, 35, 36, 37, 38}},
      {"3  BALANCING THE CHECKBOOK", {7, 8}},
      {"4  REPORTS", {51, 52, 20, 21, 22, 23, 24, 25, 2, 43, 44, 45, 1}},
      {"5  UTILITIES", {40, 41, 80, 42, 31, 32, 33, 63, 64, 34, 13, 14, 15, 16,
                        70, 71, 72, 26, 27, 28, 29, 73, 74, 75, 76, 67, 30}},
      {"6  SETUP", {54, 60, 61, 62, 69, 79, 59, 9, 78}},
  };
  return chapters;
}

reports::Lines ManualLines(const std::vector<ManualPage>& pages) {
  // Contents and body both walk this one arrangement, so they cannot differ in order.
  const std::vector<Section> sections = Arrange(pages);
  reports::Lines lines;
  lines.push_back({"CONTENTS"});
  for (const Section& section : sections) {
    lines.push_back({""});
    lines.push_back({section.title});
    for (const ManualPage* page : section.pages)
      lines.push_back({"  Page " + PageNumber(page->number) + "   " + PageTitle(*page)});
  }
  for (const Section& section : sections) {
    lines.push_back({""});
    // A chapter's title stands on the sheet of its first page.
    reports::ReportLine title{section.title};
    // The rows plus three lines: the title, the blank line and the page heading. A first page of
    // 20 rows asks for 23. Arrange drops empty sections, so front() has a page.
    title.keepTogether = static_cast<int>(section.pages.front()->rows.size()) + 3;
    lines.push_back(title);
    for (const ManualPage* page : section.pages) {
      lines.push_back({""});
      reports::ReportLine heading{"Page " + PageNumber(page->number)};
      // The heading and its rows; the blank line before it may stay behind on the previous sheet.
      heading.keepTogether = static_cast<int>(page->rows.size()) + 1;
      lines.push_back(heading);
      for (const std::string& row : page->rows) lines.push_back({row});
    }
  }
  return lines;
}

void PrintManual() {
  ShowChoice();
  std::string device;
  // Keys other than P, D and Esc leave the device empty, and the loop waits for another.
  for (;;) {
    const std::string key = forms::WaitKeyWithHelp();
    if (key == "\x1b") return;
    if (key == "p" || key == "P")
      device = G.Config.PrinterDevice;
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
  ctx.params.linesPerPage = G.Config.LinesPerPage;
  ctx.params.formLength = G.Config.FormLength;
  reports::ReportBody body;
  body.start.next = 0;
  body.title = "PENNWISE 7 MANUAL";
  body.datedTitle = false;
  body.step = ManualStep;
  manualLines = &lines;
  const bool done = reports::ProduceReport(ctx, body);
  // `lines` is local to this function, so the pointer must not outlive the run.
  manualLines = nullptr;
  G.Banner = kBanner;
  ui::DrawMainFrame(0);  // the box offering to stop the printing goes with it
  if (!done) return;
  ui::DrawWindow(11, 14, 15, 66, ui::kHighlightColours);
  // Counts the pages that hold text, not the blocks of the help file.
  ui::PrintAt(std::to_string(pages.size()) + " help pages printed.", 12, 17, ui::kHighlightColours);
  ui::PauseMessage("PRESS ANY KEY TO RETURN TO PENNWISE", 25);
}

}  // namespace setup
