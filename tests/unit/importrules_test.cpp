// Filing imported lines into groups: the rules file read line by line (bad
// lines reported with their numbers), patterns and cleaned payees, the
// order rule, history, the file's category, and a rule saved and read back.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "state/runstate.h"
#include "tests/support/utilities_fixture.h"
#include "utilities/importer.h"
#include "utilities/importrules.h"

namespace {

using state::G;
using utilities::GroupSource;
using utilities::ImportFile;

class ImportRulesTest : public testdata::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    testdata::WriteSampleAccount(DataPath());
    // Groups 1 Food, 2 Rent, 3 Salary, 4 Car, 5 an income group.
    testdata::WriteFileBytes(Path("7GROUP1.DAT"),
                             testdata::NameFile({"Food", "Rent", "Salary", "Car", "^Refunds"}));
    ASSERT_TRUE(utilities::OpenAccount(1, data_));
  }
  utilities::AccountData data_;
};

TEST_F(ImportRulesTest, RulesAreReadInOrderAndBadLinesAreReportedWithTheirNumbers) {
  const utilities::ImportRules rules = utilities::ParseImportRules(
      "; rules of the household account\r\n"
      "\r\n"
      "SHELL*,car\r\n"                                 // 3: any letter case
      "\"AMZN MKTP, US*\",Food,Amazon\r\n"             // 4: quoted, with a remark
      "  # a comment after blanks\r\n"                 // 5
      "just a payee\r\n"                               // 6: no group
      "CINEMA,Films\r\n"                               // 7: no such group
      "REFUND*,Refunds\r\n"                            // 8: an income group without its ^
      ",Food\r\n"                                      // 9: no pattern
      "A,Food,B,C\r\n"                                 // 10: too many items
      "LONG,Food,a remark of more than 25 letters\n",  // 11
      data_);
  ASSERT_EQ(rules.rules.size(), 3u);
  EXPECT_EQ(rules.rules[0].line, 3);
  EXPECT_EQ(rules.rules[0].pattern, "SHELL*");
  EXPECT_EQ(rules.rules[0].group, 4);
  EXPECT_EQ(rules.rules[1].pattern, "AMZN MKTP, US*");
  EXPECT_EQ(rules.rules[1].group, 1);
  EXPECT_EQ(rules.rules[1].remark, "Amazon");
  EXPECT_EQ(rules.rules[2].group, 5);
  const struct {
    int line;
    const char* says;
  } problems[] = {{6, "not a rule"},
                  {7, "no group \"Films\""},
                  {9, "no payee pattern"},
                  {10, "more than three items"},
                  {11, "longer than 25"}};
  ASSERT_EQ(rules.problems.size(), std::size(problems));
  for (size_t i = 0; i < std::size(problems); ++i) {
    EXPECT_EQ(rules.problems[i].line, problems[i].line) << i;
    EXPECT_NE(rules.problems[i].message.find(problems[i].says), std::string::npos)
        << rules.problems[i].message;
  }
}

