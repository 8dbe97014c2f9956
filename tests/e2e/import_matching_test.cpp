// A month of typed checks and the bank's download of it, through the
// command line's import: each typed payment the bank has is marked cleared
// and nothing else of it changes, the lines nobody typed are added cleared,
// the entries the bank lacks stay outstanding for Balance account, and the
// same download again changes nothing. The files are made by hand and the
// checking file is checked byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/system.h"
#include "reconcile/balance.h"
#include "state/runstate.h"
#include "tests/support/headless.h"
#include "tests/support/utilities_fixture.h"
#include "ui/dates.h"
#include "utilities/companion.h"

namespace {

using state::G;
using testdata::Rec;

// What a bank's download of March 2024 says, untidy as banks write it.
const char* const kDownload =
    "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nCHARSET:1252\n\n"
    "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD\n"
    "<BANKACCTFROM><BANKID>021000021<ACCTID>55501<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
    "<BANKTRANLIST><DTSTART>20240301<DTEND>20240331\n"
    // The landlord's check, typed on 3/01, reaches the bank on 3/06 (the
    // bank gives no number).
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240306<TRNAMT>-250.00<FITID>M1<NAME>CHECK PAID\n"
    "</STMTTRN>\n"
    // Check 1002, typed on 2/01, cashed 40 days later.
    "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20240312120000[-5:EST]<TRNAMT>-80<FITID>M2"
    "<CHECKNUM>1002<NAME>CHECK 1002</STMTTRN>\n"
    // 45.00 was typed on 3/03 and on 3/10: this one is the 3/10 one.
    "<STMTTRN><TRNTYPE>POS<DTPOSTED>20240309<TRNAMT>-45.00<FITID>M3"
    "<NAME>GROCER #0042 SPRINGFIELD</STMTTRN>\n"
    // Typed already cleared: not a partner, so it is new.
    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240316<TRNAMT>1000.00<FITID>M4<NAME>PAYROLL</STMTTRN>\n"
    // Check 1004 of the same amount as the typed check 1003: not it.
    "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20240305<TRNAMT>-30.00<FITID>M5<CHECKNUM>1004"
    "<NAME>CHECK 1004</STMTTRN>\n"
    // The split purchase typed on 3/22.
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240325<TRNAMT>-35.00<FITID>M6<NAME>HARDWARE</STMTTRN>\n"
    // Nobody typed the bank's fee.
    "<STMTTRN><TRNTYPE>FEE<DTPOSTED>20240331<TRNAMT>-9.99<FITID>M7<NAME>SERVICE FEE</STMTTRN>\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";

Rec Typed(char kind, int month, int day, double amount, const std::string& remark,
          float checkNo = 0, char cleared = 'N') {
  Rec r;
  r.kind = kind;
  r.month = static_cast<uint8_t>(month);
  r.day = static_cast<uint8_t>(day);
  r.year = 24;
  r.cleared = cleared;
  r.checkNo = checkNo;
  r.amount = amount;
  r.remark = remark;
  r.group = 1;
  return r;
}

// A line of the download as the import adds it: cleared, no group.
Rec Added(Rec r) {
  r.cleared = 'Y';
  r.group = 0;
  return r;
}

// The register typed by hand, from file record 3 on (the screens' record 1).
std::vector<Rec> TypedMonth() {
  Rec hammer = Typed('S', 3, 22, 20.00, "Hammer");
  Rec nails = Typed('S', 3, 22, 15.00, "Nails");
  Rec hardware = Typed('W', 3, 22, 35.00, "Hardware");
  hardware.link = 'S';
  return {Typed('C', 3, 1, 250.00, "Landlord", 1001),     // 3
          Typed('C', 2, 1, 80.00, "Plumber", 1002),       // 4
          Typed('W', 3, 3, 45.00, "Grocer"),              // 5
          Typed('W', 3, 10, 45.00, "Grocer"),             // 6
          Typed('D', 3, 15, 1000.00, "Payroll", 0, 'Y'),  // 7
          Typed('W', 3, 20, 12.00, "Coffee"),             // 8
          Typed('C', 3, 5, 30.00, "Dentist", 1003),       // 9
          hammer,
          nails,
          hardware};  // 10, 11, 12
}

class ImportMatchingTest : public testdata::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    testdata::WriteSampleAccount(DataPath());
    testdata::WriteFileBytes(Path("7CHECK1.DAT"), testdata::CheckingFile(TypedMonth()));
    testing_support::WriteFileBytes(Path("march.ofx"), kDownload);
  }
  // UTILPW7.OVL import of march.ofx into account 1; its output and status.
  std::string Import(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"-c",
                                     "\"$0\" \"$@\" 2>&1; echo \"status=$?\"",
                                     std::string(PENNWISE_BINARY_DIR) + "/UTILPW7.OVL",
                                     "import",
                                     "--format",
                                     "ofx",
                                     "--account",
                                     "1",
                                     "--data",
                                     DataPath()};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(Path("march.ofx"));
    std::string output;
    platform::CaptureProgram("/bin/sh", args, output);
    return output;
  }
  // Import data from the menu (the pending "Ui" of CONFIG.PW7) with `keys`.
  bool ImportOnScreen(const std::string& keys) {
    return testdata::ImportOnScreen(DataPath(), keys);
  }
};

