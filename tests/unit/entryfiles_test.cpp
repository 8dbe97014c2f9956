#include "store/entryfiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "frame/wiring.h"
#include "ui/basic.h"

#include <bit>
#include <cmath>
#include <filesystem>

#include "tests/support/record_bytes.h"
#include "tests/support/store_fixture.h"
#include "platform/files.h"
#include "store/channels.h"

namespace {

using state::G;
using testdata::Bytes;
using testdata::FileNames;
using testdata::Put;
using testdata::PutRecord;
using testdata::ReadFileBytes;
using testdata::RecordOf;
using testdata::WriteFileBytes;
using testing_support::ScreenText;

using testdata::BalanceIn;
using testdata::LastCheckIn;
using testdata::StateRecord;

// An entry of `kind` for `amount`, for a posting; its other bytes are those
// of a blank record.
store::EntryRecord Posting(char kind, double amount) {
  store::EntryRecord entry;
  entry.Kind = kind;
  entry.Amount = amount;
  return entry;
}

store::EntryRecord CheckRecord() {
  store::RecordBytes r{};
  Bytes b = testdata::CheckRecordBytes();
  std::copy(b.begin(), b.end(), r.begin());
  return store::DecodeEntry(r);
}

class EntryFilesTest : public testdata::StoreTest {
 protected:
  void WriteStates(const std::vector<std::string>& states, const std::string& name = "7INITC1.DAT") {
    std::string file;
    for (const std::string& state : states) file += state;
    testdata::WriteFileText(Path(name), file);
  }
  std::string StateOnDisk(size_t sub, const std::string& name = "7INITC1.DAT") {
    return testdata::ReadFileText(Path(name)).substr((sub - 1) * 64, 64);
  }
};

TEST_F(EntryFilesTest, AccountSuffixNamesTheCurrentAccount) {
  const std::pair<int, const char*> cases[] = {{1, "1"}, {9, "9"}, {16, "16"}, {17, "1"}, {32, "16"}};
  for (auto [code, suffix] : cases) {
    EXPECT_EQ(store::AccountSuffix(code), suffix) << code;
    EXPECT_EQ(G.Names.FileNumberText, suffix) << code;
  }
}

TEST_F(EntryFilesTest, NewFilesStartAtRecordThreeAndAreMadeByTheFirstWrite) {
  G.EntryFile.NextRecord = 40;
  G.BillCheckDue = 0;
  ASSERT_TRUE(store::OpenEntryFile(1, 1));
  EXPECT_EQ(G.EntryFile.NextRecord, 3);
  ASSERT_TRUE(store::OpenEntryFile(-2, 1));
  EXPECT_EQ(G.BillCheckDue, 1);
  EXPECT_EQ(G.Names.FileNumberText, "2");
  ASSERT_TRUE(store::OpenEntryFile(0, 1));
  EXPECT_EQ(G.ErrorState, 3);
  // Opening makes no file; the checking file read the (missing) state of
  // its account on the way.
  EXPECT_EQ(FileNames(DataPath()), std::vector<std::string>{});
  EXPECT_EQ(G.SubState.Balance, 0);
  EXPECT_EQ(G.SubState.BalanceDate, "        ");
  // The first write makes the file.
  G.Record = CheckRecord();
  ASSERT_TRUE(store::WriteEntry(G.Record));
  EXPECT_EQ(FileNames(DataPath()), std::vector<std::string>{"7INVEST.DAT"});
  EXPECT_EQ(RecordOf(ReadFileBytes(Path("7INVEST.DAT")), 3), testdata::CheckRecordBytes());
}

TEST_F(EntryFilesTest, NextRecordFollowsTheFileLength) {
  const std::pair<size_t, int32_t> cases[] = {{0, 3}, {64, 3}, {130, 3}, {192, 4}, {640, 11}};
  for (auto [length, next] : cases) {
    WriteFileBytes(Path("7CHECK3.DAT"), Bytes(length, 0));
    ASSERT_TRUE(store::OpenEntryFile(3, 1));
    EXPECT_EQ(G.EntryFile.NextRecord, next) << length;
  }
}

TEST_F(EntryFilesTest, ExistingFilesAreFoundInAnyCase) {
  WriteFileBytes(Path("7check1.dat"), Bytes(640, 0));
  testdata::WriteFileText(Path("7initc1.dat"), StateRecord(55.5));
  ASSERT_TRUE(store::OpenEntryFile(1, 1));
  EXPECT_EQ(G.EntryFile.NextRecord, 11);
  EXPECT_EQ(G.SubState.Balance, 55.5);
  EXPECT_EQ(FileNames(DataPath()), (std::vector<std::string>{"7check1.dat", "7initc1.dat"}));
}

TEST_F(EntryFilesTest, FailedOpenKeepsNextRecordAndShowsNothing) {
  G.DataPath = Path("MISSING/");
  G.EntryFile.NextRecord = 42;
  // Path not found is a silent error: no box (the empty key script would
  // end the test if one waited for a key).
  EXPECT_FALSE(store::OpenEntryFile(0, 1));
  EXPECT_EQ(G.EntryFile.NextRecord, 42);
  EXPECT_EQ(G.ErrorState, 1);
  EXPECT_TRUE(platform::ToneLog().empty());
}

TEST_F(EntryFilesTest, FileWhoseLengthCannotBeReadIsNotWrittenInto) {
  Bytes file(192, 0);
  PutRecord(file, 3, testdata::CheckRecordBytes());
  WriteFileBytes(Path("7CHECK1.DAT"), file);
  G.EntryFile.NextRecord = 3;  // as a file opened before left it
  // Every kind of failure, the silent ones too: the length check is the
  // fourth operation (state file open and read, checking file open).
  for (int number : {platform::err::kPermission, platform::err::kFileNotFound,
                     platform::err::kPastEnd, platform::err::kDeviceIo}) {
    platform::StartHeadless("{Enter}");
    platform::InjectFileFault(number, 3);
    EXPECT_FALSE(store::OpenEntryFile(1, 1)) << number;
    EXPECT_EQ(platform::KeysLeft(), 0u) << number;  // a box was shown and dismissed
    platform::StartHeadless("{Enter}");
    G.Record = CheckRecord();
    G.Record.Kind = 'D';
    EXPECT_FALSE(store::WriteEntry(G.Record)) << number;
    EXPECT_EQ(platform::KeysLeft(), 0u) << number;  // the write's failure was shown
    EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")), file) << number;
  }
}

TEST_F(EntryFilesTest, SilentFailureOfTheLengthIsShownAsADeviceFault) {
  platform::StartHeadless("");  // the box waiting for its key ends the open
  platform::InjectFileFault(platform::err::kPermission, 3);
  EXPECT_FALSE(testing_support::RunUntilKeysEnd([] { store::OpenEntryFile(1, 1); }));
  EXPECT_EQ(ScreenText(11, 28, 53), "FAULTY DEVICE INPUT/OUTPUT");
}

TEST_F(EntryFilesTest, FileWithTooManyRecordsIsRefused) {
  const std::pair<int64_t, bool> cases[] = {
      {int64_t{store::kMaxRecordNumber} - 1, true},
      {store::kMaxRecordNumber, false},
      {int64_t{1} << 31, false},  // 128 GiB: the record count needs 32 bits
      {int64_t{1} << 34, false},  // 1 TiB
  };
  WriteFileBytes(Path("7CHECK1.DAT"), {});
  for (auto [records, accepted] : cases) {
    // A sparse file: its length is all that matters here.
    std::filesystem::resize_file(Path("7CHECK1.DAT"), static_cast<uintmax_t>(records) * 64);
    platform::StartHeadless("");
    G.EntryFile.NextRecord = 3;
    bool opened = false;
    testing_support::RunUntilKeysEnd([&] { opened = store::OpenEntryFile(1, 1); });
    EXPECT_EQ(opened, accepted) << records;
    if (accepted) {
      EXPECT_EQ(G.EntryFile.NextRecord, records + 1);
      continue;
    }
    EXPECT_EQ(ScreenText(11, 28, 51), "INVALID FILE DATA, RETRY") << records;
    EXPECT_EQ(G.EntryFile.NextRecord, 3);
    platform::StartHeadless("{Enter}");
    G.Record = CheckRecord();
    EXPECT_FALSE(store::WriteEntry(G.Record));
    EXPECT_EQ(std::filesystem::file_size(Path("7CHECK1.DAT")), static_cast<uintmax_t>(records) * 64);
  }
}

TEST_F(EntryFilesTest, WriteEntryAppendsTheRecordBytes) {
  ASSERT_TRUE(store::OpenEntryFile(1, 1));
  G.Record = CheckRecord();
  ASSERT_TRUE(store::WriteEntry(G.Record));
  EXPECT_EQ(G.EntryFile.NextRecord, 4);
  Bytes file = ReadFileBytes(Path("7CHECK1.DAT"));
  ASSERT_EQ(file.size(), 192u);
  EXPECT_EQ(RecordOf(file, 1), Bytes(64, 0));  // the reserved records stay zero
  EXPECT_EQ(RecordOf(file, 2), Bytes(64, 0));
  EXPECT_EQ(RecordOf(file, 3), testdata::CheckRecordBytes());

  G.Record.Kind = 'D';
  ASSERT_TRUE(store::WriteEntry(G.Record));
  EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")).size(), 256u);
  EXPECT_EQ(G.EntryFile.NextRecord, 5);
}

// Another program appends while the file is open here (NextRecord was
// taken when it was opened): every kind of append goes after its records,
// none is written over, and a memo that could no longer follow its main
// record is left out rather than written over them.
TEST_F(EntryFilesTest, AppendsGoAfterWhatAnotherProgramAppendedMeanwhile) {
  const Bytes theirs = testdata::AsBytes(testdata::EntryRecordBytes('D', 12.5, 1, '*', 3));
  auto appendTheirs = [&](int records) {
    Bytes file = ReadFileBytes(Path("7CHECK1.DAT"));
    if (file.size() < 128) file.resize(128, 0);
    for (int i = 0; i < records; ++i) file.insert(file.end(), theirs.begin(), theirs.end());
    WriteFileBytes(Path("7CHECK1.DAT"), file);
  };
  ASSERT_TRUE(store::OpenEntryFile(1, 1));
  ASSERT_EQ(G.EntryFile.NextRecord, 3);
  appendTheirs(2);
  G.Record = CheckRecord();
  ASSERT_TRUE(store::WriteEntry(G.Record));
  EXPECT_EQ(G.EntryFile.NextRecord, 6);
  appendTheirs(1);
  ASSERT_TRUE(store::WriteEntries({CheckRecord(), CheckRecord()}));
  EXPECT_EQ(G.EntryFile.NextRecord, 9);
  appendTheirs(1);
  EXPECT_FALSE(store::WriteMemo(G.EntryFile.NextRecord, G.Record, "not after its main record"));
  EXPECT_TRUE(store::WriteMemo(G.EntryFile.NextRecord, G.Record, "after the main record"));

  const Bytes file = ReadFileBytes(Path("7CHECK1.DAT"));
  ASSERT_EQ(file.size(), 64u * 11);
  const char kinds[] = "DDCDCCDMM";
  for (size_t r = 3; r <= 11; ++r)
    EXPECT_EQ(static_cast<char>(RecordOf(file, r)[0]), kinds[r - 3]) << r;
  for (size_t r : {3, 4, 6, 9}) EXPECT_EQ(RecordOf(file, r), theirs) << r;
}

TEST_F(EntryFilesTest, ReadAndRewriteByRecordNumber) {
  ASSERT_TRUE(store::OpenEntryFile(1, 1));
  G.Record = CheckRecord();
  ASSERT_TRUE(store::WriteEntry(G.Record));
  G.Record = store::EntryRecord{};
  const std::optional<store::EntryRecord> read = store::ReadEntry(3);
  ASSERT_TRUE(read);
  G.Record = *read;
  EXPECT_EQ(G.Record.Kind, 'C');
  EXPECT_EQ(G.Record.Amount, 25.0);

  G.Record.Kind = 'Z';
  ASSERT_TRUE(store::RewriteEntry(3, G.Record));
  EXPECT_EQ(G.EntryFile.NextRecord, 4);
  Bytes expected = testdata::CheckRecordBytes();
  expected[0] = 'Z';
  EXPECT_EQ(RecordOf(ReadFileBytes(Path("7CHECK1.DAT")), 3), expected);

  EXPECT_FALSE(store::ReadEntry(4));  // past the end
  EXPECT_EQ(G.Record.Kind, 'Z');
  EXPECT_EQ(G.ErrorState, 3);
}

// The record calls work on the records they are given and hand back the
// record read: the record buffer, holding another record, is neither
// written to the file nor read into.
TEST_F(EntryFilesTest, RecordCallsTakeAndReturnRecordsAndLeaveTheBufferAlone) {
  ASSERT_TRUE(store::OpenEntryFile(1, 1));
  G.Record = store::EntryRecord{};
  G.Record.Kind = 'Z';
  ASSERT_TRUE(store::WriteEntry(CheckRecord()));  // record 3
  store::EntryRecord deposit = CheckRecord();
  deposit.Kind = 'D';
  ASSERT_TRUE(store::RewriteEntry(3, deposit));
  ASSERT_TRUE(store::WriteMemo(4, deposit, "Birthday"));  // records 4 and 5

  Bytes file = ReadFileBytes(Path("7CHECK1.DAT"));
  ASSERT_EQ(file.size(), 5u * 64);
  Bytes expected = testdata::CheckRecordBytes();
  expected[0] = 'D';
  EXPECT_EQ(RecordOf(file, 3), expected);
  for (int memo : {4, 5}) {
    EXPECT_EQ(RecordOf(file, memo)[0], 'M') << memo;
    EXPECT_EQ(RecordOf(file, memo)[44], 'D') << memo;  // the main record's kind
  }

  const std::optional<store::EntryRecord> read = store::ReadEntry(3);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Kind, 'D');
  EXPECT_EQ(read->Amount, 25.0);
  EXPECT_EQ(G.Record.Kind, 'Z');
}

