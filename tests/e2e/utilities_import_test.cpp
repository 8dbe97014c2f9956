// Import on the screen as Pennwise hands it over ("Ui" pending in
// CONFIG.PW7): an OFX file written after the preview, the same file again
// found to be duplicates, Esc in the preview, a CSV with bad lines, and a
// write that fails part way.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/lock.h"
#include "platform/system.h"
#include "state/runstate.h"
#include "store/changes.h"
#include "store/entryfiles.h"
#include "store/records.h"
#include "tests/support/utilities_fixture.h"
#include "ui/errors.h"
#include "utilities/companion.h"
#include "utilities/importer.h"

namespace {

using state::G;

const char* const kOfx =
    "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKTRANLIST>\n"
    "<STMTTRN>\n<TRNTYPE>CHECK\n<DTPOSTED>20030305\n<TRNAMT>-40.00\n<FITID>B1\n<CHECKNUM>150\n<NAME>Plumber\n</STMTTRN>\n"
    "<STMTTRN>\n<TRNTYPE>CREDIT\n<DTPOSTED>20030306\n<TRNAMT>200.00\n<FITID>B2\n<NAME>Refund\n</STMTTRN>\n"
    "</BANKTRANLIST></OFX>\n";

class ImportScreenTest : public testdata::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    testdata::WriteSampleAccount(DataPath());
    testing_support::WriteFileBytes(Path("bank.ofx"), kOfx);
    before_ = testing_support::ReadFileBytes(Path("7CHECK1.DAT"));
  }
  // Runs the pending "Ui" with the configuration in `dir` (the current
  // directory, where the companion reads it; the data directory by default).
  bool RunWithKeys(const std::string& keys, const std::string& dir = "") {
    testing_support::WriteFileBytes(
        (dir.empty() ? DataPath() : dir) + "CONFIG.PW7",
        "\"\",\"\",\"1:\",1,1\r\n15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
        "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n\"\",\"\",1,36,66,55,\"Ui\"\r\n");
    testing_support::StartWithKeys(keys);
    return testing_support::RunUntilKeysEnd([] { utilities::RunPendingCommand(); });
  }
  double Balance(int sub) {
    store::AccountSuffix(1);
    store::ReadSubState(sub);
    return G.SubState.Balance;
  }
  size_t Records() { return testing_support::ReadFileBytes(Path("7CHECK1.DAT")).size() / 64; }
  store::EntryRecord Record(size_t fileRecord) {
    std::string bytes = testing_support::ReadFileBytes(Path("7CHECK1.DAT")).substr((fileRecord - 1) * 64, 64);
    store::RecordBytes raw{};
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    return store::DecodeEntry(raw);
  }
  std::string before_;
};

TEST_F(ImportScreenTest, OfxIsWrittenAfterThePreviewAndIsDuplicateTheSecondTime) {
  testing_support::ScopedDirectory here(DataPath());
  const size_t records = Records();
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Obank.ofx{End}"));
  EXPECT_NE(platform::ScreenText().find("IMPORT PREVIEW: 2 of 2"), std::string::npos) << platform::ScreenText();
  EXPECT_EQ(G.HelpTopics, "404142");
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before_);  // nothing yet

  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}Obank.ofx{End}{Enter}Yx"));
  ASSERT_EQ(Records(), records + 2);
  const store::EntryRecord check = Record(records + 1);
  EXPECT_EQ(check.Kind, 'C');
  EXPECT_EQ(check.CheckNo, 150.0f);
  EXPECT_EQ(check.Amount, 40.0);
  EXPECT_EQ(check.Remark.substr(0, 7), "Plumber");
  EXPECT_EQ(check.SubAcct, 1);
  EXPECT_EQ((std::array<int, 3>{check.Month, check.Day, check.Year}), (std::array<int, 3>{3, 5, 3}));
  EXPECT_EQ(check.SeqNo, static_cast<double>(records + 1));
  EXPECT_EQ(Record(records + 2).Kind, 'D');
  // The stored balance started at 0 in the fixture: the two entries moved it.
  EXPECT_NEAR(Balance(1), 160.00, 0.001);
  EXPECT_EQ(G.SubState.LastCheckNo, 150.0f);

  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Obank.ofx{End}"));
  const std::string preview = platform::ScreenText();
  EXPECT_NE(preview.find("IMPORT PREVIEW: 0 of 2"), std::string::npos) << preview;
  EXPECT_NE(preview.find("Plumber"), std::string::npos);
  EXPECT_NE(preview.find("DUPLICATE"), std::string::npos);
  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}Obank.ofx{End}{Enter}Yx"));
  EXPECT_EQ(Records(), records + 2);
}

