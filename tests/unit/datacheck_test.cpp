#include "setup/datacheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "state/runstate.h"
#include "store/rewrite.h"
#include "tests/support/store_fixture.h"

namespace {

using testdata::Bytes;
using testdata::Put;
using testdata::PutRecord;
using testdata::ReadFileBytes;
using testdata::RecordOf;
using testdata::WriteFileBytes;

// Doubles as their little-endian IEEE bytes.
const std::initializer_list<uint8_t> k25 = {0, 0, 0, 0, 0, 0, 0x39, 0x40};
const std::initializer_list<uint8_t> k50 = {0, 0, 0, 0, 0, 0, 0x49, 0x40};
const std::initializer_list<uint8_t> k75 = {0, 0, 0, 0, 0, 0xC0, 0x52, 0x40};
const std::initializer_list<uint8_t> k100 = {0, 0, 0, 0, 0, 0, 0x59, 0x40};

Bytes Entry(char kind, std::initializer_list<uint8_t> amount, char link, uint8_t sub = 1) {
  Bytes b(64, 0);
  Put(b, 0, std::string(1, kind));
  Put(b, 1, {1, 5, 3});
  Put(b, 11, amount);
  Put(b, 19, "Payee                    ");
  Put(b, 44, std::string(1, link));
  Put(b, 62, {sub});
  return b;
}

Bytes State(std::initializer_list<uint8_t> balance) {
  Bytes b(64, 0);
  b[0] = 26;
  Put(b, 11, balance);
  Put(b, 19, "01-05-03                 ");
  b[50] = 0xEE;  // a byte without meaning, kept by a repair
  return b;
}

// A checking file with one fault of every kind, and a state file whose
// balance is off: records 3.. are a check of 25, a split line whose main
// record is not marked split, a deposit of 100, a memo after a record
// marked "nothing attached", a record of kind "Q", then 10 loose bytes.
Bytes DamagedChecking() {
  Bytes file(128, 0);
  PutRecord(file, 3, Entry('C', k25, '*'));
  PutRecord(file, 4, Entry('S', k25, 'D'));
  PutRecord(file, 5, Entry('D', k100, '*'));
  PutRecord(file, 6, Entry('M', k25, 'D'));
  PutRecord(file, 7, Entry('Q', k25, '*'));
  file.resize(file.size() + 10, 0x55);
  return file;
}

// Split lines before a main marked "B", its two memo records, a deposit in
// sub-account 2 and a deleted split entry: nothing wrong.
Bytes CleanChecking() {
  Bytes file(128, 0);
  PutRecord(file, 3, Entry('S', k25, 'C'));
  PutRecord(file, 4, Entry('S', k25, 'C'));
  PutRecord(file, 5, Entry('C', k50, 'B'));
  PutRecord(file, 6, Entry('M', k25, 'C'));
  PutRecord(file, 7, Entry('M', k25, 'C'));
  PutRecord(file, 8, Entry('D', k100, '*', 2));
  PutRecord(file, 9, Entry('S', k25, 'W'));
  PutRecord(file, 10, Entry('Z', k25, 'S'));
  return file;
}

// What the check reports for WriteDamaged's files.
std::vector<std::string> DamagedLines() {
  return {
      "7CHECK1.DAT: 10 bytes of a half record at the end",
      "7CHECK1.DAT record 2: split line without its main record",
      "7CHECK1.DAT record 4: memo record out of place",
      "7CHECK1.DAT record 5: unknown record kind \"Q\"",
      "7INITC1.DAT sub-account 1: balance 50.00, records add up to 75.00",
  };
}

class DataCheckTest : public testdata::StoreTest {
 protected:
  std::vector<std::string> Lines() {
    std::vector<setup::DataFault> faults;
    EXPECT_TRUE(setup::CheckData(DataPath(), faults));
    std::vector<std::string> lines;
    for (const auto& f : faults) lines.push_back(setup::DescribeFault(f));
    return lines;
  }
  std::vector<setup::DataFault> Faults() {
    std::vector<setup::DataFault> faults;
    EXPECT_TRUE(setup::CheckData(DataPath(), faults));
    return faults;
  }
  void WriteDamaged() {
    WriteFileBytes(Path("7CHECK1.DAT"), DamagedChecking());
    Bytes state = State(k50);
    WriteFileBytes(Path("7INITC1.DAT"), state);
  }
};

TEST_F(DataCheckTest, DamagedFilesAreReportedLineByLineWithoutChangingThem) {
  WriteDamaged();
  Bytes investments(192, 0);
  PutRecord(investments, 3, Entry('X', k25, ' '));
  WriteFileBytes(Path("7INVEST.DAT"), investments);
  const Bytes before = ReadFileBytes(Path("7CHECK1.DAT"));

  std::vector<std::string> expected = DamagedLines();
  expected.push_back("7INVEST.DAT record 1: unknown record kind \"X\"");
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")), before);
  EXPECT_FALSE(platform::DirectoryExists(Path("REPAIR")));
}

TEST_F(DataCheckTest, CleanFilesReportNothingAndRepairChangesNothing) {
  WriteFileBytes(Path("7CHECK1.DAT"), CleanChecking());
  Bytes states(128, 0);
  // Sub-account 1 holds -50, sub-account 2 holds 100.
  const Bytes minus50 = State({0, 0, 0, 0, 0, 0, 0x49, 0xC0});
  PutRecord(states, 1, minus50);
  PutRecord(states, 2, State(k100));
  WriteFileBytes(Path("7INITC1.DAT"), states);
  // An unpaid bill with its split line and memo, in the bills file.
  Bytes bills(128, 0);
  PutRecord(bills, 3, Entry('S', k25, 'U'));
  PutRecord(bills, 4, Entry('U', k25, 'B'));
  PutRecord(bills, 5, Entry('M', k25, 'U'));
  WriteFileBytes(Path("7UNPDB1.DAT"), bills);

  EXPECT_TRUE(Lines().empty());
  std::string backup;
  for (auto kind : {setup::FaultKind::kPartRecord, setup::FaultKind::kWrongBalance})
    EXPECT_TRUE(setup::RepairData(DataPath(), kind, {}, "2003-01-05-103000", backup));
  EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")), CleanChecking());
  EXPECT_EQ(ReadFileBytes(Path("7INITC1.DAT")), states);
  EXPECT_FALSE(platform::DirectoryExists(Path("REPAIR")));
}

TEST_F(DataCheckTest, EachRepairBacksUpTheOldBytesAndMendsOneKind) {
  WriteDamaged();
  const Bytes oldChecking = ReadFileBytes(Path("7CHECK1.DAT"));
  const Bytes oldState = ReadFileBytes(Path("7INITC1.DAT"));
  std::string backup;

  ASSERT_TRUE(setup::RepairData(DataPath(), setup::FaultKind::kPartRecord, Faults(),
                                "2003-01-05-103000", backup));
  EXPECT_EQ(backup, Path("REPAIR/2003-01-05-103000/"));
  EXPECT_EQ(ReadFileBytes(backup + "7CHECK1.DAT"), oldChecking);
  EXPECT_FALSE(testing_support::FileExists(backup + "7INITC1.DAT"));  // not changed
  Bytes cut = ReadFileBytes(Path("7CHECK1.DAT"));
  EXPECT_EQ(cut, Bytes(oldChecking.begin(), oldChecking.end() - 10));

  // The same second again: a folder of its own, so the first copy stays.
  ASSERT_TRUE(setup::RepairData(DataPath(), setup::FaultKind::kOrphanSplit, Faults(),
                                "2003-01-05-103000", backup));
  EXPECT_EQ(backup, Path("REPAIR/2003-01-05-103000-2/"));
  EXPECT_EQ(ReadFileBytes(backup + "7CHECK1.DAT"), cut);
  Bytes afterSplit = ReadFileBytes(Path("7CHECK1.DAT"));
  Bytes deletedLine = RecordOf(cut, 4);
  deletedLine[0] = 'Z';
  EXPECT_EQ(RecordOf(afterSplit, 4), deletedLine);
  EXPECT_EQ(RecordOf(afterSplit, 6), RecordOf(cut, 6));  // the memo waits for its own repair

  ASSERT_TRUE(setup::RepairData(DataPath(), setup::FaultKind::kStrayMemo, Faults(),
                                "2003-01-05-103001", backup));
  EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT"))[5 * 64], 'Z');

  ASSERT_TRUE(setup::RepairData(DataPath(), setup::FaultKind::kWrongBalance, Faults(),
                                "2003-01-05-103002", backup));
  EXPECT_EQ(ReadFileBytes(backup + "7INITC1.DAT"), oldState);
  EXPECT_EQ(ReadFileBytes(Path("7INITC1.DAT")), State(k75));  // only the balance changed

  // Only what cannot be repaired is left.
  EXPECT_EQ(Lines(), std::vector<std::string>{"7CHECK1.DAT record 5: unknown record kind \"Q\""});
  EXPECT_FALSE(setup::Repairable(setup::FaultKind::kUnknownKind));
}

TEST_F(DataCheckTest, BalanceOfASubAccountWithoutStateRecordIsWrittenAsANewRecord) {
  Bytes file(128, 0);
  PutRecord(file, 3, Entry('D', k100, '*', 3));
  WriteFileBytes(Path("7CHECK2.DAT"), file);
  EXPECT_EQ(Lines(), std::vector<std::string>{
                         "7INITC2.DAT sub-account 3: balance 0.00, records add up to 100.00"});
  std::string backup;
  ASSERT_TRUE(setup::RepairData(DataPath(), setup::FaultKind::kWrongBalance, Faults(),
                                "2003-01-05-103000", backup));
  const Bytes state = ReadFileBytes(Path("7INITC2.DAT"));
  ASSERT_EQ(state.size(), 3u * 64);
  EXPECT_EQ(state[2 * 64], 26);
  EXPECT_EQ(Bytes(state.begin() + 2 * 64 + 11, state.begin() + 2 * 64 + 19), Bytes(k100));
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DataCheckTest, AFailedBackupChangesNoDataFile) {
  WriteDamaged();
  const Bytes old = ReadFileBytes(Path("7CHECK1.DAT"));
  const auto faults = Faults();
  testing_support::StartWithKeys("{Esc}{Esc}{Esc}");  // the error box: give up
  state::G.DataPath = DataPath();
  platform::InjectFileFault(platform::err::kDiskFull, 2, 10);  // the copy fails
  std::string backup;
  EXPECT_FALSE(setup::RepairData(DataPath(), setup::FaultKind::kPartRecord, faults,
                                 "2003-01-05-103000", backup));
  platform::InjectFileFault(0, 0, 0);
  EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")), old);
}

// The repair copy of two files with each of its steps failing in turn
// (disk full): whatever step fails, REPAIR/ holds no folder that lacks a
// file or holds a part of one, and a repair that went through has its copy.
TEST_F(DataCheckTest, ARepairCopyIsWholeOrNotThere) {
  const Bytes old = DamagedChecking();
  int failed = 0;
  for (int skip = 0; skip < 40; ++skip) {
    WriteDamaged();
    WriteFileBytes(Path("7CHECK2.DAT"), old);
    const auto faults = Faults();
    testing_support::StartWithKeys("{Esc}{Esc}{Esc}{Esc}");  // each error box: give up
    state::G.DataPath = DataPath();
    platform::InjectFileFault(platform::err::kDiskFull, skip, 1);
    std::string backup;
    const bool repaired = setup::RepairData(DataPath(), setup::FaultKind::kPartRecord, faults,
                                            "2003-01-05-103000", backup);
    platform::InjectFileFault(0, 0, 0);
    if (!repaired) ++failed;
    std::error_code none;
    for (const auto& folder : std::filesystem::directory_iterator(Path("REPAIR"), none)) {
      const std::string dir = folder.path().string() + "/";
      EXPECT_EQ(ReadFileBytes(dir + "7CHECK1.DAT"), old) << dir << " after fault " << skip;
      EXPECT_EQ(ReadFileBytes(dir + "7CHECK2.DAT"), old) << dir << " after fault " << skip;
    }
    if (repaired) {
      EXPECT_TRUE(platform::DirectoryExists(backup)) << skip;
    }
    std::filesystem::remove_all(Path("REPAIR"));
  }
  EXPECT_GT(failed, 3);  // the faults fell on the copy, not only past it
}

// A change of the checking and state files, cut short in its renames: the
// checking file is to hold one deposit of 100, the state file its old
// bytes. Its journal stays, for the next rewrite's start to finish.
void LeaveAChangeCutShort(const std::string& dataPath, const Bytes& state) {
  Bytes checking(128, 0);
  PutRecord(checking, 3, Entry('D', k100, '*'));
  for (int skip = 0; skip < 100; ++skip) {
    testing_support::StartWithKeys(std::string(4, ' '));  // a key for each error box
    state::G.DataPath = dataPath;
    // Twice: a failed rename is finished at once when the disk lets it.
    platform::InjectFileFault(platform::err::kDeviceIo, skip, 2, platform::FaultOn::Changes);
    {
      store::Rewrite change(dataPath);
      store::RecordWriter* checkingOut = change.Add("7CHECK1.DAT", 1);
      store::RecordWriter* stateOut = change.Add("7INITC1.DAT", 1);
      if (checkingOut != nullptr && stateOut != nullptr) {
        for (uint8_t byte : checking) checkingOut->Put(&byte);
        for (uint8_t byte : state) stateOut->Put(&byte);
        change.Commit();
      }
    }
    platform::InjectFileFault(0, 0, 0);
    if (!store::RewritePending(dataPath)) continue;
    if (!store::PendingRewriteFiles(dataPath).empty()) return;  // whole: its renames under way
    store::RecoverRewrites(dataPath);  // torn while written: nothing was renamed
  }
}

// Faults found before a change that was cut short are figures of files
// about to change (the repair's rewrite would first finish the change):
// the repair refuses them. Once the change is finished, a new check finds
// what the files hold.
TEST_F(DataCheckTest, NoRepairFromFaultsFoundBeforeAChangeCutShort) {
  WriteDamaged();
  const auto faults = Faults();
  const Bytes state = ReadFileBytes(Path("7INITC1.DAT"));
  const Bytes checking = ReadFileBytes(Path("7CHECK1.DAT"));
  LeaveAChangeCutShort(DataPath(), state);
  ASSERT_TRUE(store::RewritePending(DataPath()));
  ASSERT_EQ(ReadFileBytes(Path("7CHECK1.DAT")), checking);

  testing_support::StartWithKeys(" ");  // the notice
  std::string backup;
  EXPECT_FALSE(setup::RepairData(DataPath(), setup::FaultKind::kWrongBalance, faults,
                                 "2003-01-05-103000", backup));
  EXPECT_EQ(ReadFileBytes(Path("7INITC1.DAT")), state);
  EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")), checking);
  EXPECT_FALSE(platform::DirectoryExists(Path("REPAIR")));

  ASSERT_TRUE(store::RecoverRewrites(DataPath()));
  ASSERT_TRUE(setup::RepairData(DataPath(), setup::FaultKind::kWrongBalance, Faults(),
                                "2003-01-05-103000", backup));
  EXPECT_EQ(ReadFileBytes(Path("7INITC1.DAT")), State(k100));
}

// ---- data files of another version ----

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Five records of a 40-byte layout this version does not know: a letter
// "q", then a payee, blank-padded.
Bytes FortyByteRecords() {
  Bytes file;
  for (const char* payee : {"Grocer", "Baker", "Rent", "Pay day", "Butcher"}) {
    std::string record = std::string("q") + payee;
    record.resize(40, ' ');
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

// Group names in 10-byte records: record 1 is not the next-record number.
Bytes TenByteNames() { return Text("Food      Rent      Salary    Car       Doctor    "); }

// A name file of this version (record 1 " 5", then names) cut in the middle
// of its last name.
Bytes TornNameFile() {
  std::string names = " 5" + std::string(18, ' ') + std::string(20, ' ') + "Food" +
                      std::string(16, ' ') + "Rent";
  return Text(names);
}

std::vector<std::string> ForeignLines(const std::string& dataPath) {
  std::vector<setup::ForeignFile> found;
  EXPECT_TRUE(setup::FindForeignFiles(dataPath, found));
  std::vector<std::string> lines;
  for (const auto& f : found) lines.push_back(setup::DescribeForeign(f));
  return lines;
}

TEST_F(DataCheckTest, FilesOfAnotherVersionAreNamedWithWhyTheyCannotBeRead) {
  WriteFileBytes(Path("6CHECK1.DAT"), DamagedChecking());
  WriteFileBytes(Path("CHECK2.DAT"), Text("old"));
  WriteFileBytes(Path("account.pw6"), Text("\"Home\"\r\n"));
  WriteFileBytes(Path("5INVEST.DAT"), Text("old"));
  WriteFileBytes(Path("7CHECK3.DAT"), FortyByteRecords());
  WriteFileBytes(Path("7GROUP1.DAT"), TenByteNames());
  // This version's files, damaged or not, and files of no data at all.
  WriteDamaged();
  WriteFileBytes(Path("7GROUP2.DAT"), TornNameFile());
  WriteFileBytes(Path("ACCOUNT.PW7"), Text("\"Home\"\r\n"));
  WriteFileBytes(Path("NOTES.TXT"), Text("x"));
  WriteFileBytes(Path("CONFIG.PW6"), Text("x"));

  const std::vector<std::string> expected = {
      "5INVEST.DAT: another version's name; this version reads 7INVEST.DAT",
      "6CHECK1.DAT: another version's name; this version reads 7CHECK1.DAT",
      "7CHECK3.DAT: 200 bytes that are not this version's 64-byte records",
      "7GROUP1.DAT: 50 bytes that are not this version's 20-byte records",
      "CHECK2.DAT: another version's name; this version reads 7CHECK2.DAT",
      "account.pw6: another version's name; this version reads ACCOUNT.PW7",
  };
  EXPECT_EQ(ForeignLines(DataPath()), expected);
}

TEST_F(DataCheckTest, ThisVersionsFilesAreNoneOfAnotherVersionEvenWhenDamaged) {
  WriteDamaged();  // a half record, kinds mostly known
  WriteFileBytes(Path("7GROUP2.DAT"), TornNameFile());
  WriteFileBytes(Path("7CHECK2.DAT"), CleanChecking());
  WriteFileBytes(Path("7INITC2.DAT"), Bytes(64 * 3 + 5, 0));  // unused records and a torn one
  EXPECT_TRUE(ForeignLines(DataPath()).empty());
  EXPECT_TRUE(ForeignLines(testdata::DataDir().path()).empty());  // an empty data path
}

// The check leaves a foreign file and its account's balances out, and the
// repair of half records does not cut it.
TEST_F(DataCheckTest, TheCheckAndRepairPassesFilesOfAnotherVersionBy) {
  WriteDamaged();
  WriteFileBytes(Path("7CHECK3.DAT"), FortyByteRecords());
  WriteFileBytes(Path("7INITC3.DAT"), State(k50));
  std::vector<setup::ForeignFile> foreign;
  ASSERT_TRUE(setup::FindForeignFiles(DataPath(), foreign));
  const std::vector<setup::DataFault> faults = setup::WithoutForeignFiles(Faults(), foreign);
  std::vector<std::string> lines;
  for (const auto& f : faults) lines.push_back(setup::DescribeFault(f));
  EXPECT_EQ(lines, DamagedLines());
  std::string backup;
  ASSERT_TRUE(setup::RepairData(DataPath(), setup::FaultKind::kPartRecord, faults,
                                "2003-01-05-103000", backup));
  EXPECT_EQ(ReadFileBytes(Path("7CHECK3.DAT")), FortyByteRecords());
  EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")).size(), 7u * 64);
}

}  // namespace