TEST_F(ImportMatchingTest, TypedPaymentsAreClearedAndTheRestAddedCleared) {
  const std::string dry = Import({"--dry-run"});
  // The records matched are numbered as the screens number them (the
  // preview, Edit/delete): the file's record less the two reserved ones.
  const struct {
    const char* payee;
    const char* status;
  } lines[] = {{"CHECK PAID", "MATCHED 1"},   {"CHECK 1002", "MATCHED 2"},
               {"GROCER #0042", "MATCHED 4"}, {"PAYROLL", "NEW"},
               {"CHECK 1004", "NEW"},         {"HARDWARE", "MATCHED 10"},
               {"SERVICE FEE", "NEW"}};
  for (const auto& l : lines) {
    const size_t at = dry.find(l.payee);
    ASSERT_NE(at, std::string::npos) << l.payee << "\n" << dry;
    const std::string line = dry.substr(at, dry.find('\n', at) - at);
    EXPECT_TRUE(line.ends_with(std::string(" ") + l.status)) << line;
  }
  EXPECT_NE(dry.find("4 matched, 3 entries would be imported, 0 left out (dry run"),
            std::string::npos)
      << dry;
  EXPECT_EQ(testdata::ReadFileBytes(Path("7CHECK1.DAT")), testdata::CheckingFile(TypedMonth()));

  const std::string out = Import();
  EXPECT_NE(out.find("4 matched, 3 entries imported into account 1, sub-account 1; 0 left out"),
            std::string::npos)
      << out;
  std::vector<Rec> expected = TypedMonth();
  for (size_t record : {3, 4, 6, 10, 11, 12}) expected[record - 3].cleared = 'Y';
  Rec payroll = Added(Typed('D', 3, 16, 1000.00, "PAYROLL"));
  payroll.group = 1;  // the group of the typed Payroll entry: the account's history files it
  Rec check = Added(Typed('C', 3, 5, 30.00, "CHECK 1004", 1004));
  Rec fee = Added(Typed('W', 3, 31, 9.99, "SERVICE FEE"));
  expected.insert(expected.end(), {payroll, check, fee});
  EXPECT_TRUE(testdata::ReadFileBytes(Path("7CHECK1.DAT")) == testdata::CheckingFile(expected));

  // Again: every bank id is known, nothing changes.
  const std::string again = Import();
  EXPECT_NE(again.find("0 matched, 0 entries imported into account 1, sub-account 1; 7 left out"),
            std::string::npos)
      << again;
  EXPECT_TRUE(testdata::ReadFileBytes(Path("7CHECK1.DAT")) == testdata::CheckingFile(expected));
}

