// Investment edit and change typed as a person would: the search form, the
// record by number and by search in both directions, paging, the record
// display, changes, deletion and the refusals. The results are read back as
// the bytes of 7INVEST.DAT.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "invest/change.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "state/runstate.h"
#include "tests/support/headless.h"
#include "tests/support/invest_fixture.h"
#include "tests/support/typed_amounts.h"
#include "ui/basic.h"
#include "ui/globalkeys.h"
#include "ui/windows.h"

namespace {

using state::G;
using namespace testing_support;
using namespace testdata;

Inv Dated(Inv r, int month, int day, int year) {
  r.month = month;
  r.day = day;
  r.year = year;
  return r;
}

// The file every test starts from, as user record numbers 1..6.
const std::vector<Inv> kRecords = {
    Made('P', 25, "Buy fund", 1, 10),                                // 1
    Made('C', 10.005, "New price", 1, 1),                            // 2
    Dated(Made('P', 12.345, "Big lot", 2, 9999999.995), 2, 1, 3),    // 3
    Dated(Made('S', 30, "Sale old", 1, 4), 1, 15, 0),                // 4: in 2000
    Dated(Made('P', 10.01, "Second buy", 2, 2), 3, 1, 3),            // 5
    Dated(Made('S', 30, "Sale new", 1, 4), 1, 15, 3),                // 6
};

// The keys of a form whose fields are `widths` columns wide, typing
// `texts` into them one after the other: a text that fills its field moves
// on by itself, any other is followed by Enter. End finishes the form.
std::string FormKeys(const std::vector<int>& widths, const std::vector<std::string>& texts) {
  std::string keys;
  for (size_t i = 0; i < texts.size(); ++i) {
    keys += texts[i];
    if (i + 1 < texts.size() && static_cast<int>(texts[i].size()) != widths[i]) keys += "{Enter}";
  }
  return keys + "{End}";
}

// The search form: kind, record number, month, day, year, value, shares,
// account, remark.
std::string SearchKeys(const std::vector<std::string>& texts) {
  return FormKeys({1, 5, 2, 2, 2, 10, 11, 3, 25}, texts);
}

// The record on show: delete answer, kind, month, day, year, remark,
// value, shares, account. A text of "" keeps the field as shown.
std::string ChangeKeys(const std::vector<std::string>& texts) {
  return FormKeys({1, 1, 2, 2, 2, 25, 10, 11, 3}, texts);
}

class InvestChangeTest : public InvestFileTest {
 protected:
  void SetUp() override {
    InvestFileTest::SetUp();
    StartWithRecords(kRecords);
  }
  bool Run(const std::string& keys) { return RunCommand(keys, invest::ChangeInvestmentData); }