TEST_F(EntryFilesTest, DiskFullOnWriteEntryLeavesNoHalfRecord) {
  platform::StartHeadless("{Enter}");  // dismisses the message box
  ASSERT_TRUE(store::OpenEntryFile(1, 1));
  G.Record = CheckRecord();
  ASSERT_TRUE(store::WriteEntry(G.Record));
  platform::InjectFileFault(platform::err::kDiskFull);
  G.Record.Kind = 'D';
  EXPECT_FALSE(store::WriteEntry(G.Record));
  EXPECT_EQ(G.ErrorState, 0);
  EXPECT_EQ(platform::KeysLeft(), 0u);  // the box was shown and dismissed
  EXPECT_EQ(G.EntryFile.NextRecord, 4);
  Bytes file = ReadFileBytes(Path("7CHECK1.DAT"));
  EXPECT_EQ(file.size(), 192u);
  EXPECT_EQ(RecordOf(file, 3), testdata::CheckRecordBytes());
}

TEST_F(EntryFilesTest, WritePastTheFileSizeLimitIsDiskFullNotTheEnd) {
  Bytes file(192, 0);
  PutRecord(file, 3, testdata::CheckRecordBytes());
  WriteFileBytes(Path("7CHECK1.DAT"), file);
  const std::string dataPath = DataPath();
  // In a child process, so that a write that kills it cannot take the tests
  // with it. The limit lets 8 bytes of the next record through.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    frame::ResetProgram();
    platform::StartHeadless("{Enter}");
    G.DataPath = dataPath;
    if (!store::OpenEntryFile(1, 1)) _exit(2);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &limit);
    G.Record = CheckRecord();
    bool written = store::WriteEntry(G.Record);
    bool shown = platform::KeysLeft() == 0 && G.ErrorState == 0;
    _exit(!written && shown && G.EntryFile.NextRecord == 4 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")), file);  // no fragment left behind
}