TEST_F(ImportMatchingTest, NoMatchAddsEveryLineAsTheFileSaysIt) {
  const std::string out = Import({"--no-match"});
  EXPECT_NE(out.find("7 entries imported into account 1, sub-account 1; 0 duplicates left out"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("MATCHED"), std::string::npos) << out;
  const std::string file = testing_support::ReadFileBytes(Path("7CHECK1.DAT"));
  ASSERT_EQ(file.size(), 64u * (2 + 10 + 7));
  for (size_t record = 3; record <= 19; ++record)
    EXPECT_EQ(file[(record - 1) * 64 + 5], record == 7 ? 'Y' : 'N') << record;
  // The entries it added came from a download: a later import with
  // matching does not take them for typed ones.
  testing_support::WriteFileBytes(
      Path("march.ofx"),
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKTRANLIST>\n"
      "<STMTTRN><TRNTYPE>FEE<DTPOSTED>20240330<TRNAMT>-9.99<FITID>N7"
      "<NAME>SERVICE FEE</STMTTRN></BANKTRANLIST></OFX>\n");
  const std::string later = Import({"--dry-run"});
  EXPECT_NE(later.find("-9.99              NEW"), std::string::npos) << later;
}

// The preview marks each line; M lets a match go (the line becomes new) and
// takes it again; the write clears what stayed matched.
TEST_F(ImportMatchingTest, ThePreviewMarksEachLineAndMUnmatchesOrRematches) {
  testing_support::ScopedDirectory here(DataPath());
  const std::string form = "{Enter}{Enter}Omarch.ofx{End}";
  EXPECT_FALSE(ImportOnScreen(form));
  std::string screen = platform::ScreenText();
  EXPECT_NE(screen.find("IMPORT PREVIEW: 7 of 7 to be written: 4 matched, 3 new"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("CHECK PAID                  -250.00            MATCHED 1"),
            std::string::npos)
      << screen;
  // The cursor is on that matched line: its group is the typed entry's.
  EXPECT_NE(screen.find("Group: the typed entry's own (a match writes only its cleared mark)"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("PAYROLL                     1000.00 Food       NEW"), std::string::npos)
      << screen;
  // Down to the grocer, M: new; M again: matched; the landlord's check (M
  // on the first line) stays new and is written as a new entry.
  EXPECT_FALSE(ImportOnScreen(form + "{Down}{Down}m"));
  screen = platform::ScreenText();
  EXPECT_NE(screen.find("GROCER #0042 SPRINGFIEL      -45.00            NEW"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("3 matched, 4 new"), std::string::npos) << screen;
  EXPECT_TRUE(ImportOnScreen(form + "{Down}{Down}mm{Up}{Up}m{Enter}Yx"));
  std::vector<Rec> expected = TypedMonth();
  for (size_t record : {4, 6, 10, 11, 12}) expected[record - 3].cleared = 'Y';
  Rec paid = Added(Typed('W', 3, 6, 250.00, "CHECK PAID"));
  Rec payroll = Added(Typed('D', 3, 16, 1000.00, "PAYROLL"));
  payroll.group = 1;  // the group of the typed Payroll entry: the account's history files it
  Rec check = Added(Typed('C', 3, 5, 30.00, "CHECK 1004", 1004));
  Rec fee = Added(Typed('W', 3, 31, 9.99, "SERVICE FEE"));
  expected.insert(expected.end(), {paid, payroll, check, fee});
  EXPECT_TRUE(testdata::ReadFileBytes(Path("7CHECK1.DAT")) == testdata::CheckingFile(expected));
}

// The bank's closing balance against the cleared entries up to its date,
// said after the import and proposed by Balance account; a balance that
// cannot be read is said so and compared with nothing.
TEST_F(ImportMatchingTest, TheBanksClosingBalanceIsComparedAndProposed) {
  // Cleared after the import, to 3/31: 1000 typed, the four matched
  // (-250, -80, -45, -35) and the three new (1000, -30, -9.99); to 3/20 the
  // split purchase of 3/22 and the fee of 3/31 are not yet counted.
  const struct {
    const char* ledger;
    const char* said;
    const char* proposed;  // in the statement-balance field, "" none
  } cases[] = {
      {"<BALAMT>1550.01<DTASOF>20240331120000.000[-5:EST]",
       "Bank: 1,550.01 on 03/31/24 \u00B7 cleared in Pennwise: 1,550.01 \u00B7 balanced",
       "1550.01   "},
      {"<BALAMT>1600<DTASOF>20240320",
       "Bank: 1,600.00 on 03/20/24 \u00B7 cleared in Pennwise: 1,595.00 \u00B7 difference 5.00",
       "1600.00   "},
      {"<BALAMT>1,550.01<DTASOF>20240331",
       "the closing balance (LEDGERBAL) is not read: not an OFX amount: \"1,550.01\"", ""},
  };
  for (const auto& c : cases) {
    SetUp();
    std::string download = kDownload;
    download.insert(download.find("</STMTRS>"),
                    std::string("<LEDGERBAL>") + c.ledger + "</LEDGERBAL>\n");
    testing_support::WriteFileBytes(Path("march.ofx"), download);
    const std::string out = Import();
    EXPECT_NE(out.find(c.said), std::string::npos) << c.ledger << "\n" << out;
    EXPECT_EQ(out.find("Bank:") != std::string::npos, *c.proposed != 0) << out;
    testing_support::StartWithKeys("");
    G.DataPath = DataPath();
    G.ActiveAccount = 1;
    G.ActiveSubAccount = 1;
    testing_support::RunUntilKeysEnd([] { reconcile::BalanceAccount(); });
    EXPECT_EQ(testing_support::ScreenText(15, 56, 65), *c.proposed ? c.proposed : "          ")
        << c.ledger;
    std::remove(Path("IMPORT1.PW7").c_str());
  }
}

// A CSV's balance column, newest line first: the balance of the latest
// line is the closing one.
TEST_F(ImportMatchingTest, ACsvBalanceColumnGivesTheClosingBalance) {
  testing_support::WriteFileBytes(Path("march.csv"),
                                  "Date,Description,Amount,Running Balance\r\n"
                                  "03/16/2024,PAYROLL,1000.00,\"1,750.00\"\r\n"
                                  "03/06/2024,CHECK PAID,-250.00,750.00\r\n");
  std::string output;
  platform::CaptureProgram(
      "/bin/sh",
      {"-c", "\"$0\" \"$@\" 2>&1", std::string(PENNWISE_BINARY_DIR) + "/UTILPW7.OVL", "import",
       "--format", "csv", "--account", "1", "--data", DataPath(), Path("march.csv")},
      output);
  EXPECT_NE(output.find("1 matched, 1 entry imported"), std::string::npos) << output;
  EXPECT_NE(output.find(
                "Bank: 1,750.00 on 03/16/24 \u00B7 cleared in Pennwise: 1,750.00 \u00B7 balanced"),
            std::string::npos)
      << output;
}

// After the import Balance account walks through the entries the bank does
// not have: the 3/03 grocer, the coffee and the typed check 1003.
TEST_F(ImportMatchingTest, WhatTheBankLacksIsOutstandingInBalanceAccount) {
  ASSERT_NE(Import().find("status=0"), std::string::npos);
  std::vector<std::string> shown;
  std::string keys = "Y{End}";
  for (int step = 0; step < 4; ++step) {
    testing_support::StartWithKeys(keys);
    G.DataPath = DataPath();
    G.ActiveAccount = 1;
    G.ActiveSubAccount = 1;
    ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
    testing_support::RunUntilKeysEnd([] { reconcile::BalanceAccount(); });
    shown.push_back(testing_support::ScreenText(17, 1, 80));
    keys += "N{End}";
  }
  EXPECT_NE(shown[0].find("Grocer"), std::string::npos) << shown[0];
  EXPECT_NE(shown[1].find("Coffee"), std::string::npos) << shown[1];
  EXPECT_NE(shown[2].find("Dentist"), std::string::npos) << shown[2];
  EXPECT_EQ(shown[3].find("Dentist"), std::string::npos) << shown[3];
}

}  // namespace
