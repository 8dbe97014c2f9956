// The checks of the setup program's "Other defaults" form: what each field
// takes, what it refuses, and that a field left as shown is not checked.
#include "setup/otherdefaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/config.h"
#include "state/runstate.h"
#include "tests/support/headless.h"

namespace {

using namespace testing_support;
using setup::CheckOtherDefaults;
using setup::OtherDefaultsCheck;
using setup::OtherDefaultsTexts;

// A sub-account name file whose record 1 says the next free record is 5:
// two sub-accounts named.
std::string TwoSubAccountNames() {
  auto record = [](const std::string& text) { return text + std::string(20 - text.size(), ' '); };
  return record(" 5") + record("") + record("Household") + record("Savings");
}

class OtherDefaultsCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartWithKeys("");
    shown.DefaultDataPath = data;
    WriteFileBytes(data + "7SUBNM2.DAT", TwoSubAccountNames());
  }

  // The form as shown with field `field` typed as `typed`.
  OtherDefaultsCheck Typed(int field, const std::string& typed) const {
    OtherDefaultsTexts texts = setup::TextsOf(shown);
    texts[static_cast<size_t>(field)] = typed;
    return CheckOtherDefaults(texts, shown);
  }

  std::string data = TempDirectory();
  frame::ConfigValues shown;
};

