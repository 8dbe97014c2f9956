#pragma once
// What a report is made of, apart from where its lines go: the choices of
// the report dialogue, the names and records it reads, and its body, which
// turns them into lines one record at a time. Bodies never touch the screen
// or a file; the engine (reports/engine) decides where the lines go, so
// every body can be run and checked by its lines alone.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/records.h"

namespace reports {

constexpr int kAllGroups = 999;  // the group (or investment account) choice "ALL"

// The choices of the report dialogue, converted for the engine.
struct ReportParams {
  std::string kind = "CD";     // account letter + report letter ("CD", "CC", "CS", "CU", ...)
  std::string device = "SCRN:";  // "SCRN:", a printer device, or a disk file path
  int16_t startMonth = 1, startDay = 1, startYear = 0;
  int16_t endMonth = 12, endDay = 31, endYear = 0;
  std::string heading;         // the typed heading; blank gives the default title
  std::string typeLetters;     // the record kinds to print (RecordTypeLetters)
  int linesPerPage = 55;
  int formLength = 66;
  std::string subAccounts = std::string(1, '\0');  // codes of the chosen sub-accounts; "\0" = all
  int account = 1;
  int group = kAllGroups;      // purchase group, or kAllGroups
  bool deductionsOnly = false;
  bool unreconciledOnly = false;
  std::vector<int> setupCodes; // printer set-up codes, sent first on the printer
};

// One line of a report and whether the screen shows it in the warning colours.
struct ReportLine {
  std::string text;  // CP437
  bool warning = false;
  // Lines that must stay together from this one on: on paper a new page
  // starts first when fewer are left on the page; on the screen they start
  // a page of their own.
  int keepTogether = 0;
  // On the screen this line and the rest are the report's closing screen:
  // shown from the top of a cleared screen without the heading, then
  // "PRESS ENTER/END", and any key ends the report.
  bool closingScreen = false;
};

// The lines one step of a report produces. Clearing keeps the lines' text
// buffers, and Add hands one back: a report of thousands of lines formats
// them into the same few buffers instead of allocating one per line.
class Lines {
 public:
  void push_back(ReportLine line) {
    if (used_ < items_.size()) items_[used_] = std::move(line);
    else items_.push_back(std::move(line));
    ++used_;
  }
  // A new line, its text empty (keeping an earlier line's buffer).
  ReportLine& Add() {
    if (used_ == items_.size()) items_.emplace_back();
    ReportLine& line = items_[used_++];
    line.text.clear();
    line.warning = false;
    line.keepTogether = 0;
    line.closingScreen = false;
    return line;
  }
  void clear() { used_ = 0; }
  size_t size() const { return used_; }
  bool empty() const { return used_ == 0; }
  ReportLine& operator[](size_t i) { return items_[i]; }
  const ReportLine& operator[](size_t i) const { return items_[i]; }
  ReportLine* begin() { return items_.data(); }
  ReportLine* end() { return items_.data() + used_; }
  const ReportLine* begin() const { return items_.data(); }
  const ReportLine* end() const { return items_.data() + used_; }