TEST_F(ImportScreenTest, EscInThePreviewWritesNothing) {
  testing_support::ScopedDirectory here(DataPath());
  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}Obank.ofx{End}{Down}D{Esc}"));
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before_);
  EXPECT_FALSE(testing_support::FileExists(Path("IMPORT1.PW7")));
  // A dropped line is left out; the other is written.
  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}Obank.ofx{End}{Down}D{Enter}Yx"));
  EXPECT_EQ(Records(), before_.size() / 64 + 1);
  EXPECT_NEAR(Balance(1), -40.00, 0.001);
}

// The preview line of the payee `payee` on the screen.
std::string PreviewLineOf(const std::string& payee) {
  const std::string screen = platform::ScreenText();
  const size_t at = screen.find(payee);
  if (at == std::string::npos) return "";
  const size_t start = screen.rfind('\n', at) + 1;
  return screen.substr(start, screen.find('\n', at) - start);
}

// K turns the check (money out) into a deposit and then a withdrawal: the
// list shows the sign each kind writes, and the entry is written so.
TEST_F(ImportScreenTest, TheKindKeyShowsAndWritesTheMoneyOfTheNewKind) {
  testing_support::ScopedDirectory here(DataPath());
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Obank.ofx{End}K"));
  std::string line = PreviewLineOf("Plumber");
  EXPECT_NE(line.find(" D "), std::string::npos) << line;
  EXPECT_NE(line.find(" 40.00"), std::string::npos) << line;
  EXPECT_EQ(line.find("-40.00"), std::string::npos) << line;

  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Obank.ofx{End}KK"));
  line = PreviewLineOf("Plumber");
  EXPECT_NE(line.find(" W "), std::string::npos) << line;
  EXPECT_NE(line.find("-40.00"), std::string::npos) << line;

  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}Obank.ofx{End}K{Enter}Yx"));
  const size_t first = before_.size() / 64 + 1;
  ASSERT_EQ(Records(), first + 1);
  EXPECT_EQ(Record(first).Kind, 'D');
  EXPECT_EQ(Record(first).Amount, 40.0);
  EXPECT_NEAR(Balance(1), 240.00, 0.001);  // the plumber's 40.00 in, the refund's 200.00 in
}

TEST_F(ImportScreenTest, AGroupOutsideTheAccountsGroupsIsRefusedWithTheRightNumbers) {
  testing_support::ScopedDirectory here(DataPath());
  // The fixture's account has three groups: 9 is refused and the form waits.
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Obank.ofx{End}G9{Enter}"));
  EXPECT_NE(platform::ScreenText().find("0 to 3"), std::string::npos) << platform::ScreenText();
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before_);

  // Corrected to 2, the line is written with that group.
  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}Obank.ofx{End}G9{Enter}2{Enter}{Enter}Yx"));
  ASSERT_EQ(Records(), before_.size() / 64 + 2);
  EXPECT_EQ(Record(before_.size() / 64 + 1).GroupNo, 2);
  EXPECT_EQ(Record(before_.size() / 64 + 2).GroupNo, 0);
}