TEST_F(EntryFilesTest, DataDirectoryRemovedWhileRunningIsPathNotFound) {
  const std::string data = Path("DATA/");
  std::filesystem::create_directory(data);
  G.DataPath = data;
  ASSERT_TRUE(store::OpenEntryFile(1, 1));
  std::filesystem::remove_all(data);
  G.Record = CheckRecord();
  // The balance (its file is opened for the write) and the record (its file
  // was opened before the directory went).
  for (bool (*write)() : {+[] { return store::WriteSubState(1, G.Record); },
                          +[] { return store::WriteEntry(G.Record); }}) {
    platform::StartHeadless("");  // the box waits for its key
    EXPECT_FALSE(testing_support::RunUntilKeysEnd([&] { write(); }));
    EXPECT_EQ(ScreenText(9, 28, 45), "Error 76 in line 0");
    EXPECT_EQ(ScreenText(11, 28, 41), "PATH NOT FOUND");
    EXPECT_EQ(ScreenText(12, 28, 46), "CHECK THE DATA PATH");
  }
  EXPECT_FALSE(std::filesystem::exists(data));
}

TEST_F(EntryFilesTest, WritingAfterAFailedOpenIsReported) {
  platform::StartHeadless("{Enter}");
  G.DataPath = Path("MISSING/");
  EXPECT_FALSE(store::OpenEntryFile(0, 1));
  EXPECT_FALSE(store::WriteEntry(G.Record));
  EXPECT_EQ(G.ErrorState, 0);
  EXPECT_EQ(platform::KeysLeft(), 0u);
}

