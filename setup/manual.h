#pragma once
// Menu item "Print manual": every page of the help file, chapter by chapter
// in the order a manual is read, after a table of contents in the same
// order, to the printer or to a disk file, through the report engine (page
// headings, line counts, form feeds).
#include <string>
#include <vector>

#include "reports/report.h"

namespace setup {

struct ManualPage {
  int number = 0;
  std::vector<std::string> rows;  // the page's rows (CP437), trailing blanks cut
};

// The pages of the help file at `path` that hold any text, in page order.
// False (error shown) when the file cannot be read.
bool ReadManualPages(const std::string& path, std::vector<ManualPage>& pages);

// A chapter of the manual: its title and its help pages in reading order.
struct ManualChapter {
  std::string title;
  std::vector<int> pages;
};

// The chapters in reading order: getting started, entering data,
// balancing, reports, utilities, setup.
const std::vector<ManualChapter>& ManualChapters();

// The manual's lines: the table of contents (each chapter's title with its
// pages' numbers and first lines of text), then the chapters in the same
// order, every page under its number and kept together on paper. Pages that
// no chapter names follow under "OTHER PAGES"; a chapter's page the help
// file lacks is left out, and a chapter without any pages too.
reports::Lines ManualLines(const std::vector<ManualPage>& pages);

// The screen: P prints, D writes MANUAL.PWP in the data path, Esc leaves.
void PrintManual();

}  // namespace setup