// A download of two bank accounts: the screen asks which sub-account
// each goes to, the preview shows each line's date in the configured order
// and the group prompt lists the account's groups below it; the entries
// land in their sub-accounts byte for byte.
TEST_F(ImportScreenTest, EachBankAccountOfADownloadGoesToTheSubAccountTyped) {
  testing_support::ScopedDirectory here(DataPath());
  testing_support::WriteFileBytes(
      Path("two.ofx"), testing_support::ReadFileBytes(std::string(PENNWISE_SOURCE_DIR) +
                                                      "/tests/fixtures/import/two-accounts.ofx"));
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Otwo.ofx{End}"));
  std::string screen = platform::ScreenText();
  EXPECT_NE(screen.find("THE FILE HOLDS 2 BANK ACCOUNTS"), std::string::npos) << screen;
  EXPECT_NE(screen.find("1111"), std::string::npos) << screen;

  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Otwo.ofx{End}1{Enter}2{Enter}"));
  screen = platform::ScreenText();
  EXPECT_NE(screen.find("IMPORT PREVIEW: 4 of 4"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" 3/10/24 W        Grocer"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("2024-03-10"), std::string::npos) << screen;

  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Otwo.ofx{End}1{Enter}2{Enter}G"));
  screen = platform::ScreenText();
  EXPECT_NE(screen.find("Group number (0 none):"), std::string::npos) << screen;
  for (const char* group : {"Food", "Rent", "Salary"})
    EXPECT_NE(screen.find(group), std::string::npos) << screen;

  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}Otwo.ofx{End}1{Enter}2{Enter}G1{Enter}{Enter}Yx"));
  // Nothing typed matches them: they are added, cleared (the bank has them).
  std::vector<testdata::Rec> expected = testdata::SampleAccount();
  expected.push_back({'W', 3, 10, 24, 'N', 'Y', 0, 1, 40.00, "Grocer", '*', 1, ""});
  expected.push_back({'D', 3, 11, 24, 'N', 'Y', 0, 0, 1000.00, "Payroll", '*', 1, ""});
  expected.push_back({'D', 3, 10, 24, 'N', 'Y', 0, 0, 465000.00, "House sale", '*', 2, ""});
  expected.push_back({'W', 3, 12, 24, 'N', 'Y', 0, 0, 100.00, "To checking", '*', 2, ""});
  EXPECT_TRUE(testdata::ReadFileBytes(Path("7CHECK1.DAT")) == testdata::CheckingFile(expected));
  EXPECT_NEAR(Balance(1), 960.00, 0.001);
  EXPECT_NEAR(Balance(2), 464900.00, 0.001);

  // The next time the screen proposes the sub-accounts given, and every
  // line is a duplicate.
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Otwo.ofx{End}{Enter}{Enter}"));
  EXPECT_NE(platform::ScreenText().find("IMPORT PREVIEW: 0 of 4"), std::string::npos)
      << platform::ScreenText();
}

// The form's decimal comma decides amounts that read two ways: without it
// they are refused and listed; with Y they are written as the comma reads
// them. An import past the record limit is refused after the preview, with
// the numbers, and writes nothing.
TEST_F(ImportScreenTest, TheDecimalCommaFieldAndTheRecordLimit) {
  testing_support::ScopedDirectory here(DataPath());
  testing_support::WriteFileBytes(
      Path("two-ways.csv"), testing_support::ReadFileBytes(std::string(PENNWISE_SOURCE_DIR) +
                                                           "/tests/fixtures/import/ambiguous.csv"));
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Ctwo-ways.csv{End}"));
  EXPECT_NE(platform::ScreenText().find("2 lines could not be read"), std::string::npos)
      << platform::ScreenText();
  EXPECT_NE(platform::ScreenText().find("line 2: amount \"-1.234\" reads two ways"),
            std::string::npos)
      << platform::ScreenText();

  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}Ctwo-ways.csv{Enter}{Enter}{Enter}Y{End}{Enter}Yx"));
  // Nothing typed matches them: they are added, cleared.
  std::vector<testdata::Rec> expected = testdata::SampleAccount();
  expected.push_back({'W', 3, 1, 24, 'N', 'Y', 0, 0, 1234.00, "Shop", '*', 1, ""});
  expected.push_back({'W', 3, 2, 24, 'N', 'Y', 0, 0, 5.00, "Rent", '*', 1, ""});
  expected.push_back({'D', 3, 3, 24, 'N', 'Y', 0, 0, 100.00, "Pay", '*', 1, ""});
  EXPECT_TRUE(testdata::ReadFileBytes(Path("7CHECK1.DAT")) == testdata::CheckingFile(expected));

  std::vector<testdata::Rec> full = testdata::SampleAccount();
  while (full.size() < 32699)
    full.push_back({'W', 1, 1, 24, 'N', 'N', 0, 0, 1.00, "Filler", '*', 1, ""});
  testdata::WriteFileBytes(Path("7CHECK1.DAT"), testdata::CheckingFile(full));
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Obank.ofx{End}{Enter}Y"));
  EXPECT_NE(platform::ScreenText().find("Nothing was imported"), std::string::npos)
      << platform::ScreenText();
  EXPECT_NE(platform::ScreenText().find("holds 32,699 records and the import would add 2"),
            std::string::npos)
      << platform::ScreenText();
  EXPECT_TRUE(testdata::ReadFileBytes(Path("7CHECK1.DAT")) == testdata::CheckingFile(full));
}