// A write that fails with a number the handler would pass over silently
// (permission denied here) is still shown, and nothing stays in the file.
TEST_F(EntryFilesTest, FailedWriteIsNeverSilent) {
  ASSERT_TRUE(store::OpenEntryFile(1, 1));
  platform::StartHeadless("{Enter}");
  platform::InjectFileFault(platform::err::kPermission);
  EXPECT_FALSE(store::WriteEntry(G.Record));
  EXPECT_EQ(G.ErrorState, state::kErrorShown);
  EXPECT_EQ(platform::KeysLeft(), 0u);  // the box waited for its key
  EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")).size(), 0u);
}

TEST_F(EntryFilesTest, ReadSubStateRepairsStoredValues) {
  struct Case {
    std::string stored;
    double balance;
    float lastCheck;
    const char* date;
  };
  const Case cases[] = {
      {StateRecord(1e9, 12, 0, "01-05-03"), 99999999.99, 12, "01-05-03"},
      {StateRecord(-1e9), -99999999.99, 0, "        "},  // an overdraft keeps its sign
      {StateRecord(100000000.5), 99999999.99, 0, "        "},
      {StateRecord(0.004), 0, 0, "        "},
      {StateRecord(-0.004), 0, 0, "        "},
      {StateRecord(-250.75, 999999), -250.75, 999999, "        "},
      {StateRecord(10, 1000000), 10, 0, "        "},
      {StateRecord(10, -1), 10, 0, "        "},
      {StateRecord(std::nan("")), 0, 0, "        "},
      {StateRecord(10, 0, 0, "13-01-03"), 10, 0, "        "},
      {StateRecord(10, 0, 0, "00-01-03"), 10, 0, "        "},
      {StateRecord(10, 0, 0, "12-31-02 and more"), 10, 0, "12-31-02"},
      {StateRecord(10, 0, 0, " 1-05-03"), 10, 0, " 1-05-03"},
  };
  for (const Case& c : cases) {
    WriteStates({StateRecord(1), c.stored});
    G.Names.FileNumberText = "1";
    ASSERT_TRUE(store::ReadSubState(2));
    EXPECT_EQ(G.SubState.Balance, c.balance) << BalanceIn(c.stored);
    EXPECT_EQ(G.SubState.LastCheckNo, c.lastCheck) << BalanceIn(c.stored);
    EXPECT_EQ(G.SubState.BalanceDate, c.date) << BalanceIn(c.stored);
  }
}

