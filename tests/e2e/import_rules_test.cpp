// The command line's import files its lines into groups: by the account's
// rules file (a bad line of it reported with its number and passed over),
// by the account's history, by the file's category; the groups and a rule's
// remark land in the records as a typed entry's do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/system.h"
#include "tests/support/utilities_fixture.h"
#include "utilities/companion.h"

namespace {

using testdata::Rec;

class ImportRulesCommandTest : public testdata::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    testdata::WriteSampleAccount(DataPath());
    testdata::WriteFileBytes(Path("7GROUP1.DAT"),
                             testdata::NameFile({"Food", "Rent", "Salary", "Car"}));
  }
  std::string Import(const std::string& qif) {
    testing_support::WriteFileBytes(Path("bank.qif"), qif);
    const std::vector<std::string> args = {"-c",
                                           "\"$0\" \"$@\" 2>&1; echo \"status=$?\"",
                                           std::string(PENNWISE_BINARY_DIR) + "/UTILPW7.OVL",
                                           "import",
                                           "--format",
                                           "qif",
                                           "--account",
                                           "1",
                                           "--data",
                                           DataPath(),
                                           Path("bank.qif")};
    std::string output;
    platform::CaptureProgram("/bin/sh", args, output);
    return output;
  }
  // Import data from the menu (the pending "Ui" of CONFIG.PW7) with `keys`.
  bool ImportOnScreen(const std::string& keys) {
    return testdata::ImportOnScreen(DataPath(), keys);
  }
};

// An entry the import adds (matched against nothing typed, so cleared).
Rec Added(int day, double amount, const std::string& remark, uint8_t group) {
  Rec r;
  r.kind = 'W';
  r.month = 3;
  r.day = static_cast<uint8_t>(day);
  r.year = 24;
  r.cleared = 'Y';
  r.group = group;
  r.amount = amount;
  r.remark = remark;
  return r;
}

TEST_F(ImportRulesCommandTest, RuleHistoryAndFileCategoryGoIntoTheRecords) {
  testing_support::WriteFileBytes(Path("RULES1.PW7"),
                                  "; fuel\r\nSHELL*,car,Shell\r\nnot a rule\r\n");
  const std::string out = Import(
      "!Type:Bank\n"
      "D3/1/24\nT-40.00\nPSHELL 00123 #4411\nLFood\n^\n"  // the rule, not the category
      "D3/2/24\nT-700.00\nPLANDLORD 9921\n^\n"            // the sample's Landlord check: Rent
      "D3/3/24\nT-12.00\nPBakery\nLfood\n^\n"             // the file's category
      "D3/4/24\nT-3.00\nPKiosk\nLDining\n^\n");           // a category that is no group
  EXPECT_NE(out.find("RULES1.PW7:3: not a rule"), std::string::npos) << out;
  EXPECT_NE(out.find("4 entries imported into account 1"), std::string::npos) << out;
  EXPECT_NE(out.find("groups: 1 by rule, 1 from history, 1 from the file, 1 none"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  std::vector<Rec> expected = testdata::SampleAccount();
  expected.push_back(Added(1, 40.00, "Shell", 4));
  expected.push_back(Added(2, 700.00, "LANDLORD 9921", 2));
  expected.push_back(Added(3, 12.00, "Bakery", 1));
  expected.push_back(Added(4, 3.00, "Kiosk", 0));
  EXPECT_TRUE(testdata::ReadFileBytes(Path("7CHECK1.DAT")) == testdata::CheckingFile(expected));
  const std::string file = testing_support::ReadFileBytes(Path("7CHECK1.DAT"));
  // The group is byte 10 of the record, as the entry screen writes it, and
  // the rule's remark is the payee (bytes 19..43).
  ASSERT_EQ(file.size(), (expected.size() + 2) * 64);
  const size_t shell = (expected.size() + 2 - 4) * 64;  // the first record added
  EXPECT_EQ(file[shell + 10], 4);
  EXPECT_EQ(file.substr(shell + 19, 25), "Shell                    ");
}

// Without a rules file nothing is said of it; a rules file that cannot be
// read is said once and the import goes on without rules.
TEST_F(ImportRulesCommandTest, ARulesFileThatIsADirectoryIsSaidAndTheImportGoesOn) {
  std::string out = Import("!Type:Bank\nD3/1/24\nT-40.00\nPSHELL 00123\n^\n");
  EXPECT_EQ(out.find("RULES"), std::string::npos) << out;
  EXPECT_EQ(out.find("groups:"), std::string::npos) << out;  // nothing filed: no line
  ASSERT_TRUE(platform::MakeDirectory(Path("RULES1.PW7"), DataPath()) == 0);
  out = Import("!Type:Bank\nD3/2/24\nT-41.00\nPSHELL 00123\n^\n");
  EXPECT_NE(out.find("RULES1.PW7 could not be read; no rules used"), std::string::npos) << out;
  EXPECT_NE(out.find("1 entry imported"), std::string::npos) << out;
}

// The preview says where each group came from; G gives the line another
// group and R saves it as a rule, which the next import's preview uses.
TEST_F(ImportRulesCommandTest, AGroupChangedInThePreviewIsSavedAsARuleAndUsedNextTime) {
  testing_support::ScopedDirectory here(DataPath());
  testing_support::WriteFileBytes(Path("bank.qif"),
                                  "!Type:Bank\nD3/1/24\nT-40.00\nPSHELL 00123 #4411\nLFood\n^\n");
  const std::string form = "{Enter}{Enter}Qbank.qif{End}";
  EXPECT_FALSE(ImportOnScreen(form));
  EXPECT_NE(platform::ScreenText().find("Group: Food (the file's category)"), std::string::npos)
      << platform::ScreenText();
  EXPECT_FALSE(ImportOnScreen(form + "G4{Enter}"));
  EXPECT_NE(platform::ScreenText().find("Group: Car (typed; R saves it as a rule)"),
            std::string::npos)
      << platform::ScreenText();
  EXPECT_FALSE(ImportOnScreen(form + "G4{Enter}R"));
  EXPECT_NE(platform::ScreenText().find("Rule saved in RULES1.PW7: SHELL -> Car"),
            std::string::npos)
      << platform::ScreenText();
  EXPECT_TRUE(
      testing_support::ReadFileBytes(Path("RULES1.PW7")).ends_with("\"SHELL\",\"Car\"\r\n"));

  // With the rule saved (after the file's six lines of how to write one),
  // the same download is filed by it and written so; a later one is too.
  EXPECT_TRUE(ImportOnScreen(form + "{Enter}Yx"));
  std::vector<Rec> expected = testdata::SampleAccount();
  expected.push_back(Added(1, 40.00, "SHELL 00123 #4411", 4));
  EXPECT_TRUE(testdata::ReadFileBytes(Path("7CHECK1.DAT")) == testdata::CheckingFile(expected));

  testing_support::WriteFileBytes(Path("bank.qif"),
                                  "!Type:Bank\nD3/9/24\nT-41.00\nPSHELL 00777 #4411\n^\n");
  EXPECT_FALSE(ImportOnScreen(form));
  EXPECT_NE(platform::ScreenText().find("Group: Car (rule, line 7 of RULES1.PW7)"),
            std::string::npos)
      << platform::ScreenText();
}

}  // namespace