// The files of a directory, by name; the directory's lock file is no data
// and left out.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename() != platform::kLockFileName)
      names.insert(entry.path().filename().string());
  return names;
}

// In a data directory that holds no account yet, a preview, Esc in it, a
// No to the question and a confirmed import with every line dropped leave
// it as it was: no data files, no memory of the import, no change marker.
TEST_F(ImportScreenTest, APreviewOrAnImportThatWritesNoEntryLeavesNoFiles) {
  const std::string fresh = Path("fresh/");
  std::filesystem::create_directory(fresh);
  testing_support::ScopedDirectory here(fresh);
  testing_support::WriteFileBytes(fresh + "bank.ofx", kOfx);
  for (const char* keys :
       {"{Enter}{Enter}Obank.ofx{End}", "{Enter}{Enter}Obank.ofx{End}{Esc}",
        "{Enter}{Enter}Obank.ofx{End}{Enter}N", "{Enter}{Enter}Obank.ofx{End}D{Down}D{Enter}Yx"}) {
    RunWithKeys(keys, fresh);
    EXPECT_EQ(FilesIn(fresh), (std::set<std::string>{"CONFIG.PW7", "bank.ofx"})) << keys;
  }
  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}Obank.ofx{End}{Enter}Yx", fresh));
  EXPECT_EQ(FilesIn(fresh), (std::set<std::string>{"CONFIG.PW7", "bank.ofx", "7CHECK1.DAT",
                                                   "7INITC1.DAT", "IMPORT1.PW7"}));
}

TEST_F(ImportScreenTest, CsvBadLinesAreListedWithTheirNumbersAndSkipped) {
  testing_support::ScopedDirectory here(DataPath());
  testing_support::WriteFileBytes(Path("bank.csv"),
                                  "Date,Description,Amount\n03/01/2003,Shop,-5.00\n02/30/2003,Nope,-1\n"
                                  "03/02/2003,Cafe,ten\n03/03/2003,Market,-7.25\n");
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Cbank.csv{End}"));
  const std::string box = platform::ScreenText();
  EXPECT_NE(box.find("2 lines could not be read"), std::string::npos) << box;
  EXPECT_NE(box.find("line 3: not a date: \"02/30/2003\""), std::string::npos) << box;
  EXPECT_NE(box.find("line 4: not an amount: \"ten\""), std::string::npos) << box;
  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}Cbank.csv{End}x{Enter}Yx"));
  EXPECT_EQ(Records(), before_.size() / 64 + 2);
  EXPECT_NEAR(Balance(1), -12.25, 0.001);
}

TEST_F(ImportScreenTest, OneBadLineIsCountedInTheSingular) {
  testing_support::ScopedDirectory here(DataPath());
  testing_support::WriteFileBytes(
      Path("bank.csv"), "Date,Description,Amount\n03/01/2003,Shop,-5.00\n02/30/2003,Nope,-1\n");
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Cbank.csv{End}"));
  const std::string box = platform::ScreenText();
  EXPECT_NE(box.find("1 line could not be read and is skipped:"), std::string::npos) << box;
}