TEST_F(EntryFilesTest, StatePastTheEndReadsAsZero) {
  WriteStates({StateRecord(77, 5, -3, "02-02-02")});
  G.Names.FileNumberText = "1";
  ASSERT_TRUE(store::ReadSubState(1));
  EXPECT_EQ(G.SubState.WarnLevel, -3);
  ASSERT_TRUE(store::ReadSubState(5));
  EXPECT_EQ(G.SubState.Balance, 0);
  EXPECT_EQ(G.SubState.LastCheckNo, 0);
  EXPECT_EQ(G.SubState.WarnLevel, 0);
  EXPECT_EQ(G.SubState.BalanceDate, "        ");
  EXPECT_EQ(platform::OpenFileCount(), 0);  // the state file is closed again
}

TEST_F(EntryFilesTest, WriteSubStateLaysTheStateOverTheRecordBuffer) {
  G.Names.FileNumberText = "4";
  G.Record = CheckRecord();
  G.SubState.Balance = 100;
  G.SubState.LastCheckNo = 1041;
  G.SubState.WarnLevel = -2;
  G.SubState.BalanceDate = "01-05-03";
  ASSERT_TRUE(store::WriteSubState(2, G.Record));

  Bytes expected = testdata::CheckRecordBytes();  // the bytes outside the fields
  Put(expected, 0, {26});
  Put(expected, 2, {0xFE, 0xFF});
  Put(expected, 6, {0x00, 0x20, 0x82, 0x44});
  Put(expected, 11, {0, 0, 0, 0, 0, 0, 0x59, 0x40});
  Put(expected, 19, "01-05-03                 ");
  Bytes file = ReadFileBytes(Path("7INITC4.DAT"));
  ASSERT_EQ(file.size(), 128u);
  EXPECT_EQ(RecordOf(file, 2), expected);
  EXPECT_EQ(G.Record.Kind, 'C');  // the record buffer is unchanged
  EXPECT_EQ(platform::OpenFileCount(), 0);
}

TEST_F(EntryFilesTest, PostingACheckLowersTheBalanceAndStoresItsNumber) {
  WriteStates({StateRecord(100, 100)});
  G.Names.FileNumberText = "1";
  G.SubState.LastCheckNo = 101;  // the check just entered
  store::PostAmount(Posting('C', 25), std::string(1, '\x01'), 1);
  EXPECT_EQ(G.SubState.Balance, 75);
  EXPECT_EQ(G.SubState.LastCheckNo, 101);
  EXPECT_EQ(BalanceIn(StateOnDisk(1)), 75);
  EXPECT_EQ(LastCheckIn(StateOnDisk(1)), 101);
}

TEST_F(EntryFilesTest, BalanceThatCannotBeReadIsNotOverwritten) {
  WriteStates({StateRecord(100, 100)});
  G.Names.FileNumberText = "1";
  // The target's state open or read fails (the first and second operation
  // of the posting), silently and not.
  for (int operation : {0, 1})
    for (int number : {platform::err::kFileNotFound, platform::err::kDeviceIo}) {
      platform::StartHeadless("{Enter}");
      platform::InjectFileFault(number, operation);
      store::PostAmount(Posting('C', 25), std::string(1, '\x01'), 1);
      EXPECT_EQ(BalanceIn(StateOnDisk(1)), 100) << operation << " " << number;
    }
}

// The state read when the entry screen opens fails; the deposit posted
// later must not write a last check number of 0 over the stored one.
TEST_F(EntryFilesTest, AStateThatCannotBeReadKeepsTheLastCheckNumber) {
  WriteStates({StateRecord(100, 1041)});
  G.Names.FileNumberText = "1";
  ASSERT_TRUE(store::ReadSubState(1));
  platform::StartHeadless("{Enter}");                      // the read's error box
  platform::InjectFileFault(platform::err::kDeviceIo, 1);  // the read after the open
  EXPECT_FALSE(store::ReadSubState(1));
  EXPECT_EQ(G.SubState.LastCheckNo, 1041);
  store::PostAmount(Posting('D', 25), std::string(1, '\x01'), 1);
  EXPECT_EQ(BalanceIn(StateOnDisk(1)), 125);
  EXPECT_EQ(LastCheckIn(StateOnDisk(1)), 1041);
}

