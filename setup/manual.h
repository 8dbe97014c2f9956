#pragma once
// Menu item "Print manual": every page of the help file, in page order after
// a table of contents, to the printer or to a disk file, through the report
// engine (page headings, line counts, form feeds).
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

// The manual's lines: the table of contents (each page's number and its
// first line of text), then every page under its number, kept together on
// paper.
reports::Lines ManualLines(const std::vector<ManualPage>& pages);

// The screen: P prints, D writes MANUAL.PWP in the data path, Esc leaves.
void PrintManual();

}  // namespace setup