// A fault at each file operation of the write in turn (every later one
// failing too): the entries land all together or not at all, and whole.
// When they landed but their posting failed, the change marker is left, and
// the repair at the next start brings the balance to what the records say.
TEST_F(ImportScreenTest, AFailedWriteLeavesAllOrNothingAndTheRepairFinishesAPosting) {
  int failures = 0, nothingLanded = 0, repaired = 0;
  for (int skip = 0; skip < 12; ++skip) {
    testdata::WriteSampleAccount(DataPath());
    platform::DeleteFile(Path("7INITC1.DAT"));
    platform::DeleteFile(Path("IMPORT1.PW7"));
    platform::DeleteFile(Path(store::kChangeMarker));
    testing_support::StartWithKeys("x");
    G.DataPath = DataPath();
    utilities::ImportFile file = utilities::ReadOfx(kOfx);
    utilities::AccountData data;
    ASSERT_TRUE(utilities::OpenAccount(1, data));
    utilities::ImportMemory memory;
    utilities::PrepareLines(file, data, 1, memory);
    platform::InjectFileFault(platform::err::kDiskFull, skip, 100);
    bool failed = false;
    try {
      utilities::WriteImport(file, 1, 1, memory);
    } catch (const ui::AbandonCommand&) {
      failed = true;
    } catch (const platform::ScriptEnded&) {
      failed = true;
    }
    platform::InjectFileFault(0, 0, 0);
    const std::string bytes = testing_support::ReadFileBytes(Path("7CHECK1.DAT"));
    ASSERT_EQ(bytes.size() % 64, 0u) << skip;
    const size_t added = bytes.size() / 64 - before_.size() / 64;
    ASSERT_TRUE(added == 0 || added == 2) << "skip " << skip << ": " << added << " entries landed";
    if (added == 2) {
      EXPECT_EQ(Record(before_.size() / 64 + 1).Kind, 'C') << skip;
      EXPECT_EQ(Record(before_.size() / 64 + 2).Kind, 'D') << skip;
    }
    const double balance = Balance(1);
    if (added == 0) {
      EXPECT_NEAR(balance, 0.00, 0.001) << skip;
      ++nothingLanded;
    } else if (std::abs(balance - 160.00) >= 0.001) {
      EXPECT_TRUE(failed) << skip;
      ASSERT_TRUE(testing_support::FileExists(Path(store::kChangeMarker))) << skip;
      testing_support::StartWithKeys("x");  // the next start
      G.DataPath = DataPath();
      store::RepairInterruptedChange();
      std::vector<double> fromRecords;
      ASSERT_TRUE(store::BalancesFromRecords(1, 2, fromRecords));
      EXPECT_NEAR(Balance(1), fromRecords[1], 0.001) << skip;
      EXPECT_FALSE(testing_support::FileExists(Path(store::kChangeMarker))) << skip;
      ++repaired;
    }
    if (!failed) {
      EXPECT_EQ(added, 2u) << skip;
    }
    failures += failed;
  }
  EXPECT_GT(failures, 0);
  EXPECT_GT(nothingLanded, 0);
  EXPECT_GT(repaired, 0);  // some faults hit the posting after the entries landed
}

// A read that fails while the entries are posted (the state file read
// again, one fault at each read in turn): once the entries have landed
// without their balance, the change marker stays for the repair at the
// next start, and what is remembered names them.
TEST_F(ImportScreenTest, AFailedReadWhilePostingLeavesTheMarkerAndTheEntriesRemembered) {
  int unposted = 0;
  for (int skip = 0; skip < 40; ++skip) {
    testdata::WriteSampleAccount(DataPath());
    platform::DeleteFile(Path("IMPORT1.PW7"));
    platform::DeleteFile(Path(store::kChangeMarker));
    testing_support::StartWithKeys("x");
    G.DataPath = DataPath();
    const double before = Balance(1);
    utilities::ImportFile file = utilities::ReadOfx(kOfx);
    utilities::AccountData data;
    ASSERT_TRUE(utilities::OpenAccount(1, data));
    utilities::ImportMemory memory;
    utilities::PrepareLines(file, data, 1, memory);
    platform::InjectFileFault(platform::err::kPermission, skip, 1, platform::FaultOn::Others);
    try {
      utilities::WriteImport(file, 1, 1, memory);
    } catch (const ui::AbandonCommand&) {
    } catch (const platform::ScriptEnded&) {}
    const bool reached = platform::PendingFileFaults() == 0;
    platform::InjectFileFault(0, 0, 0);
    if (!reached) break;
    if (Records() != before_.size() / 64 + 2 || std::abs(Balance(1) - before - 160.00) < 0.001)
      continue;
    ++unposted;
    EXPECT_TRUE(testing_support::FileExists(Path(store::kChangeMarker))) << skip;
    EXPECT_EQ(utilities::LoadImportMemory(1).bankIds.size(), 2u) << skip;
  }
  EXPECT_GT(unposted, 0);
}