TEST_F(EntryFilesTest, EachKindPostsItsWay) {
  const std::pair<char, double> cases[] = {{'D', 125}, {'I', 125}, {'O', 125}, {'W', 75},
                                           {'C', 75},  {'P', 100}, {'R', 100}, {'B', 100},
                                           {'S', 100}, {'M', 100}, {'*', 100}, {'\0', 100}};
  for (auto [kind, after] : cases) {
    WriteStates({StateRecord(100, 50)});
    std::string before = StateOnDisk(1);
    G.Names.FileNumberText = "1";
    G.SubState.LastCheckNo = 77;
    store::PostAmount(Posting(kind, 25), std::string(1, '\x01'), 1);
    EXPECT_EQ(BalanceIn(StateOnDisk(1)), after) << kind;
    if (after == 100) {
      EXPECT_EQ(StateOnDisk(1), before) << kind;  // nothing written
    }
  }
}

TEST_F(EntryFilesTest, PostingGoesToTheEntrysSubAccountAndShowsTheOneInUse) {
  WriteStates({StateRecord(100), StateRecord(200), StateRecord(300)});
  G.Names.FileNumberText = "1";
  store::PostAmount(Posting('D', 10), std::string(1, '\x03'), 1);
  EXPECT_EQ(BalanceIn(StateOnDisk(3)), 310);
  EXPECT_EQ(G.SubState.Balance, 100);  // sub-account 1 is on show

  // An entry for all sub-accounts is posted to sub-account 1 here.
  store::PostAmount(Posting('W', 5), std::string(1, '\0'), 2);
  EXPECT_EQ(BalanceIn(StateOnDisk(1)), 95);
  EXPECT_EQ(BalanceIn(StateOnDisk(2)), 200);
  EXPECT_EQ(G.SubState.Balance, 200);
}

TEST_F(EntryFilesTest, WriteEntriesAppendsABlockWholeOrNothing) {
  ASSERT_TRUE(store::OpenEntryFile(1, 1));
  G.Record = CheckRecord();
  ASSERT_TRUE(store::WriteEntry(G.Record));
  std::vector<store::EntryRecord> block(3, CheckRecord());
  block[1].Kind = 'D';
  block[2].Kind = 'W';
  ASSERT_TRUE(store::WriteEntries(block));
  EXPECT_EQ(G.EntryFile.NextRecord, 7);
  Bytes file = ReadFileBytes(Path("7CHECK1.DAT"));
  ASSERT_EQ(file.size(), 6u * 64);
  for (size_t i = 0; i < 3; ++i) {
    Bytes expected = testdata::CheckRecordBytes();
    expected[0] = static_cast<uint8_t>(block[i].Kind);
    EXPECT_EQ(RecordOf(file, static_cast<int>(4 + i)), expected) << i;
  }

  platform::StartHeadless("{Enter}");  // dismisses the message box
  platform::InjectFileFault(platform::err::kDiskFull);
  EXPECT_FALSE(store::WriteEntries(block));
  EXPECT_EQ(G.EntryFile.NextRecord, 7);
  EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")), file);
}

// PostEntries against PostAmount called for each record in turn: the same
// state record bytes, also where a balance read back in between is
// repaired (below a cent it is 0), and for records that post nothing.
TEST_F(EntryFilesTest, PostingABlockLeavesWhatPostingEachEntryLeaves) {
  auto record = [](char kind, double amount, const std::string& remark) {
    store::EntryRecord r = CheckRecord();
    r.Kind = kind;
    r.Amount = amount;
    r.SetRemark(remark);
    return r;
  };
  const struct {
    double start;
    std::vector<store::EntryRecord> records;
    double balance;
  } cases[] = {
      {100,
       {record('C', 25, "Grocer"), record('D', 1000.25, "Salary"), record('W', 0.25, "Fee")},
       1075},
      {0,
       {record('D', 5, "In"), record('W', 5.004, "Out"), record('D', 1, "Again")},
       1},  // -0.004 reads as 0
      {100,
       {record('D', 7.5, "Main"), record('M', 0, "memo text"), record('M', 0, "more memo")},
       107.5},
      {100,
       {record('S', 3, "Split line"), record('W', 3, "Main"), record('O', 0.5, "Opening")},
       97.5},
  };
  for (size_t c = 0; c < std::size(cases); ++c) {
    for (const char* file : {"7INITC1.DAT", "7INITC2.DAT"})
      WriteStates({StateRecord(cases[c].start, 40, 250, "03-15-03"), StateRecord(7)}, file);
    G.Names.FileNumberText = "2";
    for (const store::EntryRecord& r : cases[c].records) {
      G.Record = r;
      G.SubState.LastCheckNo = 120;
      store::PostAmount(r, std::string(1, '\x01'), 2);
    }
    G.Names.FileNumberText = "1";
    ASSERT_TRUE(store::PostEntries(cases[c].records, 1, 120, 2)) << c;
    EXPECT_EQ(G.SubState.Balance, 7) << c;  // sub-account 2 is on show
    EXPECT_EQ(StateOnDisk(1), StateOnDisk(1, "7INITC2.DAT")) << c;
    EXPECT_EQ(BalanceIn(StateOnDisk(1)), cases[c].balance) << c;
    EXPECT_EQ(LastCheckIn(StateOnDisk(1)), 120) << c;
    EXPECT_EQ(StateOnDisk(2), StateRecord(7)) << c;
  }
}