TEST_F(OtherDefaultsCheckTest, EachFieldTakesWhatItAllowsAndRefusesTheRest) {
  using Values = frame::ConfigValues;
  struct Case {
    int field;
    std::string typed;
    int refused;  // the field sent back to, 0 for none
    std::function<bool(const Values&)> took;
  };
  const std::string sys = TempDirectory();
  WriteFileBytes(sys + "PENNWISE.EXE", "");
  const std::string noProgram = TempDirectory();
  const Case cases[] = {
      {setup::kPortField, "2", 0,
       [](const Values& v) { return frame::PortOf(v.PrinterDevice) == "2:"; }},
      {setup::kPortField, "4", setup::kPortField, nullptr},
      {setup::kPortField, "P", setup::kPortField, nullptr},
      {setup::kAccountField, "16", 0, [](const Values& v) { return v.DefaultAccount == 16; }},
      {setup::kAccountField, "17", setup::kAccountField, nullptr},
      {setup::kAccountField, "0", setup::kAccountField, nullptr},
      {setup::kAccountField, "x", setup::kAccountField, nullptr},
      // Account 1 has no sub-account file: only sub-account 1.
      {setup::kSubAccountField, "2", setup::kSubAccountField, nullptr},
      {setup::kSubAccountField, "0", setup::kSubAccountField, nullptr},
      {setup::kDateStyleField, "dd/mm/yy", 0,
       [](const Values& v) { return v.DateStyle == "[DD/MM/YY]" && v.DateOrder == 1; }},
      {setup::kDateStyleField, "[YY/MM/DD]", 0,
       [](const Values& v) { return v.DateStyle == "[YY/MM/DD]" && v.DateOrder == 2; }},
      {setup::kDateStyleField, "[MM-DD-YY]", setup::kDateStyleField, nullptr},
      {setup::kCurrencyField, "#", 0,
       [](const Values& v) { return v.CurrencySymbol == "#" && v.CurrencyCharCode == 35; }},
      {setup::kCurrencyField, "156", 0,
       [](const Values& v) { return v.CurrencySymbol == "\x9C" && v.CurrencyCharCode == 156; }},
      {setup::kCurrencyField, "12", setup::kCurrencyField, nullptr},
      {setup::kCurrencyField, "EU", setup::kCurrencyField, nullptr},
      {setup::kCurrencyField, "", setup::kCurrencyField, nullptr},
      {setup::kFormLengthField, "0", 0, [](const Values& v) { return v.FormLength == 0; }},
      {setup::kFormLengthField, "72", 0, [](const Values& v) { return v.FormLength == 72; }},
      {setup::kFormLengthField, "9", setup::kFormLengthField, nullptr},
      {setup::kFormLengthField, "256", setup::kFormLengthField, nullptr},
      // Form length 50 is shorter than the 55 lines a page shown.
      {setup::kFormLengthField, "50", setup::kLinesPerPageField, nullptr},
      {setup::kLinesPerPageField, "0", 0, [](const Values& v) { return v.LinesPerPage == 0; }},
      {setup::kLinesPerPageField, "66", 0, [](const Values& v) { return v.LinesPerPage == 66; }},
      {setup::kLinesPerPageField, "67", setup::kLinesPerPageField, nullptr},
      {setup::kLinesPerPageField, "4", setup::kLinesPerPageField, nullptr},
      {setup::kFormFeedField, "y", 0, [](const Values& v) { return v.FormFeedFlag == "Y"; }},
      {setup::kFormFeedField, "X", setup::kFormFeedField, nullptr},
      {setup::kDisplayModeField, "s", 0, [](const Values& v) { return v.DisplayMode == "S"; }},
      {setup::kDisplayModeField, "X", setup::kDisplayModeField, nullptr},
      {setup::kDataPathField, "", 0, [](const Values& v) { return v.DefaultDataPath.empty(); }},
      {setup::kDataPathField, "a\"b", setup::kDataPathField, nullptr},
      {setup::kSystemPathField, sys.substr(0, sys.size() - 1), 0,
       [&](const Values& v) { return v.DefaultSystemPath == sys; }},
      {setup::kSystemPathField, sys + "missing", setup::kSystemPathField, nullptr},
      {setup::kSystemPathField, noProgram, setup::kSystemPathField, nullptr},
      {setup::kSystemPathField, "a\"b", setup::kSystemPathField, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("field " + std::to_string(c.field) + " typed \"" + c.typed + "\"");
    const OtherDefaultsCheck check = Typed(c.field, c.typed);
    EXPECT_EQ(check.field, c.refused);
    if (c.refused != 0) {
      EXPECT_FALSE(check.message.empty());
      EXPECT_LE(check.brief.size(), 17u);
    } else {
      EXPECT_TRUE(c.took(check.values));
    }
  }
}

TEST_F(OtherDefaultsCheckTest, TheSubAccountMustBeOneOfTheAccountsInThatDataPath) {
  OtherDefaultsTexts texts = setup::TextsOf(shown);
  texts[setup::kAccountField] = "2";
  texts[setup::kSubAccountField] = "2";
  EXPECT_EQ(CheckOtherDefaults(texts, shown).field, 0);
  EXPECT_EQ(CheckOtherDefaults(texts, shown).values.SubAccount, 2);
  texts[setup::kSubAccountField] = "3";
  const OtherDefaultsCheck check = CheckOtherDefaults(texts, shown);
  EXPECT_EQ(check.field, setup::kSubAccountField);
  EXPECT_EQ(check.message, "Account 2 has sub-accounts 1 to 2 in that data path.");

  // The same sub-account in a data path without the account's names.
  texts[setup::kSubAccountField] = "2";
  texts[setup::kDataPathField] = TempDirectory();
  EXPECT_EQ(CheckOtherDefaults(texts, shown).field, setup::kSubAccountField);
}

// What the file holds and the user did not touch is kept as it is, even a
// value the form would not take; a new data path that is not there is
// offered to be made, not refused.
TEST_F(OtherDefaultsCheckTest, UntouchedFieldsAreKeptAndAMissingDataPathIsAskedAbout) {
  shown.DisplayMode = "X";
  shown.DefaultAccount = 0;  // none set: shown as 1
  const OtherDefaultsCheck same = CheckOtherDefaults(setup::TextsOf(shown), shown);
  EXPECT_EQ(same.field, 0);
  EXPECT_TRUE(same.values == shown);
  EXPECT_FALSE(same.createDataPath);

  const OtherDefaultsCheck moved = Typed(setup::kDataPathField, data + "new");
  EXPECT_EQ(moved.field, 0);
  EXPECT_TRUE(moved.createDataPath);
  EXPECT_EQ(moved.values.DefaultDataPath, data + "new/");
  // A path typed the DOS way is kept in this system's form.
  EXPECT_EQ(Typed(setup::kDataPathField, data + "old\\pw").values.DefaultDataPath,
            data + "old/pw/");
}

// The days of backups kept are the data path's (BACKUP.PW7) and are only
// taken when changed.
TEST_F(OtherDefaultsCheckTest, BackupDaysAreShownFromTheDataPathAndCheckedWhenChanged) {
  state::G.DataPath = data;
  WriteFileBytes(data + "BACKUP.PW7", "4\r\n");
  EXPECT_EQ(setup::TextsOf(shown)[setup::kBackupDaysField], "4");
  EXPECT_EQ(CheckOtherDefaults(setup::TextsOf(shown), shown).backupDays, -1);

  const struct {
    const char* typed;
    int days;  // -1: refused
  } cases[] = {{"0", 0}, {"10", 10}, {"365", 365}, {"366", -1}, {"x", -1}, {"", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const OtherDefaultsCheck check = Typed(setup::kBackupDaysField, c.typed);
    EXPECT_EQ(check.field, c.days < 0 ? setup::kBackupDaysField : 0);
    EXPECT_EQ(check.backupDays, c.days);
  }
}

}  // namespace
