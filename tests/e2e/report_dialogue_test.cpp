// The report dialogue typed as a person would: the options form and its
// checks, the record-selection forms, and report macros written, read back
// (also partly) and kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "reports/macros.h"
#include "reports/options.h"
#include "state/runstate.h"
#include "store/textitems.h"
#include "tests/support/data_dir.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"
#include "ui/basic.h"

namespace {

using state::G;
using testing_support::RunUntilKeysEnd;
using testing_support::ScreenText;

std::string Keys(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

class ReportDialogueTest : public ::testing::Test {
 protected:
  void Start(const std::string& keys) {
    testing_support::StartWithKeys(keys);
    G.TodayMonth = 1, G.TodayDay = 5, G.TodayYear = 3;  // as start-up sets them
    G.DataPath = dir_.path();
    testdata::WriteFileText(dir_ / "7GROUP1.DAT", testdata::NameFile({"Groceries", "^Salary", "Utilities"}));
    testdata::WriteFileText(dir_ / "7SUBNM1.DAT", testdata::NameFile({"Household", "Savings"}));
  }
  // Runs the options form (and, when asked, the selection form) on the keys.
  bool Options(char account, reports::ReportParams& params, bool selection = false) {
    bool accepted = false;
    RunUntilKeysEnd([&] {
      accepted = reports::ReportOptionsForm(account, params) &&
                 (!selection || reports::RecordSelectionForm(account, params));
    });
    return accepted;
  }
  std::vector<std::string> Macro(const std::string& name) {
    return store::ReadItems(testdata::ReadFileText(dir_ / name));
  }
  std::string Status() { return ScreenText(25, 33, 55); }

  testdata::DataDir dir_;
};

TEST_F(ReportDialogueTest, DefaultsGiveTheRegisterOfTodayOnTheScreen) {
  Start("{End}");
  reports::ReportParams p;
  ASSERT_TRUE(Options('C', p));
  EXPECT_EQ(p.kind, "CD");
  EXPECT_EQ(p.device, "SCRN:");
  EXPECT_EQ(std::vector<int>({p.startMonth, p.startDay, p.startYear, p.endMonth, p.endDay, p.endYear}),
            std::vector<int>({1, 5, 3, 1, 5, 3}));
  EXPECT_EQ(p.linesPerPage, 55);
  EXPECT_EQ(p.formLength, 66);
}

TEST_F(ReportDialogueTest, PageSizeRules) {
  struct Case {
    std::string lines, form;
    int wantLines, wantForm;
  };
  for (const Case& c : {Case{"0", "60", 55, 66}, Case{"70", "60", 60, 60}, Case{"5", "66", 55, 66},
                        Case{"40", "0", 55, 66}, Case{"50", "60", 50, 60}}) {
    Start(Keys("{Enter}", 16) + c.lines + "{Enter}" + c.form + "{End}");
    reports::ReportParams p;
    ASSERT_TRUE(Options('C', p)) << c.lines;
    EXPECT_EQ(p.linesPerPage, c.wantLines) << c.lines << "/" << c.form;
    EXPECT_EQ(p.formLength, c.wantForm) << c.lines << "/" << c.form;
  }
}

TEST_F(ReportDialogueTest, BadAnswersAreToldAndTheFormResumes) {
  struct Case {
    std::string keys;
    std::string message;
  };
  const std::string dates = "{Enter}020103010103";  // 2/1/03 to 1/1/03
  for (const Case& c : {Case{"9{End}", "BAD REPORT"}, Case{"0{End}", "BAD REPORT"},
                        Case{dates + "{End}", "BAD END DATE"},
                        Case{"{Enter}13{End}", "BAD DATE"},
                        Case{Keys("{Enter}", 8) + "-+{End}", "BAD FILE NAME"}}) {
    Start(c.keys);
    reports::ReportParams p;
    EXPECT_FALSE(Options('C', p)) << c.keys;  // the script ends in the form that resumed
    EXPECT_NE(Status().find(c.message), std::string::npos) << c.message << ": " << Status();
  }
}

TEST_F(ReportDialogueTest, CorrectedAnswersAreAccepted) {
  Start("9{End}2{End}");
  reports::ReportParams p;
  ASSERT_TRUE(Options('C', p));
  EXPECT_EQ(p.kind, "CS");

  Start(Keys("{Enter}", 8) + "-+{End}my out{End}");
  ASSERT_TRUE(Options('C', p));
  EXPECT_EQ(p.device, dir_ / "MYOUT.PWP");
}

TEST_F(ReportDialogueTest, ADiskFileNameEndsAtItsPointAndNeverRunsIntoTheHeading) {
  struct Case {
    std::string typed;
    std::string file;
  };
  // Field 10 (eight columns), then the heading "Mine".
  for (const Case& c : {Case{"SUMMARY.TXT", "SUMMARY.PWP"}, Case{"my.txt", "MY.PWP"},
                        Case{"LONGNAMEXYZ", "LONGNAME.PWP"}, Case{"A.B.C", "A.PWP"}}) {
    Start(Keys("{Enter}", 8) + c.typed + "{Enter}Mine{End}");
    reports::ReportParams p;
    ASSERT_TRUE(Options('C', p)) << c.typed;
    EXPECT_EQ(p.device, dir_ / c.file) << c.typed;
    EXPECT_EQ(ui::Trim(p.heading), "Mine") << c.typed;
  }
  // A name typed again after its point was ended: Backspace opens it.
  Start(Keys("{Enter}", 8) + "AB.C{Bksp}D{End}");
  reports::ReportParams p;
  ASSERT_TRUE(Options('C', p));
  EXPECT_EQ(p.device, dir_ / "AD.PWP");
}

TEST_F(ReportDialogueTest, AMacroNameTypedWithItsExtensionStaysInItsField) {
  // ".CRM" ends the name; the report type is typed after it. A new
  // macro's form is then finished once more.
  Start("{Up}SUMMARY.CRM{Enter}2{End}{End}");
  reports::ReportParams p;
  ASSERT_TRUE(Options('C', p)) << platform::ScreenText();
  EXPECT_EQ(p.kind, "CS");
  EXPECT_TRUE(testing_support::FileExists(dir_ / "SUMMARY.CRM"));
}

TEST_F(ReportDialogueTest, AReportWrittenToDiskSaysWhichFile) {
  Start("2{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}SUMMARY.TXT{End}{End}x");
  RunUntilKeysEnd([] { reports::RunCheckingReports(); });
  EXPECT_TRUE(std::filesystem::exists(dir_ / "SUMMARY.PWP"));
  EXPECT_NE(Status().find("Written to SUMMARY.PWP"), std::string::npos) << platform::ScreenText();
  EXPECT_EQ(ScreenText(5, 3, 20), "Select Macro Name:");  // the options form again
}

TEST_F(ReportDialogueTest, APageSizeThatIsNoNumberIsRefused) {
  for (const std::string& keys :
       {Keys("{Enter}", 16) + "5x{End}", Keys("{Enter}", 17) + "6,6{End}"}) {
    Start(keys);
    reports::ReportParams p;
    EXPECT_FALSE(Options('C', p)) << keys;
    EXPECT_NE(Status().find("BAD NUMBER"), std::string::npos) << Status();
  }
  Start(Keys("{Enter}", 16) + "5x{End}50{End}");
  reports::ReportParams p;
  ASSERT_TRUE(Options('C', p));
  EXPECT_EQ(p.linesPerPage, 50);
}

TEST_F(ReportDialogueTest, PrinterGetsTheSetUpCodesUnlessADiskFileIsNamed) {
  // Field 9 "P"; codes 27, 300 (beyond a character: told and left out), 15.
  // (A one-column field moves on by itself once typed.)
  const std::string printer = Keys("{Enter}", 7) + "P{Enter}{Enter}27{Enter}300{Enter}15";
  Start(printer + "{End}{Enter}");  // the key for the error box
  reports::ReportParams p;
  ASSERT_TRUE(Options('C', p));
  EXPECT_EQ(p.device, "PRN");
  EXPECT_EQ(p.setupCodes, std::vector<int>({27, 15}));

  Start(Keys("{Enter}", 7) + "PDISK{Enter}{Enter}27{End}");
  ASSERT_TRUE(Options('C', p));
  EXPECT_EQ(p.device, dir_ / "DISK.PWP");
  EXPECT_TRUE(p.setupCodes.empty());
}

TEST_F(ReportDialogueTest, CheckNumberOrderOnlyForChecksSplitsAndMemos) {
  // Selection: field 4 "C"; every kind but Check and Memo turned off, or
  // Deposit left on as well.
  auto selection = [](bool keepDeposits) {
    return Keys("{Enter}", 3) + "C" + Keys("{Enter}", 5) + "N{Enter}N" +
           (keepDeposits ? "{Enter}" : "N") + "NNNNN{End}";
  };
  Start("{End}" + selection(false));
  reports::ReportParams p;
  ASSERT_TRUE(Options('C', p, true));
  EXPECT_EQ(p.kind, "CC");
  EXPECT_EQ(p.typeLetters, "CM");

  Start("{End}" + selection(true));
  ASSERT_TRUE(Options('C', p, true));
  EXPECT_EQ(p.kind, "CD");
  EXPECT_EQ(p.typeLetters, "CDM");

  // The budget details share the form, but never the check-number order.
  Start("5{End}" + selection(false));
  ASSERT_TRUE(Options('C', p, true));
  EXPECT_EQ(p.kind, "Cm");
}

TEST_F(ReportDialogueTest, SelectionAnswersBecomeParameters) {
  Start("{End}3{Enter}yY{Enter}2{Enter}ALL{End}");
  reports::ReportParams p;
  ASSERT_TRUE(Options('C', p, true));
  EXPECT_EQ(p.group, 3);
  EXPECT_TRUE(p.deductionsOnly);
  EXPECT_TRUE(p.unreconciledOnly);
  EXPECT_EQ(p.subAccounts, std::string(1, '\0'));
  EXPECT_EQ(p.typeLetters, "BCRDIWPOSM");

  Start("{End}9{End}");  // no group 9
  EXPECT_FALSE(Options('C', p, true));
  EXPECT_NE(Status().find("ALL or 1 to 3"), std::string::npos) << Status();
}

// ---- macros ------------------------------------------------------------------------

TEST_F(ReportDialogueTest, ANewMacroNameMakesItsFileAtOnce) {
  Start("{Up}my-rpt 1{End}{Esc}");
  reports::ReportParams p;
  EXPECT_FALSE(Options('C', p));
  EXPECT_EQ(testdata::ReadFileText(dir_ / "MYRPT1.CRM"), "");
  EXPECT_TRUE(testing_support::FileExists(dir_ / "MYRPT1.CRM"));
}

TEST_F(ReportDialogueTest, AMacroThatCannotBeMadeEndsTheMacroStepAllTheSame) {
  // The data directory is gone: the new macro file cannot be made. After
  // the error box and one more pass of the form the dialogue goes on.
  Start("{Up}NEW{End}{Enter}{End}");
  G.DataPath = dir_ / "gone/";
  reports::ReportParams p;
  ASSERT_TRUE(Options('C', p));
  EXPECT_EQ(G.Reports.CurrentMacroName, "NEW");
  EXPECT_EQ(p.kind, "CD");
  EXPECT_FALSE(testing_support::FileExists(dir_ / "gone/NEW.CRM"));
}

TEST_F(ReportDialogueTest, AMacroKeepsEveryAnswerAndGivesThemBack) {
  // Options: macro RENT, type 3, disk file RENTOUT; the five sub-account
  // fields: 2.
  Start("{Up}RENT{End}3" + Keys("{Enter}", 7) + "RENTOUT{End}2{End}");
  reports::ReportParams p;
  ASSERT_TRUE(Options('C', p, true));
  std::vector<std::string> items = Macro("RENT.CRM");
  ASSERT_EQ(items.size(), 24u);  // 19 options, 5 sub-account fields
  EXPECT_EQ(items[0], "RENT    ");
  EXPECT_EQ(items[1], "3");
  EXPECT_EQ(items[9], "RENTOUT ");
  EXPECT_EQ(items[17], " 55");
  EXPECT_EQ(items[19], "2  ");

  // Typed again by name, the macro's answers come back.
  Start("{Up}RENT{End}{End}{End}");
  reports::ReportParams again;
  ASSERT_TRUE(Options('C', again, true));
  EXPECT_EQ(again.kind, "CU");
  EXPECT_EQ(again.device, dir_ / "RENTOUT.PWP");
  EXPECT_EQ(again.subAccounts, std::string(1, '\2'));
}

TEST_F(ReportDialogueTest, AMacroRunsAgainByNameAfterAReport) {
  // Unpaid bills to the file OUT.PWP, saved as macro M; after the report the
  // options form comes back and M is typed again.
  Start("{Up}M{End}3" + Keys("{Enter}", 7) + "OUT{End}{End}" + "{Up}M{End}{End}{End}");
  RunUntilKeysEnd([] { reports::RunCheckingReports(); });
  std::vector<std::string> items = Macro("M.CRM");
  ASSERT_GE(items.size(), 19u);
  EXPECT_EQ(items[1], "3");  // not the fresh form's 1 saved over it
  EXPECT_EQ(items[9], "OUT     ");
  EXPECT_EQ(ScreenText(5, 3, 20), "Select Macro Name:");  // the third pass's form
}

TEST_F(ReportDialogueTest, APartialMacroFillsOnlyItsFieldsAndSavingKeepsTheRest) {
  // Items 1..4 only: the name, type 2, a start date of 1/2; 45 items in
  // the other file, of which the forms cover 41.
  testdata::WriteFileText(dir_ / "SHORT.CRM", store::JoinLines({"\"SHORT\"", "\"2\"", "\" 1\"", "\" 2\""}));
  Start("{Up}SHORT{End}{End}{End}");
  reports::ReportParams p;
  ASSERT_TRUE(Options('C', p, true));
  EXPECT_EQ(p.kind, "CS");
  EXPECT_EQ(p.startDay, 2);
  EXPECT_EQ(p.startYear, 3);  // not in the macro: today's, as shown

  std::vector<std::string> lines;
  for (int i = 1; i <= 45; ++i) lines.push_back("\"" + (i == 20 ? std::string("3") : "item" + std::to_string(i)) + "\"");
  const std::vector<std::string> options = {"LONG", "1", " 1", " 5", "03", " 1", " 5", "03", "S",
                                             "", "", "", "", "", "", "", "", " 55", " 66"};
  for (size_t i = 0; i < options.size(); ++i) lines[i] = "\"" + options[i] + "\"";
  testdata::WriteFileText(dir_ / "LONG.CRM", store::JoinLines(lines));
  Start("{Up}LONG{End}{End}{End}");
  ASSERT_TRUE(Options('C', p, true));
  EXPECT_EQ(p.group, 3);  // "3" over "ALL" reads 3, not "3LL"
  std::vector<std::string> items = Macro("LONG.CRM");
  ASSERT_EQ(items.size(), 45u);
  EXPECT_EQ(items[19], "3  ");
  EXPECT_EQ(items[41], "item42");
  EXPECT_EQ(items[44], "item45");
}

TEST_F(ReportDialogueTest, SummaryOfAllInvestmentsStoresTheOptionsTwice) {
  Start("{Up}INV{End}3{End}");
  reports::ReportParams p;
  ASSERT_TRUE(Options('I', p, true));
  EXPECT_EQ(p.kind, "Is");
  std::vector<std::string> items = Macro("INV.IRM");
  ASSERT_EQ(items.size(), 38u);
  for (size_t i = 0; i < 19; ++i) EXPECT_EQ(items[i], items[i + 19]) << i;
}

TEST_F(ReportDialogueTest, ListmacListsTheMacroFilesOfTheDataDirectory) {
  testdata::WriteFileText(dir_ / "RENT.CRM", "");
  testdata::WriteFileText(dir_ / "tax.crm", "");
  testdata::WriteFileText(dir_ / "OTHER.IRM", "");
  Start("{Up}listmac{End}");
  reports::ReportParams p;
  EXPECT_FALSE(Options('C', p));  // waits for a key
  std::string screen = platform::ScreenText();
  EXPECT_NE(screen.find("RENT.CRM"), std::string::npos);
  EXPECT_NE(screen.find("tax.crm"), std::string::npos);
  EXPECT_EQ(screen.find("OTHER.IRM"), std::string::npos);
  EXPECT_EQ(ScreenText(25, 1, 15), "PRESS SOMETHING");
}

TEST_F(ReportDialogueTest, InvestmentStatementSelection) {
  testdata::WriteFileText(dir_ / "7INVCAT.DAT", testdata::NameFile({"Fund A", "Fund B"}));
  // Type 1; account 2; Sale off; Account Names on.
  Start("{End}2{Enter}{Enter}N" + Keys("{Enter}", 8) + "Y{End}");
  reports::ReportParams p;
  ASSERT_TRUE(Options('I', p, true));
  EXPECT_EQ(p.kind, "Id");
  EXPECT_EQ(p.group, 2);
  EXPECT_EQ(p.typeLetters, "PCFEINDVG");
}

TEST_F(ReportDialogueTest, BudgetAndInvestmentReportsRunFromTheDialogue) {
  Start("4{End}{End}");
  G.AccountNames[1] = "Home";
  RunUntilKeysEnd([] { reports::RunCheckingReports(); });
  // The title centred in 60 columns from column 9: 8 + (60 - 31) / 2 blanks.
  EXPECT_EQ(ScreenText(1, 1, 53), std::string(22, ' ') + "Home, MONTHLY BUDGET FOR: 01/03");
  EXPECT_EQ(ScreenText(25, 1, 31), "    Done. PgUp, or Esc to quit ");

  Start("3{End}");
  testdata::WriteFileText(dir_ / "7INVCAT.DAT", testdata::NameFile({"Fund"}));
  RunUntilKeysEnd([] { reports::RunInvestmentReports(); });
  EXPECT_EQ(ScreenText(6, 1, 20), "  1 Fund            ");
}

}  // namespace