TEST_F(EntryFilesTest, ABlockThatPostsNothingWritesNothingAndAFailedReadPostsNothing) {
  G.Names.FileNumberText = "1";
  store::EntryRecord memo = CheckRecord();
  memo.Kind = 'M';
  EXPECT_TRUE(store::PostEntries({memo, memo}, 1, 0, 1));
  EXPECT_FALSE(std::filesystem::exists(Path("7INITC1.DAT")));

  WriteStates({StateRecord(100, 40)});
  const std::string before = StateOnDisk(1);
  platform::StartHeadless("{Enter}");
  platform::InjectFileFault(platform::err::kDeviceIo, 1);  // the read after the open
  EXPECT_FALSE(store::PostEntries({CheckRecord()}, 1, 0, 1));
  EXPECT_EQ(StateOnDisk(1), before);
}

class MemoTest : public EntryFilesTest {
 protected:
  void SetUp() override {
    EntryFilesTest::SetUp();
    ASSERT_TRUE(store::OpenEntryFile(1, 1));
    G.Record = CheckRecord();
    G.Record.LinkMark = 'M';
    ASSERT_TRUE(store::WriteEntry(G.Record));  // main record at 3
  }
};

TEST_F(MemoTest, MemoRecordsCarryTheTextInRemarkAndAmount) {
  std::string memo;
  for (int i = 0; i < 65; ++i) memo += static_cast<char>('A' + i % 26);
  ASSERT_TRUE(store::WriteMemo(G.EntryFile.NextRecord, G.Record, memo));
  EXPECT_EQ(G.EntryFile.NextRecord, 6);
  EXPECT_EQ(G.Record.Kind, 'C');  // the main record stays in the buffer

  Bytes file = ReadFileBytes(Path("7CHECK1.DAT"));
  ASSERT_EQ(file.size(), 5u * 64);
  Bytes main = testdata::CheckRecordBytes();
  main[44] = 'M';
  Bytes first = main, second = main;
  Put(first, 0, "M");
  Put(first, 19, memo.substr(0, 25));
  Put(first, 11, memo.substr(25, 8));
  Put(first, 44, "C");
  Put(first, 45, {0, 0, 0, 0, 0, 0, 0x10, 0x40});  // 4.0
  Put(second, 0, "M");
  Put(second, 19, memo.substr(33, 25));
  Put(second, 11, memo.substr(58, 7) + " ");
  Put(second, 44, "C");
  Put(second, 45, {0, 0, 0, 0, 0, 0, 0x14, 0x40});  // 5.0
  EXPECT_EQ(RecordOf(file, 3), main);
  EXPECT_EQ(RecordOf(file, 4), first);
  EXPECT_EQ(RecordOf(file, 5), second);

  EXPECT_EQ(store::ReadMemo(3), memo);
  EXPECT_EQ(G.Record.Kind, 'C');
}

TEST_F(MemoTest, ShortMemoReadsBackPadded) {
  ASSERT_TRUE(store::WriteMemo(G.EntryFile.NextRecord, G.Record, "Birthday!!"));
  EXPECT_EQ(store::ReadMemo(3), "Birthday!!" + std::string(55, ' '));
}

TEST_F(MemoTest, MissingMemoRecords) {
  EXPECT_EQ(store::ReadMemo(3), std::string(65, ' '));  // nothing after the main record

  G.Record.Kind = 'D';  // a record that is no memo
  ASSERT_TRUE(store::WriteEntry(G.Record));
  EXPECT_EQ(store::ReadMemo(3), std::string(65, ' '));

  // Only the first memo record: the memo is its 33 characters.
  std::string memo(65, 'q');
  memo.replace(0, 33, std::string(33, 'p'));
  G.Record = CheckRecord();
  ASSERT_TRUE(store::WriteMemo(4, G.Record, memo));
  G.Record.Kind = 'C';
  ASSERT_TRUE(store::RewriteEntry(5, G.Record));
  EXPECT_EQ(store::ReadMemo(3), std::string(33, 'p') + std::string(32, ' '));
}

