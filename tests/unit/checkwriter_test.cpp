// The check writer's pieces: the amount in words, the lines of a check on
// its form, the layout file read back (and read when damaged), the checks
// a batch picks and the mark a printed check gets in its record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/wiring.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/rewrite.h"
#include "tests/support/spooler.h"
#include "tests/support/store_fixture.h"
#include "tests/support/utilities_fixture.h"
#include "ui/dates.h"
#include "utilities/checkwriter.h"

namespace {

using state::G;
using utilities::CheckItems;
using utilities::CheckPlace;
using utilities::CheckLayout;

TEST(AmountInWords, WritesWholeUnitsInWordsAndCentsAsHundredths) {
  struct Case {
    double amount;
    const char* words;
  };
  const Case cases[] = {
      {0.05, "Zero and 05/100"},
      {1.00, "One and 00/100"},
      {19.99, "Nineteen and 99/100"},
      {100.00, "One Hundred and 00/100"},
      {123.45, "One Hundred Twenty-Three and 45/100"},
      {1000000.01, "One Million and 01/100"},
      {2014.70, "Two Thousand Fourteen and 70/100"},
      {90017.3, "Ninety Thousand Seventeen and 30/100"},
      // The largest amount the entry screen takes.
      {9999999.99,
       "Nine Million Nine Hundred Ninety-Nine Thousand Nine Hundred Ninety-Nine and 99/100"},
      // A split check's lines can add up to more.
      {1234567890.5,
       "One Billion Two Hundred Thirty-Four Million Five Hundred Sixty-Seven Thousand "
       "Eight Hundred Ninety and 50/100"},
      // Rounded to the cent, not cut: 0.1 + 0.2 is a hair above 0.3.
      {0.1 + 0.2, "Zero and 30/100"},
      {2.675, "Two and 68/100"},
      {-1.00, ""},
      {1e13, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(utilities::AmountInWords(c.amount), c.words) << c.amount;
}

// A check form of 8 lines with every item placed: the golden lines show
// where each lands, the words wrapped at their width, the memo cut at
// column 80 and an item with row 0 left out.
CheckLayout SmallForm() {
  CheckLayout layout;
  layout.checksPerPage = 3;
  layout.linesPerCheck = 8;
  layout.date = {1, 61};
  layout.payee = {3, 10};
  layout.figures = {3, 60};
  layout.words = {5, 4};
  layout.wordsWidth = 40;
  layout.memo = {8, 70};
  return layout;
}

store::EntryRecord CheckRecord(float number, double amount, const std::string& payee) {
  store::EntryRecord r;
  r.Kind = 'C';
  r.Month = 1;
  r.Day = 5;
  r.Year = 3;
  r.CheckNo = number;
  r.Amount = amount;
  r.SetRemark(payee);
  r.WriteCheck = 'Y';
  r.SubAcct = 1;
  return r;
}

TEST(CheckLines, PlaceEachItemAtItsRowAndColumn) {
  frame::ResetProgram();
  G.Config.CurrencySymbol = "$";
  const CheckItems items = utilities::ItemsOfCheck(CheckRecord(101, 9999999.99, "Landlord"),
                                                   "January rent", SmallForm());
  const std::vector<std::string> expected = {
      std::string(60, ' ') + "01/05/2003",
      "",
      "         Landlord" + std::string(42, ' ') + "$***9,999,999.99",
      "",
      "   Nine Million Nine Hundred Ninety-Nine",
      "   Thousand Nine Hundred Ninety-Nine and",
      "   99/100",
      std::string(69, ' ') + "January ren",
  };
  EXPECT_EQ(utilities::CheckLines(SmallForm(), items), expected);
}

TEST(CheckTexts, EndAPageWithAFormFeedAfterEveryThirdCheckAndAfterTheLast) {
  frame::ResetProgram();
  CheckLayout layout;
  layout.linesPerCheck = 2;
  layout.date = {1, 1};
  layout.payee = {2, 1};
  layout.figures = layout.words = layout.memo = {0, 1};
  std::vector<CheckItems> checks(4);
  for (size_t i = 0; i < checks.size(); ++i) {
    checks[i].date = "D" + std::to_string(i + 1);
    checks[i].payee = "P" + std::to_string(i + 1);
  }
  struct Case {
    int perPage;
    bool formFeed;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {3, true, {"D1\r\nP1\r\n", "D2\r\nP2\r\n", "D3\r\nP3\r\n\f", "D4\r\nP4\r\n\f"}},
      {1, true, {"D1\r\nP1\r\n\f", "D2\r\nP2\r\n\f", "D3\r\nP3\r\n\f", "D4\r\nP4\r\n\f"}},
      // Continuous forms without form feeds: each check keeps its full height.
      {3, false, {"D1\r\nP1\r\n", "D2\r\nP2\r\n", "D3\r\nP3\r\n", "D4\r\nP4\r\n"}},
  };
  for (const Case& c : cases) {
    layout.checksPerPage = c.perPage;
    layout.formFeed = c.formFeed;
    EXPECT_EQ(utilities::CheckTexts(layout, checks), c.texts) << c.perPage << c.formFeed;
  }
  // A blank row in the middle of a check still takes its line.
  layout.date = {2, 1};
  layout.payee = {0, 1};
  EXPECT_EQ(utilities::CheckTexts(layout, {checks[0]}).front(), "\r\nD1\r\n");
}

TEST(WriteChecks, SendTheControlCodesAsTypedBeforeEachCheckAndTheTextAsUtf8) {
  frame::ResetProgram();
  testdata::DataDir bin;
  testdata::WriteScript(bin / "lp", "/bin/cat > '" + (bin / "job") + "'");
  testdata::PathSetTo path(bin.path());
  CheckLayout layout = SmallForm();
  layout.checksPerPage = 1;
  layout.linesPerCheck = 1;
  layout.payee = {1, 1};
  layout.controls = "27, 64,200";
  CheckItems first, second;
  first.payee = "Caf\x82";  // CP437 e acute
  second.payee = "Zed";
  ASSERT_TRUE(utilities::WriteChecks(layout, {first, second}, "PRN", ""));
  EXPECT_EQ(testdata::ReadFileText(bin / "job"),
            "\x1b@\xC8"
            "Caf\u00e9\r\n\f"
            "\x1b@\xC8"
            "Zed\r\n\f");

  // To a disk file: the CP437 text alone, as a report's .PWP file has it.
  testdata::DataDir data;
  ASSERT_TRUE(utilities::WriteChecks(layout, {first}, "PRN", data / "CHECKS.PWP"));
  EXPECT_EQ(testdata::ReadFileText(data / "CHECKS.PWP"), "Caf\x82\r\n\f");
}

TEST(ControlCodes, AreDecimalBytesSeparatedByCommas) {
  struct Case {
    const char* typed;
    bool ok;
    std::string bytes;
  };
  const Case cases[] = {
      {"", true, ""},
      {"   ", true, ""},
      {"27,64", true, "\x1b@"},
      {" 27 , 15 ", true, "\x1b\x0f"},
      {"0,255", true, std::string("\0\xFF", 2)},
      {"256", false, ""},
      {"27,,64", false, ""},
      {"-1", false, ""},
      {"ESC", false, ""},
      {"27.5", false, ""},
  };
  for (const Case& c : cases) {
    std::string bytes = "left over";
    EXPECT_EQ(utilities::ParseControlCodes(c.typed, bytes), c.ok) << c.typed;
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.typed;
    }
  }
}

// Every item placed must fit on the line whole: the figures ("$" and 15
// characters), the date (10, or 18 in words), the payee (25) and the memo
// (65) may not run past column 80; an item left out (row 0) may stand
// anywhere.
TEST(CheckLayoutProblem, AnItemThatWouldRunPastColumn80IsRefusedWithItsName) {
  G.Config.CurrencySymbol = "$";
  struct Case {
    CheckPlace CheckLayout::*item;
    int row, column;
    bool dateInWords;
    utilities::LayoutPart part;
    const char* message;
  };
  using utilities::LayoutPart;
  const Case cases[] = {
      {&CheckLayout::figures, 6, 65, false, LayoutPart::None, ""},
      {&CheckLayout::figures, 6, 66, false, LayoutPart::Figures, "FIGURES TOO WIDE"},
      {&CheckLayout::figures, 6, 75, false, LayoutPart::Figures, "FIGURES TOO WIDE"},
      {&CheckLayout::figures, 0, 75, false, LayoutPart::None, ""},
      {&CheckLayout::date, 3, 71, false, LayoutPart::None, ""},
      {&CheckLayout::date, 3, 72, false, LayoutPart::Date, "DATE TOO WIDE"},
      {&CheckLayout::date, 3, 63, true, LayoutPart::None, ""},
      {&CheckLayout::date, 3, 64, true, LayoutPart::Date, "DATE TOO WIDE"},
      {&CheckLayout::payee, 6, 56, false, LayoutPart::None, ""},
      {&CheckLayout::payee, 6, 57, false, LayoutPart::Payee, "PAY TO TOO WIDE"},
      {&CheckLayout::memo, 13, 16, false, LayoutPart::None, ""},
      {&CheckLayout::memo, 13, 17, false, LayoutPart::Memo, "MEMO TOO WIDE"},
  };
  for (const Case& c : cases) {
    CheckLayout layout;
    layout.dateInWords = c.dateInWords;
    layout.*c.item = {c.row, c.column};
    const utilities::LayoutProblem problem = utilities::CheckLayoutProblem(layout);
    EXPECT_EQ(problem.part, c.part) << c.message << " at column " << c.column;
    EXPECT_EQ(problem.message, c.message) << "column " << c.column;
    if (c.part != LayoutPart::None) {
      EXPECT_EQ(problem.value, utilities::LayoutValue::Column);
    }
  }
}

TEST(CheckLayoutFile, ReadsBackWhatItWrote) {
  CheckLayout layout;
  layout.checksPerPage = 1;
  layout.linesPerCheck = 30;
  layout.formFeed = false;
  layout.dateInWords = true;
  layout.date = {2, 50};
  layout.payee = {5, 9};
  layout.figures = {5, 61};
  layout.words = {7, 3};
  layout.wordsWidth = 55;
  layout.memo = {0, 1};
  layout.controls = "27,64,27,15";
  const std::string text = utilities::FormatCheckLayout(layout);
  EXPECT_EQ(text.substr(0, 21), "\"CHECKS PER PAGE\",1\r\n");
  std::string problem = "not cleared";
  const CheckLayout back = utilities::ParseCheckLayout(text, problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(utilities::FormatCheckLayout(back), text);
}

TEST(CheckLayoutFile, KeepsWhatCanBeReadOfADamagedFileAndDefaultsTheRest) {
  const CheckLayout defaults;
  // Line 2 is garbled, the date lies below a 10-line check, the payee's
  // line has lost a value; the words and the codes are whole.
  const std::string file =
      "\"CHECKS PER PAGE\",1\r\n"
      "\"LINES PER CHECK\",x7\r\n"
      "\"DATE\",40,50\r\n"
      "\"PAY TO\",5\r\n"
      "\"WORDS\",7,3,55\r\n"
      "\"CONTROL CODES\",\"27,15\"\r\n";
  std::string problem;
  const CheckLayout layout = utilities::ParseCheckLayout(file, problem);
  EXPECT_EQ(problem, "line 2 cannot be read");
  EXPECT_EQ(layout.checksPerPage, 1);
  EXPECT_EQ(layout.linesPerCheck, defaults.linesPerCheck);
  EXPECT_EQ(layout.date.row, defaults.date.row);  // 40 does not fit the check's 22 lines
  EXPECT_EQ(layout.payee.row, defaults.payee.row);
  EXPECT_EQ(layout.words.row, 7);
  EXPECT_EQ(layout.wordsWidth, 55);
  EXPECT_EQ(layout.controls, "27,15");
  EXPECT_EQ(utilities::CheckLayoutProblem(layout).part, utilities::LayoutPart::None);

  // Bytes that are no layout at all: the defaults, and a problem to tell.
  const CheckLayout junk =
      utilities::ParseCheckLayout(std::string("\x01\xFF\0garbage\n\"MEMO\",1", 20), problem);
  EXPECT_EQ(problem, "line 1 cannot be read");
  EXPECT_EQ(utilities::FormatCheckLayout(junk), utilities::FormatCheckLayout(defaults));

  // Values each readable but not fitting together.
  utilities::ParseCheckLayout("\"WORDS\",8,30,60\r\n", problem);
  EXPECT_EQ(problem, "it holds values that do not fit a check (WORDS PAST COLUMN 80)");
}

// ---- the checks of an account and their marks ---------------------------------------------

class CheckFileTest : public testdata::StoreTest {
 protected:
  // Checks of account 1: numbers out of order, one check written by hand
  // (N), one in sub-account 2, one with a memo, a negative split total and
  // a deposit between them. The reserved bytes hold odd values, which the
  // mark must leave alone.
  void SetUp() override {
    StoreTest::SetUp();
    using testdata::Rec;
    Rec landlord{'C', 1, 5, 3, 'N', 'N', 103, 2, 700.00, "Landlord", 'M', 1, ""};
    landlord.writeCheck = 'Y';
    std::vector<Rec> records;
    records.push_back(Check(105, 12.50, "Grocer", 'Y', 1));  // file record 3
    records.push_back(landlord);                             // 4, memo 5 and 6
    for (const Rec& m : testdata::MemoRecords(landlord, "January rent")) records.push_back(m);
    records.push_back(Check(101, 40.00, "By hand", 'N', 1));                       // 7
    records.push_back({'D', 1, 6, 3, 'N', 'N', 0, 0, 900.00, "Pay", '*', 1, ""});  // 8
    records.push_back(Check(104, 25.00, "Other book", 'Y', 2));                    // 9
    records.push_back(Check(102, -5.00, "Refund split", 'Y', 1));                  // 10
    records.push_back(Check(106, 60.00, "Past the range", 'Y', 1));                // 11
    testdata::Bytes file = testdata::CheckingFile(records);
    for (size_t r = 2; r < file.size() / 64; ++r) {
      file[r * 64 + 53] = static_cast<uint8_t>(0xA0 + r);
      file[r * 64 + 63] = 0x7F;
    }
    testdata::WriteFileBytes(Path("7CHECK1.DAT"), file);
    before_ = testdata::ReadFileBytes(Path("7CHECK1.DAT"));
  }
  static testdata::Rec Check(float number, double amount, const std::string& payee, char mark,
                             uint8_t sub) {
    testdata::Rec r{'C', 1, 7, 3, 'N', 'N', number, 1, amount, payee, '*', sub, ""};
    r.writeCheck = mark;
    return r;
  }
  // A fresh start of the program with `keys` to come, on this data path.
  void Keys(const std::string& keys) {
    testing_support::StartWithKeys(keys);
    G.DataPath = DataPath();
  }
  std::vector<int32_t> Records(const std::vector<utilities::CheckEntry>& checks) {
    std::vector<int32_t> records;
    for (const auto& c : checks) records.push_back(c.fileRecord);
    return records;
  }
  testdata::Bytes before_;
};

TEST_F(CheckFileTest, ReadChecksFindsEveryCheckWithItsMemo) {
  std::vector<utilities::CheckEntry> checks;
  ASSERT_TRUE(utilities::ReadChecks(1, checks));
  EXPECT_EQ(Records(checks), (std::vector<int32_t>{3, 4, 7, 9, 10, 11}));
  EXPECT_EQ(checks[1].memo, "January rent");
  EXPECT_EQ(checks[0].memo, "");
  // An account without a checking file has no checks, and gets no file.
  ASSERT_TRUE(utilities::ReadChecks(2, checks));
  EXPECT_TRUE(checks.empty());
  EXPECT_FALSE(platform::FileExists(Path("7CHECK2.DAT")));
}

TEST_F(CheckFileTest, ABatchTakesTheMarkedChecksOfItsRangeInNumberOrder) {
  std::vector<utilities::CheckEntry> checks;
  ASSERT_TRUE(utilities::ReadChecks(1, checks));
  const std::string sub1(1, '\x01'), all(1, '\0');
  struct Case {
    int first, last;
    std::string subs;
    std::vector<int32_t> records;
    int leftOut;
  };
  const Case cases[] = {
      // 101 was written by hand, 102 has no amount to write, 104 is another book's.
      {101, 105, sub1, {4, 3}, 1},
      {101, 106, all, {4, 9, 3, 11}, 1},
      {103, 103, sub1, {4}, 0},  // first and last included
      {107, 999, sub1, {}, 0},
  };
  for (const Case& c : cases) {
    int leftOut = -1;
    EXPECT_EQ(Records(utilities::BatchChecks(checks, c.first, c.last, c.subs, leftOut)), c.records)
        << c.first;
    EXPECT_EQ(leftOut, c.leftOut) << c.first;
  }
}

TEST(DatedChecks, TakeEveryCheckOfTheirDatesBothIncludedInNumberOrder) {
  // Checks made by hand, in file order: across the turn of the century,
  // marked and not, one without a sub-account (the first), two of number
  // 102, one amount no check can carry.
  struct Made {
    int32_t fileRecord;
    float number;
    int month, day, year, sub;
    char mark;
    double amount;
  };
  const Made made[] = {
      {3, 105, 12, 31, 99, 1, 'Y', 10.00}, {4, 101, 1, 1, 0, 1, 'N', 20.00},
      {5, 103, 1, 15, 0, 2, 'Y', 30.00},   {6, 102, 1, 31, 0, 0, 'N', 40.00},
      {7, 104, 1, 31, 0, 1, 'Y', -5.00},   {8, 102, 2, 1, 0, 1, 'Y', 50.00},
  };
  std::vector<utilities::CheckEntry> checks;
  for (const Made& m : made) {
    utilities::CheckEntry c;
    c.record.Kind = 'C';
    c.record.Month = static_cast<uint8_t>(m.month);
    c.record.Day = static_cast<uint8_t>(m.day);
    c.record.Year = static_cast<uint8_t>(m.year);
    c.record.CheckNo = m.number;
    c.record.SubAcct = static_cast<uint8_t>(m.sub);
    c.record.WriteCheck = m.mark;
    c.record.Amount = m.amount;
    c.fileRecord = m.fileRecord;
    checks.push_back(c);
  }
  const std::string sub1(1, '\x01'), sub2(1, '\x02'), all(1, '\0');
  struct Case {
    int fromMonth, fromDay, fromYear, toMonth, toDay, toYear;
    std::string subs;
    std::vector<int32_t> records;
    int leftOut;
  };
  const Case cases[] = {
      // January 2000: both ends included, N and no sub-account taken, 104 left out.
      {1, 1, 0, 1, 31, 0, sub1, {4, 6}, 1},
      {12, 31, 99, 1, 1, 0, all, {4, 3}, 0},           // 1999 sorts before 2000
      {1, 31, 0, 2, 1, 0, all, {6, 8}, 1},             // equal numbers in file order
      {12, 1, 99, 12, 31, 0, all, {4, 6, 8, 5, 3}, 1},  // the whole file
      {1, 1, 0, 1, 31, 0, sub2, {5}, 0},
      {1, 16, 0, 1, 30, 0, all, {}, 0},  // no check in the dates
      {1, 31, 0, 1, 31, 0, sub1, {6}, 1},
  };
  for (const Case& c : cases) {
    int leftOut = -1;
    const float from = ui::DayNumberOf(c.fromMonth, c.fromDay, c.fromYear);
    const float to = ui::DayNumberOf(c.toMonth, c.toDay, c.toYear);
    std::vector<int32_t> records;
    for (const auto& check : utilities::DatedChecks(checks, from, to, c.subs, leftOut))
      records.push_back(check.fileRecord);
    EXPECT_EQ(records, c.records) << c.fromMonth << "/" << c.fromDay << "/" << c.fromYear;
    EXPECT_EQ(leftOut, c.leftOut) << c.fromMonth << "/" << c.fromDay << "/" << c.fromYear;
  }
}

TEST_F(CheckFileTest, MarkingPrintedChangesOnlyTheWriteCheckLetterOfThoseChecks) {
  // 3 and 4 printed; 7 was never marked and 8 is no check: they stay.
  ASSERT_TRUE(utilities::MarkChecksPrinted(1, {3, 4, 7, 8}));
  const testdata::Bytes after = testdata::ReadFileBytes(Path("7CHECK1.DAT"));
  ASSERT_EQ(after.size(), before_.size());
  std::vector<size_t> changed;
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != before_[i]) changed.push_back(i);
  EXPECT_EQ(changed, (std::vector<size_t>{2 * 64 + 61, 3 * 64 + 61}));
  EXPECT_EQ(after[2 * 64 + 61], 'N');
  EXPECT_EQ(after[3 * 64 + 61], 'N');
  EXPECT_TRUE(testdata::FileNames(DataPath()) == (std::vector<std::string>{"7CHECK1.DAT"}))
      << "no temporary file or journal left";

  // The next batch leaves them out.
  std::vector<utilities::CheckEntry> checks;
  ASSERT_TRUE(utilities::ReadChecks(1, checks));
  int leftOut = 0;
  EXPECT_EQ(Records(utilities::BatchChecks(checks, 101, 106, std::string(1, '\0'), leftOut)),
            (std::vector<int32_t>{9, 11}));
}

TEST_F(CheckFileTest, MarkingRefusesAFileEndingInPartOfARecordAndChangesNothing) {
  testdata::Bytes damaged = before_;
  damaged.resize(damaged.size() + 10, 'x');
  testdata::WriteFileBytes(Path("7CHECK1.DAT"), damaged);
  Keys("x");
  EXPECT_FALSE(utilities::MarkChecksPrinted(1, {3}));
  EXPECT_NE(platform::ScreenText().find("ends in part of a record"), std::string::npos);
  EXPECT_EQ(testdata::ReadFileBytes(Path("7CHECK1.DAT")), damaged);
}

TEST_F(CheckFileTest, AFaultAtAnyStepMarksEveryCheckOrNone) {
  testdata::Bytes marked = before_;
  marked[2 * 64 + 61] = marked[3 * 64 + 61] = 'N';
  bool sawNone = false, sawAll = false;
  for (int skip = 0;; ++skip) {
    testdata::WriteFileBytes(Path("7CHECK1.DAT"), before_);
    Keys("");
    // This operation and every one after it fails; the error box then
    // waits for a key that never comes.
    platform::InjectFileFault(platform::err::kDiskFull, skip, 1000);
    testing_support::RunUntilKeysEnd([] { utilities::MarkChecksPrinted(1, {3, 4}); });
    const bool reached = platform::PendingFileFaults() < 1000;
    platform::InjectFileFault(0, 0, 0);
    ASSERT_TRUE(store::RecoverRewrites(DataPath()));
    const testdata::Bytes after = testdata::ReadFileBytes(Path("7CHECK1.DAT"));
    EXPECT_TRUE(after == before_ || after == marked) << "fault after " << skip << " operations";
    sawNone |= after == before_;
    sawAll |= after == marked;
    if (!reached) break;
  }
  EXPECT_TRUE(sawNone);
  EXPECT_TRUE(sawAll);
}

}  // namespace