TEST(ImportPayeeTest, CleanedPayeesAndPatterns) {
  const struct {
    const char* payee;
    const char* cleaned;
  } cleaned[] = {{"SHELL 00123 #4411", "SHELL"},
                 {"Shell#4411", "SHELL"},
                 {"shell oil 57442", "SHELL OIL"},
                 {"ACME, INC.", "ACME INC"},
                 {"AMZN Mktp US*2K3AB1C", "AMZN MKTP US"},
                 {"7-ELEVEN 1234", "ELEVEN"},
                 {"  ", ""}};
  for (const auto& c : cleaned) EXPECT_EQ(utilities::CleanPayee(c.payee), c.cleaned) << c.payee;

  // The rule saved for a payee always fits it: no wildcard comes out of
  // the payee's own * or ?, and a payee of nothing but wildcards gives no
  // rule at all (it would fit every payee).
  const struct {
    const char* payee;
    const char* pattern;
  } saved[] = {{"A?B 123", "A B"}, {"SQ *COFFEE 42", "SQ COFFEE"},
               {"12345", "12345"}, {"#4411", "#4411"},
               {"***", ""},        {"Caf\xC3\xA9 7", "CAF\xC3\xA9"}};
  for (const auto& c : saved) {
    utilities::ImportLine line;
    line.payee = c.payee;
    const std::string pattern = utilities::RuleOfLine(line).pattern;
    EXPECT_EQ(pattern, c.pattern) << c.payee;
    EXPECT_TRUE(pattern.empty() || utilities::PatternFits(pattern, c.payee)) << c.payee;
  }

  const struct {
    const char* pattern;
    const char* payee;
    bool fits;
  } patterns[] = {
      {"shell", "SHELL 00123 #4411", true},  // text: held anywhere, any case
      {"OIL", "Shell Oil 57442", true},
      {"ACME INC", "ACME, INC.", true},  // the cleaned payee holds it
      {"SHELLS", "SHELL 00123", false},
      {"SHELL*", "Shell 00123 #4411", true},  // a wildcard fits the whole payee
      {"*MKTP*", "AMZN Mktp US*2K3AB1C", true},
      {"SHELL*", "THE SHELL STATION", false},
      {"CAF?", "Caf\xC3\xA9", true},  // ? is one character, not one byte
      {"CAF??", "Caf\xC3\xA9", false},
      {"A?C", "ABBC", false},
      {"*", "anything", true},
      {"", "anything", false},
  };
  for (const auto& p : patterns)
    EXPECT_EQ(utilities::PatternFits(p.pattern, p.payee), p.fits) << p.pattern << " / " << p.payee;
}

// The sample account's register has "Landlord" (group 2) and "Acme, Inc.
// \"payroll\"" (group 3): a noisy payee of the bank finds them.
TEST_F(ImportRulesTest, ARuleThenHistoryThenTheFilesCategory) {
  ImportFile file = utilities::ReadQif(
      "!Type:Bank\n"
      "D3/1/24\nT-40\nPShell 00123 #4411\nLRent\n^\n"  // rule (before the file's category)
      "D3/2/24\nT-5\nPTHE SHELL BAR\n^\n"              // the text rule: the wildcard does not fit
      "D3/3/24\nT-700\nPLANDLORD 00123 #4411\nLFood\n^\n"  // history before the file
      "D3/4/24\nT-9\nPPost office\nLcar\n^\n"              // the file's category
      "D3/5/24\nT-9\nPKiosk\nLDining\n^\n"                 // a category that is no group
      "D3/6/24\nT1500\nPACME INC PAYROLL 0324\n^\n");      // history, cleaned both ways
  utilities::ImportMemory memory;
  utilities::PrepareLines(file, data_, 1, memory);
  const utilities::ImportRules rules =
      utilities::ParseImportRules("SHELL*,Car,Shell\nSHELL,Food\nSHELL 00123,Salary\n", data_);
  utilities::ProposeGroups(file, data_, rules);
  const struct {
    int group;
    GroupSource from;
    const char* remark;
  } expected[] = {{4, GroupSource::Rule, "Shell"}, {1, GroupSource::Rule, ""},
                  {2, GroupSource::History, ""},   {4, GroupSource::File, ""},
                  {0, GroupSource::None, ""},      {3, GroupSource::History, ""}};
  ASSERT_EQ(file.lines.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(file.lines[i].group, expected[i].group) << i;
    EXPECT_EQ(file.lines[i].groupFrom, expected[i].from) << i;
    EXPECT_EQ(file.lines[i].remark, expected[i].remark) << i;
  }
  EXPECT_EQ(file.lines[0].ruleLine, 1);
  EXPECT_EQ(file.lines[1].ruleLine, 2);
  EXPECT_EQ(utilities::PayeeWritten(file.lines[0]), "Shell");
  EXPECT_EQ(utilities::GroupCountsText(file),
            "groups: 2 by rule, 2 from history, 1 from the file, 1 none");

  // A group typed in the preview stays when the rules are applied again.
  file.lines[0].group = 2;
  file.lines[0].groupFrom = GroupSource::Typed;
  utilities::ApplyRules(file, rules);
  EXPECT_EQ(file.lines[0].group, 2);
  EXPECT_EQ(utilities::GroupCountsText(file),
            "groups: 1 by rule, 2 from history, 1 from the file, 1 typed, 1 none");
}