  // The user record number on show, or -1 when no record is shown.
  static int RecordOnShow() {
    if (ScreenText(5, 3, 21) != "DELETE THIS RECORD?") return -1;
    return std::stoi(ScreenText(5, 75, 79));
  }
  // File record n of the starting file, as it was.
  static Inv Original(int n) { return kRecords[static_cast<size_t>(n - 3)]; }
};

// ---- the screens -------------------------------------------------------------------

TEST_F(InvestChangeTest, SearchFormShowsItsLabelsAndLetters) {
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(ScreenText(2, 28, 60), "INVESTMENT ACCOUNT CHANGE PROGRAM");
  EXPECT_EQ(ScreenText(5, 27, 64), "Purchase (deposit)  │  fEe (from ac't)");
  EXPECT_EQ(ScreenText(9, 27, 47), "Change value        │");
  EXPECT_EQ(ScreenText(11, 27, 46), "  Choose record type");
  EXPECT_EQ(ScreenText(13, 27, 73), "Specify Record No. or as much else as possible.");
  EXPECT_EQ(ScreenText(16, 27, 59), "Date: [MM/DD/YY]             /  /");
  EXPECT_EQ(ScreenText(20, 27, 30), "For:");
  EXPECT_EQ(ScreenText(22, 27, 50), "Use Record Number = B███");
  EXPECT_EQ(ScreenText(23, 27, 48), "for backward searches.");
  struct Letter {
    int row, col;
  };
  for (Letter l : {Letter{5, 27}, Letter{6, 27}, Letter{7, 27}, Letter{8, 27}, Letter{9, 27},
                   Letter{5, 51}, Letter{6, 50}, Letter{7, 51}, Letter{8, 52}})
    EXPECT_EQ(platform::AttributeAt(l.row, l.col), ui::SlotAttribute(ui::kFieldColours))
        << l.row << "," << l.col;
  EXPECT_EQ(platform::GetCursor().row, 11);
  EXPECT_EQ(platform::GetCursor().col, 27);
}

TEST_F(InvestChangeTest, RecordDisplayShowsEveryFieldUnderItsEditColumns) {
  EXPECT_FALSE(Run(SearchKeys({"P", "3"})));
  EXPECT_EQ(platform::ScreenLine(5),
            "  DELETE THIS RECORD?              N        Record Number:                    3 ");
  EXPECT_EQ(platform::ScreenLine(6),
            "  Record Type:                     P        Value (per Share):      $     12.35 ");
  EXPECT_EQ(platform::ScreenLine(7),
            "  Date: [MM/DD/YY]           2/ 1/03        Number of Shares:       9999999.995 ");
  EXPECT_EQ(platform::ScreenLine(8),
            "  For:     Big lot                          Investment Account:               2 ");
  EXPECT_EQ(platform::AttributeAt(5, 44), ui::SlotAttribute(ui::kMessageColours));
  EXPECT_EQ(platform::AttributeAt(5, 45), ui::SlotAttribute(ui::kNormalColours));
  EXPECT_EQ(ScreenText(25, 4, 30), "Press PgUp/PgDn to continue");
  EXPECT_EQ(ScreenText(11, 31, 47), "INVESTMENT ACC'TS");
  EXPECT_EQ(ScreenText(12, 5, 14), "  1 Broker");
  EXPECT_EQ(platform::GetCursor().row, 5);  // the delete answer
  EXPECT_EQ(platform::GetCursor().col, 36);
}

TEST_F(InvestChangeTest, DateStyleOfAnotherLengthKeepsTheDateUnderItsFields) {
  static std::string style;
  auto withStyle = [] {
    G.Config.DateStyle = style;
    invest::ChangeInvestmentData();
  };
  for (const char* text : {"[D/M/Y]", "[MM/DD/YYYY]"}) {
    style = text;
    EXPECT_FALSE(RunCommand("", withStyle));
    EXPECT_EQ(ScreenText(16, 33, 42), ui::LSet(style, 10)) << style;
    EXPECT_EQ(ScreenText(16, 56, 59), "/  /") << style;
    EXPECT_FALSE(RunCommand(SearchKeys({"P", "1"}), withStyle));
    EXPECT_EQ(ScreenText(7, 9, 18), ui::LSet(style, 10)) << style;
    EXPECT_EQ(ScreenText(7, 29, 36), " 1/ 5/03") << style;
  }
}

// ---- finding records ------------------------------------------------------------------

TEST_F(InvestChangeTest, RecordNumbersAreShownDirectlyRoundedAndRefusedPastTheEnd) {
  EXPECT_FALSE(Run(SearchKeys({"P", "1"})));
  EXPECT_EQ(RecordOnShow(), 1);
  EXPECT_EQ(ScreenText(6, 36, 36), "P");
  EXPECT_EQ(ScreenText(5, 80, 80), " ");  // the line break leaves no glyph behind

  EXPECT_FALSE(Run(SearchKeys({"P", "1.5"})));  // 3.5 rounds to the even 4
  EXPECT_EQ(RecordOnShow(), 2);
  EXPECT_EQ(ScreenText(6, 36, 36), "C");  // the kind letter of the search does not matter

  EXPECT_FALSE(Run(SearchKeys({"P", "7"})));
  EXPECT_EQ(ScreenText(6, 32, 47), "Record Not Found");
  EXPECT_EQ(ScreenText(25, 1, 15), "PRESS SOMETHING");
}

TEST_F(InvestChangeTest, AWrongKindIsRefusedOnTheSearchForm) {
  EXPECT_FALSE(Run(SearchKeys({"Z", "1"})));
  EXPECT_NE(Status().find("WRONG TYPE"), std::string::npos) << Status();
  EXPECT_EQ(platform::GetCursor().row, 11);
  EXPECT_EQ(platform::GetCursor().col, 27);
  EXPECT_TRUE(Run(SearchKeys({"Z", "1"}) + "{Esc}"));
  EXPECT_EQ(G.NameListKind, state::kSubAccountNames);
}

TEST_F(InvestChangeTest, SearchByKindWalksThroughItsRecordsWithPgDnAndEndsNotFound) {
  EXPECT_FALSE(Run(SearchKeys({"P"})));
  EXPECT_EQ(RecordOnShow(), 1);
  EXPECT_FALSE(Run(SearchKeys({"P"}) + "{PgDn}"));
  EXPECT_EQ(RecordOnShow(), 3);
  EXPECT_FALSE(Run(SearchKeys({"P"}) + "{PgDn}{PgDn}"));
  EXPECT_EQ(RecordOnShow(), 5);
  EXPECT_EQ(ScreenText(11, 31, 47), "INVESTMENT ACC'TS");  // paging leaves the rest alone
  EXPECT_FALSE(Run(SearchKeys({"P"}) + "{PgDn}{PgDn}{PgUp}"));
  EXPECT_EQ(RecordOnShow(), 3);
  EXPECT_FALSE(Run(SearchKeys({"P"}) + "{PgDn}{PgDn}{PgDn}"));
  EXPECT_EQ(ScreenText(6, 32, 47), "Record Not Found");
  // After the key the search form is back with what was typed in it.
  EXPECT_FALSE(Run(SearchKeys({"P", "", "", "", "", "", "", "", "buy"}) + "{PgDn}{PgDn} "));
  EXPECT_EQ(ScreenText(11, 27, 27), "P");
  EXPECT_EQ(ScreenText(20, 54, 56), "buy");
  EXPECT_EQ(platform::GetCursor().row, 11);
}

TEST_F(InvestChangeTest, BackwardSearchForAKindAndAccountGoesOnTowardsTheStartWithPgDn) {
  std::vector<std::string> fields = {"S", "B", "", "", "", "", "", "1"};
  EXPECT_FALSE(Run(SearchKeys(fields)));
  EXPECT_EQ(RecordOnShow(), 6);
  // PgDn goes on in the search's own direction, towards the start.
  EXPECT_FALSE(Run(SearchKeys(fields) + "{PgDn}"));
  EXPECT_EQ(RecordOnShow(), 4);
  EXPECT_FALSE(Run(SearchKeys(fields) + "{PgDn}{PgUp}"));
  EXPECT_EQ(RecordOnShow(), 6);
  EXPECT_FALSE(Run(SearchKeys(fields) + "{PgDn}{PgDn}"));
  EXPECT_EQ(ScreenText(6, 32, 47), "Record Not Found");

  fields[7] = "2";  // no sale for the second account
  EXPECT_FALSE(Run(SearchKeys(fields)));
  EXPECT_EQ(ScreenText(6, 32, 47), "Record Not Found");
}

TEST_F(InvestChangeTest, PagingByNumberStepsOneRecordEitherWay) {
  EXPECT_FALSE(Run(SearchKeys({"P", "2"}) + "{PgDn}"));
  EXPECT_EQ(RecordOnShow(), 3);
  EXPECT_FALSE(Run(SearchKeys({"P", "2"}) + "{PgUp}"));
  EXPECT_EQ(RecordOnShow(), 1);
  EXPECT_FALSE(Run(SearchKeys({"P", "2"}) + "{PgUp}{PgUp}"));
  EXPECT_EQ(ScreenText(6, 32, 47), "Record Not Found");
}

struct SearchCase {
  const char* name;
  std::vector<std::string> fields;
  int found;  // user record number; 0: "Record Not Found"
};

class Searches : public InvestChangeTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Searches, FindTheFirstMatch) {
  EXPECT_FALSE(Run(SearchKeys(GetParam().fields)));
  if (GetParam().found == 0)
    EXPECT_EQ(ScreenText(6, 32, 47), "Record Not Found");
  else
    EXPECT_EQ(RecordOnShow(), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    InvestChange, Searches,
    ::testing::Values(
        SearchCase{"RemarkInLowerCase", {"P", "", "", "", "", "", "", "", "cond b"}, 5},
        SearchCase{"RemarkAnywhere", {"S", "", "", "", "", "", "", "", "NEW"}, 6},
        SearchCase{"ValueWithinTolerance", {"C", "", "", "", "", "10"}, 2},
        SearchCase{"ValueOutsideTolerance", {"P", "", "", "", "", "10"}, 0},
        SearchCase{"Shares", {"P", "", "", "", "", "", "2"}, 5},
        SearchCase{"DateInTheYear2000", {"S", "", "01", "15", "00"}, 4},
        SearchCase{"DateInTheYear2003", {"S", "", "01", "15", "03"}, 6},
        SearchCase{"DateNoRealDate", {"S", "", "02", "30", "03"}, 0},
        SearchCase{"IncompleteDateIsAnyDate", {"S", "B", "01", "15", ""}, 6},
        SearchCase{"Account", {"P", "", "", "", "", "", "", "2"}, 3},
        SearchCase{"ValueAsTyped", {"P", "", "", "", "", "$10.01"}, 5},
        SearchCase{"SharesAsTyped", {"P", "", "", "", "", "", " +2.000 "}, 5}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- changing, deleting ------------------------------------------------------------------

TEST_F(InvestChangeTest, ARemarkChangeKeepsTheStoredNumbersExact) {
  // Record 3 shows 12.35 and 9999999.995 shares; neither is typed over.
  EXPECT_FALSE(Run(SearchKeys({"P", "3"}) + ChangeKeys({"", "", "", "", "", "Big lot, kept"})));
  Inv changed = Original(5);
  changed.remark = Pad("Big lot, kept", 25);
  EXPECT_EQ(Record(5), changed);
  // The search form is back with its values, ready for the next search.
  EXPECT_EQ(ScreenText(15, 54, 54), "3");
  EXPECT_EQ(platform::GetCursor().row, 11);
  EXPECT_EQ(RecordCount(), 8);  // a change never adds records
}

TEST_F(InvestChangeTest, TypedValuesAreTakenAndTheKindDecidesTheShares) {
  EXPECT_FALSE(Run(SearchKeys({"P", "1"}) +
                   ChangeKeys({"", "s", "02", "03", "03", "", "0", "9999999.999", "2"})));
  Inv sale = Dated(Made('S', 0, "Buy fund", 2, 9999999.999), 2, 3, 3);  // 0 is a value here
  EXPECT_EQ(Record(3), sale);

  // A change of value concerns all shares, interest has none.
  EXPECT_FALSE(Run(SearchKeys({"P", "1"}) + ChangeKeys({"", "C"})));
  Inv change = Original(3);
  change.kind = 'C';
  change.shares = 1;
  EXPECT_EQ(Record(3), change);
  EXPECT_FALSE(Run(SearchKeys({"P", "1"}) + ChangeKeys({"", "i"})));
  Inv interest = Original(3);
  interest.kind = 'I';
  interest.shares = 0;
  EXPECT_EQ(Record(3), interest);
  EXPECT_EQ(RecordCount(), 8);  // no automatic record on a change
}

TEST_F(InvestChangeTest, DeleteMarksTheRecordAndAValidKindBringsItBack) {
  EXPECT_FALSE(Run(SearchKeys({"P", "1"}) + "y{End}"));
  Inv deleted = Original(3);
  deleted.kind = 'Z';
  EXPECT_EQ(Record(3), deleted);
  EXPECT_EQ(Record(4), Original(4));

  startFile.reset();  // go on with the file as it is now
  EXPECT_FALSE(Run(SearchKeys({"P", "1"})));
  EXPECT_EQ(ScreenText(6, 22, 28), "Deleted");
  EXPECT_EQ(platform::AttributeAt(6, 22), ui::SlotAttribute(ui::kMessageColours));
  EXPECT_EQ(ScreenText(6, 36, 36), "Z");
  EXPECT_FALSE(Run(SearchKeys({"P", "1"}) + ChangeKeys({"", "P"})));
  EXPECT_EQ(Record(3), Original(3));
}

TEST_F(InvestChangeTest, ZAsTheKindOrEscLeaveTheRecordAsItWas) {
  const std::string before = *startFile;
  EXPECT_FALSE(Run(SearchKeys({"P", "1"}) + ChangeKeys({"", "Z", "", "", "", "Changed"})));
  EXPECT_EQ(File(), before);
  EXPECT_EQ(platform::GetCursor().row, 11);  // back on the search form
  EXPECT_FALSE(Run(SearchKeys({"P", "1"}) + "{Enter}{Enter}{Enter}{Enter}{Enter}Changed{Esc}"));
  EXPECT_EQ(File(), before);
  EXPECT_EQ(ScreenText(15, 54, 54), "1");
}

TEST_F(InvestChangeTest, HomeSavesTheFormAsItStands) {
  EXPECT_FALSE(Run(SearchKeys({"P", "1"}) + "{Enter}{Enter}{Enter}{Enter}{Enter}Home key{Home}"));
  Inv changed = Original(3);
  changed.remark = Pad("Home key", 25);
  EXPECT_EQ(Record(3), changed);
}

struct ChangeRefusal {
  const char* name;
  std::vector<std::string> fields;
  const char* message;
  int row, col;
};

class RefusedChanges : public InvestChangeTest,
                       public ::testing::WithParamInterface<ChangeRefusal> {};

TEST_P(RefusedChanges, ShowTheMessageAndWriteNothing) {
  const std::string before = *startFile;
  EXPECT_FALSE(Run(SearchKeys({"S", "4"}) + ChangeKeys(GetParam().fields)));
  EXPECT_NE(Status().find(GetParam().message), std::string::npos) << Status();
  EXPECT_EQ(platform::GetCursor().row, GetParam().row);
  EXPECT_EQ(platform::GetCursor().col, GetParam().col);
  EXPECT_EQ(File(), before);
}

INSTANTIATE_TEST_SUITE_P(
    InvestChange, RefusedChanges,
    ::testing::Values(
        ChangeRefusal{"Kind", {"", "X"}, "USE F1 FOR HELP", 5, 36},
        ChangeRefusal{"Date", {"", "", "13"}, "BAD DATE", 7, 29},
        ChangeRefusal{"NegativeValue", {"", "", "", "", "", "", "-1"}, "BAD $", 6, 70},
        ChangeRefusal{"NegativeShares", {"", "", "", "", "", "", "", "-1"}, "BAD SHARES", 7, 69},
        ChangeRefusal{"TooManyShares", {"", "", "", "", "", "", "", "10000000"}, "BAD SHARES", 7,
                      69},
        ChangeRefusal{"Account", {"", "", "", "", "", "", "", "", "3"}, "BAD ACC'T NO.", 8, 77}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(InvestChangeTest, ASearchNumberThatIsNoNumberIsRefused) {
  EXPECT_FALSE(Run(SearchKeys({"P", "", "", "", "", "1,0.01"})));
  EXPECT_NE(Status().find("BAD $"), std::string::npos) << Status();
  EXPECT_FALSE(Run(SearchKeys({"P", "", "", "", "", "", "2x"})));
  EXPECT_NE(Status().find("BAD SHARES"), std::string::npos) << Status();
  EXPECT_EQ(RecordOnShow(), -1);
}

// The value and the shares of record 4 (a sale of 4 shares at 30), each
// typed from the table.
TEST_F(InvestChangeTest, TypedValuesAndSharesAreStoredAsTypedOrRefused) {
  for (const int field : {7, 8}) {
    const char* message = field == 7 ? "BAD $" : "BAD SHARES";
    for (const TypedAmount& c : TypedAmounts()) {
      StartWithRecords(kRecords);
      const std::string before = *startFile;
      std::vector<std::string> fields(static_cast<size_t>(field), "");
      fields.back() = c.text;
      const std::string keys = SearchKeys({"S", "4"}) + ChangeKeys(fields);
      if (!c.taken) {
        Run(keys);
        EXPECT_NE(Status().find(message), std::string::npos) << c.text << " " << Status();
        EXPECT_EQ(File(), before) << c.text;
      }
      Run(keys + (c.taken ? "" : std::string(kCorrection) + "{End}"));
      Inv changed = Original(6);
      (field == 7 ? changed.value : changed.shares) = c.taken ? c.value : kCorrectionValue;
      EXPECT_EQ(Record(6), changed) << c.text;
    }
  }
}

TEST_F(InvestChangeTest, ARefusedFieldCorrectedIsSaved) {
  EXPECT_FALSE(
      Run(SearchKeys({"S", "4"}) + ChangeKeys({"", "", "", "", "", "", "", "", "3"}) + "1{End}"));
  Inv moved = Original(6);
  moved.account = 1;
  EXPECT_EQ(Record(6), moved);
  EXPECT_FALSE(Run(SearchKeys({"S", "4"}) + ChangeKeys({"", "", "", "", "", "", "", "", "2"})));
  moved.account = 2;
  EXPECT_EQ(Record(6), moved);
}

// ---- files that fail ------------------------------------------------------------------------

TEST_F(InvestChangeTest, AFileThatCannotBeOpenedIsReportedOnTheSearchForm) {
  std::filesystem::create_symlink(dir + "missing/7INVEST.DAT", dir + "7INVEST.DAT");
  startFile.reset();
  EXPECT_FALSE(Run(SearchKeys({"P", "1"})));
  EXPECT_NE(Status().find("FILE NOT OPENED"), std::string::npos) << Status();
  EXPECT_EQ(platform::GetCursor().row, 11);
  EXPECT_FALSE(std::filesystem::exists(dir + "missing"));
}

// F5 is made to fail the next file operation: pressed just before the form
// is finished, it fails the write of the change.
void FailNextFileOperationOnF5() {
  ui::SetGlobalKeyPopUp(platform::scan::F5, [] { platform::InjectFileFault(61, 0, 1); });
}

TEST_F(InvestChangeTest, AChangeThatCannotBeWrittenIsNotReportedAsSaved) {
  const std::string before = *startFile;
  std::string keys = SearchKeys({"P", "1"}) + "{Enter}{Enter}{Enter}{Enter}{Enter}Lost{F5}{End}";
  // The disk-full box takes a key; the record stays on show for another try.
  EXPECT_FALSE(RunCommand(keys + " ", [] {
    FailNextFileOperationOnF5();
    invest::ChangeInvestmentData();
  }));
  EXPECT_NE(Status().find("RECORD NOT SAVED"), std::string::npos) << Status();
  EXPECT_EQ(RecordOnShow(), 1);
  EXPECT_EQ(File(), before);

  EXPECT_FALSE(RunCommand(keys + " {End}", [] {
    FailNextFileOperationOnF5();
    invest::ChangeInvestmentData();
  }));
  EXPECT_EQ(Record(3).remark, Pad("Lost", 25));
  EXPECT_EQ(platform::GetCursor().row, 11);
}

}  // namespace