 private:
  std::vector<ReportLine> items_;
  size_t used_ = 0;  // items_ from here on are spare buffers
};

// A transaction file read in blocks: records are fetched by file record
// number, a block of them at a time, and never the whole file at once.
struct RecordSource {
  int32_t end = 3;  // the file's next free record: data is records 3 .. end - 1
  int32_t blockFirst = 0;
  std::vector<store::EntryRecord> block;
  bool failed = false;  // a read failed: the report has no more records
};

// The record `fileRecord` of the source, or nullptr past the data (or after
// a failed read).
const store::EntryRecord* RecordAt(RecordSource& source, int32_t fileRecord);

// An investment account's value, price per share and shares, as its
// records in file order advance them.
struct Valuation {
  double value = 0;
  double price = 0;
  double shares = 0;
};

// Where a report stands and everything it has added up: a copy of it marks
// the start of a screen page, so that paging back produces that page again.
struct ReportProgress {
  int32_t next = 3;          // next file record, or next entry of the check-number order
  double running = 0;        // the balance or total of the last column
  int32_t lastPrinted = 0;   // file record of the last record printed
  bool closed = false;       // the closing lines have been produced
  std::array<double, 56> activity{};       // activity summary table, rows 1..55
  std::array<double, 256> subBalances{};   // balances by sub-account number
  size_t part = 0;           // the part being produced, of a report in parts
  Valuation valuation;       // of the investment account of a statement
};

// A part of a report whose lines are all worked out in one pass over the
// file before any goes out (the summaries, the budget details).
struct PreparedPart {
  std::string title;
  std::vector<std::string> columns;
  Lines lines;
};

// What a report reads besides its records, and the marks it leaves for the
// engine.
struct ReportContext {
  ReportParams params;
  float startDayNumber = 0;
  float endDayNumber = 0;
  std::string accountName;
  std::vector<std::string> groupNames;  // [k] = purchase group k; [0] unused
  std::vector<std::string> subNames;    // [k] = sub-account k; [0] unused
  int subAccountCount = 0;
  double warnLevel = 0;
  std::string ruleChar = "=";  // the screen draws its rules with the double line
  std::string currency = "$";
  RecordSource records;
  // The record a step works on, copied out of the block (the next fetch
  // may replace the block); kept here so that its text buffer is reused.
  store::EntryRecord current;
  // Check-number order: the file records in the order they print.
  std::vector<int32_t> checkOrder;
  // The out-of-order check looks at each record once, the first time the
  // loop reaches it.
  int32_t orderCheckedTo = 0;
  float lastDayNumber = 0;
  bool orderChecking = true;
  bool outOfOrderFound = false;  // set once; the engine shows its warning
  bool overflowFound = false;    // a value too large to print was met; the engine sounds a tone
  std::vector<PreparedPart> prepared;  // the parts of a report worked out beforehand
};

// How a further part of a report begins on paper.
enum class PaperPartBreak {
  NextForm,    // on the top of the next form: a form feed and a line end when
               // form feeds are configured, else the heading's line feeds
  SameSheet,   // a form feed when configured, else nothing; the heading at once
  BlankLines,  // a form feed and a line end when configured, else two empty
               // lines; the heading at once
};

// A report body: its default title and column headings, one step of its
// record loop, and what it does once all its output has gone out.
struct ReportBody {
  ReportProgress start;               // where the loop begins
  std::string title;
  bool datedTitle = true;             // the title line carries the start and end dates
  std::vector<std::string> columns;   // column heading lines
  // Processes the next record (or produces the closing lines) and appends
  // the lines it prints; false once the report has nothing more to do.
  bool (*step)(ReportContext&, ReportProgress&, Lines&) = nullptr;
  // Runs after the report went out completely (not after Esc or a failure).
  void (*finish)(ReportContext&, const ReportProgress&) = nullptr;

  // Reports in parts (one per purchase group or investment account, or the
  // deposit section of a budget summary): after a part's last step, moves
  // the progress to the start of the next part and sets that part's title
  // and columns in `body`; false after the last part. It must change
  // nothing else, since the screen asks it ahead to know whether a part
  // follows.
  bool (*nextPart)(const ReportContext&, ReportProgress&, ReportBody&) = nullptr;
  PaperPartBreak partBreak = PaperPartBreak::NextForm;
  // Added to the screen's "Done" prompt when a further part follows.
  std::string nextPartPrompt;
  // The screen shows the whole heading again on every page, not only on
  // the first.
  bool headingOnEveryScreenPage = false;
};

// Makes `body` produce the parts of ctx.prepared in turn, one line a step.
// With no parts prepared the body produces nothing.
void UsePreparedParts(const ReportContext& ctx, ReportBody& body);

}  // namespace reports