// Whichever write of a memo fails, the memo is wholly there or wholly
// absent (appended, or over an old memo), never one record of it.
TEST_F(MemoTest, AMemoThatCannotBeWrittenIsWhollyAbsentOrWhollyAsBefore) {
  const Bytes before = ReadFileBytes(Path("7CHECK1.DAT"));
  const std::string text = "Receipt in the drawer, with the warranty card and the box";
  for (bool overAnOldMemo : {false, true}) {
    ASSERT_TRUE(store::WriteMemo(4, G.Record, "first"));
    const Bytes old = overAnOldMemo ? ReadFileBytes(Path("7CHECK1.DAT")) : before;
    for (int skip = 0;; ++skip) {
      testdata::WriteFileBytes(Path("7CHECK1.DAT"), old);
      store::CloseEntryFile();
      ASSERT_TRUE(store::OpenEntryFile(1, 1));
      platform::StartHeadless("xx");  // the keys for the error boxes
      platform::InjectFileFault(platform::err::kDiskFull, skip, 1, platform::FaultOn::Changes);
      const bool written = store::WriteMemo(4, G.Record, text);
      const bool reached = platform::PendingFileFaults() == 0;
      platform::InjectFileFault(0, 0, 0);
      if (!reached) break;
      SCOPED_TRACE(std::string(overAnOldMemo ? "over an old memo" : "appended") + ", write " +
                   std::to_string(skip + 1) + " failing");
      EXPECT_FALSE(written);
      EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")), old);
    }
  }
}

TEST_F(MemoTest, MemoRewrittenInPlaceKeepsNextRecord) {
  ASSERT_TRUE(store::WriteMemo(4, G.Record, "first"));
  G.Record = CheckRecord();
  ASSERT_TRUE(store::WriteEntry(G.Record));  // record 6
  ASSERT_TRUE(store::WriteMemo(4, G.Record, "second"));
  EXPECT_EQ(G.EntryFile.NextRecord, 7);
  EXPECT_EQ(store::ReadMemo(3), "second" + std::string(59, ' '));
}

TEST_F(EntryFilesTest, InvestmentHoldingArithmetic) {
  auto record = [](char kind, double amount, double shares) {
    store::EntryRecord r;
    r.Kind = kind;
    r.Amount = amount;
    r.SeqNo = shares;
    return r;
  };
  struct Step {
    store::EntryRecord r;
    double value, price, shares;
  };
  // One account through its records in date order.
  const Step steps[] = {
      {record('P', 10, 5), 50, 10, 5},     // bought 5 at 10
      {record('D', 20, 5), 150, 15, 10},   // reinvested 5 at 20: average 15
      {record('S', 99, 4), 90, 15, 6},     // sold 4, price unchanged
      {record('C', 12, 1), 72, 12, 6},     // new value per share
      {record('I', 3, 1), 75, 12, 6},      // interest reinvested
      {record('E', 2, 1), 73, 12, 6},      // fee from the account
      {record('F', 1000, 1), 73, 12, 6},   // F, N, V and Z change nothing
      {record('N', 1000, 0), 73, 12, 6},
      {record('V', 1000, 9), 73, 12, 6},
      {record('Z', 1000, 9), 73, 12, 6},
      {record('I', 4, 0), 77, 12, 6},      // without shares: P, D, I add
      {record('P', 5, 0), 82, 12, 6},
      {record('E', 7, 0), 75, 12, 6},      // the others subtract
      {record('S', 5, 0), 70, 12, 6},
      {record('S', 1, 6), -2, 12, 0},      // all sold
      // A total below 0.0001 shares counts as 1 in the average price.
      {record('P', 8, 0.00005), -2, 0.0004, 0.00005},
  };
  double value = 0, price = 0, shares = 0;
  for (const Step& s : steps) {
    store::ApplyInvestmentRecord(value, price, shares, s.r);
    EXPECT_NEAR(value, s.value, 1e-6) << s.r.Kind << s.r.SeqNo;
    EXPECT_NEAR(price, s.price, 1e-6) << s.r.Kind << s.r.SeqNo;
    EXPECT_NEAR(shares, s.shares, 1e-9) << s.r.Kind << s.r.SeqNo;
  }
}

TEST_F(EntryFilesTest, CloseAllFilesClosesEveryChannel) {
  ASSERT_TRUE(store::OpenEntryFile(1, 1));
  EXPECT_EQ(platform::OpenFileCount(), 1);
  store::CloseAllFiles();
  EXPECT_EQ(platform::OpenFileCount(), 0);
}

}  // namespace