TEST_F(ImportRulesTest, ASavedRuleIsReadBackAndGoesBeforeARuleThatWouldHideIt) {
  ImportFile file = utilities::ReadQif("!Type:Bank\nD3/1/24\nT-40\nPShell 00123 #4411\n^\n");
  utilities::ImportLine& line = file.lines[0];
  line.group = 4;
  const utilities::ImportRule rule = utilities::RuleOfLine(line);
  EXPECT_EQ(rule.pattern, "SHELL");
  ASSERT_EQ(utilities::SaveImportRule(data_, rule, line.payee), "");
  // A new file starts with a few lines saying how a rule is written.
  const std::string made = testing_support::ReadFileBytes(Path("RULES1.PW7"));
  EXPECT_TRUE(made.starts_with("; Import rules: one rule a line, pattern,group[,remark].")) << made;
  EXPECT_TRUE(made.ends_with("comments.\r\n\"SHELL\",\"Car\"\r\n")) << made;
  utilities::ImportRules back = utilities::LoadImportRules(data_);
  ASSERT_EQ(back.rules.size(), 1u);
  EXPECT_EQ(back.rules[0].group, 4);
  EXPECT_TRUE(back.problems.empty());

  // A file a person wrote with LF line ends and no end on its last line:
  // the new rule for a payee "SHELL*" already fits goes before it, in the
  // file's own line ends, and nothing of the rest changes.
  testing_support::WriteFileBytes(Path("RULES1.PW7"), "# mine\nCINEMA,Food\nSHELL*,Rent");
  utilities::ImportRule remarked = rule;
  remarked.remark = "Shell";
  ASSERT_EQ(utilities::SaveImportRule(data_, remarked, line.payee), "");
  EXPECT_EQ(testing_support::ReadFileBytes(Path("RULES1.PW7")),
            "# mine\nCINEMA,Food\n\"SHELL\",\"Car\",\"Shell\"\nSHELL*,Rent\n");
  back = utilities::LoadImportRules(data_);
  ASSERT_EQ(back.rules.size(), 3u);
  EXPECT_EQ(utilities::RuleFor(back, line.payee)->group, 4);

  // A line without a group saves nothing.
  line.group = 0;
  EXPECT_NE(utilities::SaveImportRule(data_, utilities::RuleOfLine(line), line.payee), "");
  EXPECT_EQ(testing_support::ReadFileBytes(Path("RULES1.PW7")),
            "# mine\nCINEMA,Food\n\"SHELL\",\"Car\",\"Shell\"\nSHELL*,Rent\n");
}

// A full disk at each change to the disk while a rule is saved, in turn:
// the user is told, and the rules file is the old one, whole.
TEST_F(ImportRulesTest, ARuleThatCannotBeWrittenLeavesTheOldFileWhole) {
  const std::string old = "# mine\r\nCINEMA,Food\r\n";
  utilities::ImportRule rule;
  rule.pattern = "SHELL";
  rule.group = 4;
  int failures = 0;
  for (int skip = 0; skip < 20; ++skip) {
    SCOPED_TRACE(skip);
    testing_support::WriteFileBytes(Path("RULES1.PW7"), old);
    testing_support::StartWithKeys("xxxx");  // the error box's answers
    G.DataPath = DataPath();                 // the start above put the run state back
    platform::InjectFileFault(platform::err::kDiskFull, skip, 1, platform::FaultOn::Changes);
    std::string said = "not run";
    testing_support::RunUntilKeysEnd(
        [&] { said = utilities::SaveImportRule(data_, rule, "SHELL 00123"); });
    const bool reached = platform::PendingFileFaults() == 0;
    platform::InjectFileFault(0, 0, 0);
    if (!reached) {
      // Past the last change: the rule is saved, once.
      EXPECT_EQ(said, "");
      EXPECT_EQ(testing_support::ReadFileBytes(Path("RULES1.PW7")), old + "\"SHELL\",\"Car\"\r\n");
      break;
    }
    ++failures;
    EXPECT_EQ(said, "RULE NOT SAVED");
    EXPECT_EQ(testing_support::ReadFileBytes(Path("RULES1.PW7")), old);
  }
  EXPECT_GT(failures, 0);
}

}  // namespace
