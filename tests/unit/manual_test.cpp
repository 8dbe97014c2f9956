#include "setup/manual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frame/wiring.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBinaryDir = PENNWISE_BINARY_DIR;

// The manual as the contents list gives it and as its body prints it: the
// chapter titles and the page numbers, in order.
struct Outline {
  std::vector<std::string> contents;
  std::vector<std::string> body;
};

bool IsChapterTitle(const std::string& line) {
  if (line == "OTHER PAGES") return true;
  for (const setup::ManualChapter& chapter : setup::ManualChapters())
    if (line == chapter.title) return true;
  return false;
}

// The contents list ends where the first chapter's title comes again.
Outline OutlineOf(const reports::Lines& lines) {
  Outline outline;
  std::vector<std::string>* part = &outline.contents;
  std::string firstTitle;
  for (const reports::ReportLine& line : lines) {
    const std::string& text = line.text;
    if (IsChapterTitle(text)) {
      if (firstTitle.empty())
        firstTitle = text;
      else if (text == firstTitle)
        part = &outline.body;
      part->push_back("#" + text);
    } else if (text.rfind("  Page ", 0) == 0) {
      outline.contents.push_back(text.substr(7, 2));
    } else if (text.rfind("Page ", 0) == 0 && text.size() == 7) {
      outline.body.push_back(text.substr(5, 2));
    }
  }
  return outline;
}

setup::ManualPage Page(int number, const std::string& title) {
  return {number, {"   " + title, "", "text"}};
}

// The manual of the help file as built: every page once, the chapters in a
// manual's order from getting started to setup, and the contents list in
// the order the pages print.
TEST(Manual, EveryHelpPageOnceInTheChaptersAndTheContentsInTheSameOrder) {
  frame::ResetProgram();
  std::vector<setup::ManualPage> pages;
  ASSERT_TRUE(setup::ReadManualPages((kBinaryDir / "PENNWISE.HLP").string(), pages));
  ASSERT_GT(pages.size(), 50u);
  const Outline outline = OutlineOf(setup::ManualLines(pages));

  EXPECT_EQ(outline.contents, outline.body);
  std::vector<std::string> chapters;
  std::multiset<std::string> printed;
  for (const std::string& entry : outline.body) {
    if (entry[0] == '#')
      chapters.push_back(entry.substr(1));
    else
      printed.insert(entry);
  }
  EXPECT_EQ(chapters, (std::vector<std::string>{"1  GETTING STARTED", "2  ENTERING DATA",
                                                "3  BALANCING THE CHECKBOOK", "4  REPORTS",
                                                "5  UTILITIES", "6  SETUP"}))
      << "a help page that no chapter names goes under OTHER PAGES: place it in a chapter";
  EXPECT_EQ(printed.size(), pages.size());
  for (const setup::ManualPage& page : pages) {
    const std::string number = (page.number < 10 ? "0" : "") + std::to_string(page.number);
    EXPECT_EQ(printed.count(number), 1u) << "page " << number;
  }
  // The manual opens with the page on getting started.
  ASSERT_GE(outline.body.size(), 2u);
  EXPECT_EQ(outline.body[1], "66");
}

// Pages go by their chapter, not their number; a page no chapter names comes
// last under OTHER PAGES, and a chapter without a page in the file is left
// out of both the contents and the body.
TEST(Manual, PagesFollowTheirChaptersAndUnplacedPagesComeLast) {
  const std::vector<setup::ManualPage> pages = {Page(1, "SUMMARIES"), Page(3, "ENTRY KINDS"),
                                                Page(90, "NOT PLACED"),
                                                Page(66, "GETTING STARTED")};
  const reports::Lines lines = setup::ManualLines(pages);
  const Outline outline = OutlineOf(lines);
  const std::vector<std::string> expected = {
      "#1  GETTING STARTED", "66", "#2  ENTERING DATA", "03",
      "#4  REPORTS",         "01", "#OTHER PAGES",      "90"};
  EXPECT_EQ(outline.contents, expected);
  EXPECT_EQ(outline.body, expected);
  // The contents name each page by its first line of text.
  bool named = false;
  for (const reports::ReportLine& line : lines)
    named = named || line.text == "  Page 03   ENTRY KINDS";
  EXPECT_TRUE(named);
}

}  // namespace