// What the importer remembers is damaged: nothing is imported (and the
// file is not saved without the part it could not read).
TEST_F(ImportScreenTest, CommandLineRefusesAnImportOverADamagedMemory) {
  const std::string utilities = std::string(PENNWISE_BINARY_DIR) + "/UTILPW7.OVL";
  testing_support::WriteFileBytes(Path("bank.qif"), "!Type:Bank\nD3/9/03\nT-9.99\nPKiosk\n^\n");
  const std::string memory = "\"ENTRIES\",\"1/2003-03-01\",\"-999 x\"\r\n";
  testing_support::WriteFileBytes(Path("IMPORT1.PW7"), memory);
  std::string output;
  platform::CaptureProgram(
      "/bin/sh",
      {"-c", "\"$0\" \"$@\" 2>&1; echo \"status=$?\"", utilities, "import", "--format", "qif",
       "--account", "1", "--data", DataPath(), Path("bank.qif")},
      output);
  EXPECT_EQ(output,
            "UTILPW7.OVL: IMPORT1.PW7 is damaged: its ENTRIES item \"1/2003-03-01\" cannot be "
            "read; nothing imported\nstatus=1\n");
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before_);
  EXPECT_EQ(testing_support::ReadFileBytes(Path("IMPORT1.PW7")), memory);
}

TEST_F(ImportScreenTest, CommandLineDryRunWritesNothingAndASecondImportFindsDuplicates) {
  const std::string utilities = std::string(PENNWISE_BINARY_DIR) + "/UTILPW7.OVL";
  testing_support::WriteFileBytes(Path("bank.qif"), "!Type:Bank\nD3/9/03\nT-9.99\nPKiosk\n^\n");
  auto run = [&](std::vector<std::string> args) {
    std::vector<std::string> all = {"-c", "\"$0\" \"$@\"; echo \"status=$?\"", utilities, "import", "--format",
                                    "qif", "--account", "1", "--data", DataPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::string output;
    platform::CaptureProgram("/bin/sh", all, output);
    return output;
  };
  std::string out = run({"--dry-run", Path("bank.qif")});
  EXPECT_NE(out.find("2003-03-09 W        Kiosk"), std::string::npos) << out;
  EXPECT_NE(out.find("1 entry would be imported"), std::string::npos) << out;
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before_);

  // A real import says what it wrote, without the preview's lines.
  out = run({Path("bank.qif")});
  EXPECT_EQ(out,
            "0 matched, 1 entry imported into account 1, sub-account 1; 0 left out\nstatus=0\n");
  EXPECT_EQ(Records(), before_.size() / 64 + 1);
  out = run({"--dry-run", Path("bank.qif")});
  EXPECT_NE(out.find("DUPLICATE"), std::string::npos) << out;
  out = run({Path("bank.qif")});
  EXPECT_NE(out.find("0 entries imported"), std::string::npos) << out;
  EXPECT_NE(out.find("1 left out"), std::string::npos) << out;
  EXPECT_EQ(out.find("DUPLICATE"), std::string::npos) << out;
  EXPECT_EQ(Records(), before_.size() / 64 + 1);

  // A download far longer than a small text file is read whole, and a
  // dry run of it writes nothing.
  std::string longer = "!Type:Bank\n";
  for (int i = 1; i <= 1000; ++i)
    longer += "D4/1/03\nT-" + std::to_string(i) + ".25\nPShop " + std::to_string(i) + "\n^\n";
  ASSERT_GT(longer.size(), 20000u);
  testing_support::WriteFileBytes(Path("long.qif"), longer);
  const std::set<std::string> files = FilesIn(DataPath());
  out = run({"--dry-run", Path("long.qif")});
  EXPECT_NE(out.find("1000 entries would be imported"), std::string::npos)
      << out.substr(out.size() - 200);
  EXPECT_EQ(FilesIn(DataPath()), files);
  out = run({Path("long.qif")});
  EXPECT_NE(out.find("1000 entries imported"), std::string::npos) << out.substr(out.size() - 200);
  EXPECT_EQ(Records(), before_.size() / 64 + 1001);

  out = run({Path("missing.qif")});
  EXPECT_NE(out.find("cannot read"), std::string::npos) << out;
  EXPECT_NE(out.find("status=1"), std::string::npos) << out;
  out = run({"--sub", "x", Path("bank.qif")});
  EXPECT_NE(out.find("status=2"), std::string::npos) << out;
  out = run({"--sub", "3", Path("bank.qif")});  // the account has two
  EXPECT_NE(out.find("has no sub-account 3"), std::string::npos) << out;
  EXPECT_NE(out.find("status=2"), std::string::npos) << out;
  EXPECT_EQ(Records(), before_.size() / 64 + 1001);  // nothing more written
}

}  // namespace
