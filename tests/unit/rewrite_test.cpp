#include "store/rewrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "store/backups.h"
#include "tests/support/rewrite_fixture.h"
#include "tests/support/store_fixture.h"
#include "ui/errors.h"

namespace {

using state::G;
using testdata::Bytes;
using testdata::FileNames;
using testdata::ReadFileBytes;
using testdata::WriteFileBytes;
using namespace testdata::rewrite;
namespace err = platform::err;

class RewriteTest : public testdata::StoreTest {
 protected:
  // Every error box of a test is dismissed by one of these keys.
  void AllowErrorBoxes() { platform::StartHeadless(std::string(50, 'x')); }
  std::string Classify() const { return ClassifyFiles(DataPath()); }
};

const std::vector<std::string> kOnDisk = {"7CHECK1.DAT", "7GROUP1.DAT", "7unpdb1.dat"};

TEST_F(RewriteTest, OneFileIsReplacedOnlyWhenCommitted) {
  const Bytes old = PatternFile(64, 3, 10);
  WriteFileBytes(Path("7CHECK1.DAT"), old);
  store::Rewrite change(DataPath());
  store::RecordWriter* out = change.Add("7CHECK1.DAT", 64);
  ASSERT_NE(out, nullptr);
  const Bytes first(64, 0x11), second(64, 0x22);
  ASSERT_TRUE(out->Put(first.data()));
  ASSERT_TRUE(out->Put(second.data()));
  EXPECT_EQ(out->Count(), 2);

  // Until the commit the old file is all there is; the new one waits
  // beside it.
  EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")), old);
  std::vector<std::string> names = FileNames(DataPath());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(names[1].rfind("7RW", 0) == 0 && names[1].size() == 12) << names[1];

  ASSERT_TRUE(change.Commit());
  Bytes expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")), expected);
  EXPECT_EQ(FileNames(DataPath()), std::vector<std::string>{"7CHECK1.DAT"});
  EXPECT_EQ(platform::OpenFileCount(), 0);
}

TEST_F(RewriteTest, ReplacesTheFileInItsOwnLetterCaseAndKeepsItsPermissions) {
  WriteFileBytes(Path("7check1.dat"), PatternFile(64, 2, 0));
  ASSERT_EQ(::chmod(Path("7check1.dat").c_str(), 0640), 0);
  {
    store::Rewrite change(DataPath());
    store::RecordWriter* check = change.Add("7CHECK1.DAT", 64);
    store::RecordWriter* bills = change.Add("7UNPDB2.DAT", 64);  // not there yet
    ASSERT_TRUE(check != nullptr && bills != nullptr);
    const Bytes record(64, 0x5A);
    ASSERT_TRUE(check->Put(record.data()) && bills->Put(record.data()));
    ASSERT_TRUE(change.Commit());
  }
  EXPECT_EQ(FileNames(DataPath()), (std::vector<std::string>{"7UNPDB2.DAT", "7check1.dat"}));
  EXPECT_EQ(ReadFileBytes(Path("7check1.dat")), Bytes(64, 0x5A));
  struct stat info {};
  ASSERT_EQ(::stat(Path("7check1.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(RewriteTest, AddRefusesANameTwiceOrWithADirectory) {
  AllowErrorBoxes();
  store::Rewrite change(DataPath());
  ASSERT_NE(change.Add("7CHECK1.DAT", 64), nullptr);
  for (const char* name : {"7check1.dat", "SUB/7CHECK1.DAT", "", "../7CHECK1.DAT",
                           "SUB/DEEP/7CHECK1.DAT"}) {
    EXPECT_EQ(change.Add(name, 64), nullptr) << name;
    EXPECT_LT(G.ErrorState, 3);
  }
}

// A file in a sub-folder that exists is replaced along with the others,
// from a temporary file in the directory itself.
TEST_F(RewriteTest, AFileInASubFolderIsPartOfTheChange) {
  ASSERT_EQ(platform::MakeDirectory(DataPath() + "SUB"), 0);
  store::Rewrite change(DataPath());
  store::RecordWriter* main = change.Add("7CHECK1.DAT", 64);
  store::RecordWriter* sub = change.Add("SUB/7CHECK1.DAT", 64);
  ASSERT_NE(main, nullptr);
  ASSERT_NE(sub, nullptr);
  const Bytes a = PatternFile(64, 2, 1), b = PatternFile(64, 3, 7);
  ASSERT_TRUE(main->Put(a.data()) && main->Put(a.data() + 64));
  ASSERT_TRUE(sub->Put(b.data()) && sub->Put(b.data() + 64) && sub->Put(b.data() + 128));
  ASSERT_TRUE(change.Commit());
  EXPECT_EQ(ReadFileBytes(Path("7CHECK1.DAT")), a);
  EXPECT_EQ(ReadFileBytes(Path("SUB/7CHECK1.DAT")), b);
  EXPECT_EQ(FileNames(DataPath() + "SUB/"), std::vector<std::string>{"7CHECK1.DAT"});
}

TEST_F(RewriteTest, AnAbandonedChangeLeavesTheOldFilesAndNoTemporaryFile) {
  enum class Way { Abandon, Destroyed, CommandAbandoned };
  for (Way way : {Way::Abandon, Way::Destroyed, Way::CommandAbandoned}) {
    WriteFixtures(DataPath());
    try {
      store::Rewrite change(DataPath());
      for (const FixtureFile& f : kFixtureFiles) {
        store::RecordWriter* out = change.Add(f.asNamed, f.recordSize);
        ASSERT_NE(out, nullptr);
        ASSERT_TRUE(out->Put(Bytes(f.recordSize, 0xEE).data()));
      }
      if (way == Way::Abandon) change.Abandon();
      if (way == Way::CommandAbandoned) throw ui::AbandonCommand{};
    } catch (const ui::AbandonCommand&) {
    }
    EXPECT_EQ(Classify(), "ooo") << static_cast<int>(way);
    EXPECT_EQ(FileNames(DataPath()), kOnDisk);
    EXPECT_EQ(platform::OpenFileCount(), 0);
  }
}

TEST_F(RewriteTest, ReaderReadsWholeBlocksAndOnlyWholeRecords) {
  // 1200 records of 64 bytes and a partial one: three blocks of records.
  Bytes file = PatternFile(64, 1200, 7);
  file.resize(file.size() + 10, 0x99);
  WriteFileBytes(Path("BIG.DAT"), file);

  store::RecordReader reader;
  ASSERT_TRUE(reader.Open(Path("big.dat"), 64));  // found in any letter case
  EXPECT_EQ(reader.Count(), 1200);
  // Opening took two file operations; three block reads must serve every
  // record, forwards, so the fault after them is never reached.
  platform::InjectFileFault(err::kDeviceIo, 3, 1);
  store::RecordBytes record{};
  for (int64_t r = 1; r <= 1200; ++r) {
    ASSERT_TRUE(reader.Read(r, record)) << r;
    ASSERT_EQ(Bytes(record.begin(), record.end()), testdata::RecordOf(file, static_cast<size_t>(r)))
        << r;
  }
  EXPECT_EQ(platform::PendingFileFaults(), 1);
  platform::InjectFileFault(0, 0, 0);

  // Backwards through the file: a block ends at the record asked for.
  for (int64_t r = 1200; r >= 1; --r) ASSERT_TRUE(reader.Read(r, record)) << r;
  for (int64_t r : {0, 1201, -1}) {
    EXPECT_FALSE(reader.Read(r, record)) << r;
    EXPECT_EQ(G.ErrorState, 3) << r;  // no error, just no record
  }
}

TEST_F(RewriteTest, AFailedReadIsShownAndReturnsNoRecord) {
  AllowErrorBoxes();
  WriteFileBytes(Path("A.DAT"), PatternFile(20, 5, 0));
  store::RecordReader reader;
  ASSERT_TRUE(reader.Open(Path("A.DAT"), 20));
  platform::InjectFileFault(err::kDeviceIo);
  uint8_t bytes[20] = {};
  EXPECT_FALSE(reader.Read(1, bytes));
  EXPECT_EQ(G.ErrorState, 0);
  EXPECT_TRUE(reader.Read(1, bytes));  // the next try reads it

  EXPECT_FALSE(reader.Open(Path("NONE.DAT"), 20));
  EXPECT_EQ(reader.Count(), 0);
}

TEST_F(RewriteTest, WriterPlacesRecordsAnywhereInTheNewFile) {
  store::Rewrite change(DataPath());
  store::RecordWriter* out = change.Add("N.DAT", 20);
  ASSERT_NE(out, nullptr);
  // More records than one buffer holds, so some are on the disk already
  // when they are written again.
  const int kMany = 2000;
  for (int r = 1; r <= kMany; ++r) ASSERT_TRUE(out->Put(Bytes(20, static_cast<uint8_t>(r)).data()));
  ASSERT_TRUE(out->PutAt(1, Bytes(20, 0xA1).data()));      // long written out
  ASSERT_TRUE(out->PutAt(kMany, Bytes(20, 0xA2).data()));  // still in the buffer
  ASSERT_TRUE(out->PutAt(kMany + 3, Bytes(20, 0xA3).data()));  // leaves a gap of two
  ASSERT_TRUE(out->Put(Bytes(20, 0xA4).data()));               // goes on after it
  EXPECT_EQ(out->Count(), kMany + 4);
  ASSERT_TRUE(change.Commit());

  Bytes expected;
  auto add = [&](uint8_t value) { expected.insert(expected.end(), 20, value); };
  add(0xA1);
  for (int r = 2; r < kMany; ++r) add(static_cast<uint8_t>(r));
  add(0xA2);
  add(0);
  add(0);
  add(0xA3);
  add(0xA4);
  EXPECT_EQ(ReadFileBytes(Path("N.DAT")), expected);
}

TEST_F(RewriteTest, AChangeOfSeveralFilesReplacesThemAll) {
  WriteFixtures(DataPath());
  ASSERT_TRUE(RunChange(DataPath()));
  EXPECT_EQ(Classify(), "nnn");
  EXPECT_EQ(FileNames(DataPath()), kOnDisk);  // no journal, no temporary file
}

// Injects one failure at the first, second, ... file operation of a change
// of three files (and, in the second round, makes every operation from
// there on fail, as a disk that has gone would) until a change runs past
// them all. Whatever the step, what a start then finds is either every old
// file or every new one.
TEST_F(RewriteTest, AFaultAtAnyStepLeavesEveryFileWhollyOldOrWhollyNew) {
  for (int count : {1, 1000}) {
    int steps = 0;
    bool sawOld = false, sawNew = false;
    for (int skip = 0;; ++skip) {
      WriteFixtures(DataPath());
      AllowErrorBoxes();
      platform::InjectFileFault(err::kDeviceIo, skip, count);
      bool committed = RunChange(DataPath());
      bool reached = platform::PendingFileFaults() < count;
      platform::InjectFileFault(0, 0, 0);
      if (!reached) {
        EXPECT_TRUE(committed);
        break;
      }
      ++steps;
      SCOPED_TRACE("fault " + std::to_string(count) + " after " + std::to_string(skip));
      if (committed) {
        EXPECT_EQ(Classify(), "nnn");
      }
      EXPECT_EQ(platform::OpenFileCount(), 0);

      ASSERT_TRUE(store::RecoverRewrites(DataPath()));
      std::string after = Classify();
      EXPECT_TRUE(after == "ooo" || after == "nnn") << after;
      if (committed) {
        EXPECT_EQ(after, "nnn");
      }
      sawOld = sawOld || after == "ooo";
      sawNew = sawNew || after == "nnn";
      EXPECT_EQ(FileNames(DataPath()), kOnDisk);
    }
    EXPECT_GT(steps, 20);  // reading, writing, flushing, journal, renames
    EXPECT_TRUE(sawOld && sawNew);
  }
}

// A rename that fails in a change of several files is finished at once
// when the disk lets it: every file new, no journal left. When the disk
// fails on (every operation from that rename on), no write may go into the
// part-changed files for the rest of the session, until a recovery settles
// them.
TEST_F(RewriteTest, AFailedRenameIsSettledAtOnceOrStopsEveryWrite) {
  int skip = 0;
  for (;; ++skip) {  // the first fault that falls on a rename
    WriteFixtures(DataPath());
    AllowErrorBoxes();
    platform::InjectFileFault(err::kDeviceIo, skip, 1, platform::FaultOn::Changes);
    const bool committed = RunChange(DataPath());
    const bool reached = platform::PendingFileFaults() == 0;
    const std::string op = platform::LastFaultedOperation();
    platform::InjectFileFault(0, 0, 0);
    ASSERT_TRUE(reached) << "no rename met";
    if (op != "rename") continue;
    EXPECT_TRUE(committed);
    EXPECT_EQ(Classify(), "nnn");
    EXPECT_EQ(FileNames(DataPath()), kOnDisk);
    break;
  }

  WriteFixtures(DataPath());
  AllowErrorBoxes();
  platform::InjectFileFault(err::kDeviceIo, skip, 1000, platform::FaultOn::Changes);
  EXPECT_FALSE(RunChange(DataPath()));
  platform::InjectFileFault(0, 0, 0);
  ASSERT_TRUE(store::RewritePending(DataPath()));
  const std::string partDone = Classify();
  store::Rewrite next(DataPath());  // a rewrite settles the files first
  G.DataPath = DataPath();
  platform::StartHeadless("");
  EXPECT_THROW(store::BackupBeforeFirstChange(DataPath()), platform::ScriptEnded);  // the notice
  EXPECT_NE(platform::ScreenText().find("half done: restart to finish it."), std::string::npos)
      << platform::ScreenText();
  platform::StartHeadless("x");
  EXPECT_THROW(store::BackupBeforeFirstChange(DataPath()), ui::AbandonCommand);
  EXPECT_EQ(Classify(), partDone);

  ASSERT_NE(next.Add(kFixtureFiles[0].asNamed, kFixtureFiles[0].recordSize), nullptr);
  next.Abandon();
  EXPECT_EQ(Classify(), "nnn");
  EXPECT_NO_THROW(store::BackupBeforeFirstChange(DataPath()));
}

// Permission denied is an error the handler passes over silently for a
// read; a change that fails with it at any step that writes (creating,
// flushing, journal, renames) must still say so, or the user would take
// the old files for the changed ones.
TEST_F(RewriteTest, AWriteRefusedAtAnyStepIsShownAsWriteProtected) {
  int steps = 0;
  for (int skip = 0;; ++skip) {
    WriteFixtures(DataPath());
    AllowErrorBoxes();
    platform::InjectFileFault(err::kPermission, skip, 1, platform::FaultOn::Changes);
    bool committed = RunChange(DataPath());
    bool reached = platform::PendingFileFaults() == 0;
    platform::InjectFileFault(0, 0, 0);
    if (!reached) break;
    ++steps;
    SCOPED_TRACE("refused after " + std::to_string(skip) + " writes (" +
                 platform::LastFaultedOperation() + ")");
    EXPECT_LT(platform::KeysLeft(), 50u) << "no message box waited for a key";
    // (A failure after the renames is told too, but the change is done.)
    if (!committed) {
      EXPECT_EQ(G.ErrorState, state::kErrorShown);
    }
  }
  EXPECT_GT(steps, 8);
}

TEST_F(RewriteTest, AStepTheUserRetriesGoesOn) {
  WriteFixtures(DataPath());
  // "Drive door open" asks for a retry: the key after the message repeats
  // the step, which now works.
  platform::StartHeadless("x");
  platform::InjectFileFault(err::kDiskNotReady, 12, 1);
  EXPECT_TRUE(RunChange(DataPath()));
  EXPECT_EQ(platform::KeysLeft(), 0u);
  EXPECT_EQ(Classify(), "nnn");
  EXPECT_EQ(FileNames(DataPath()), kOnDisk);
}

TEST_F(RewriteTest, RecoveryFinishesTheRenamesOfAJournal) {
  // Interrupted after the first rename: 7CHECK1.DAT is new already.
  WriteFixtures(DataPath());
  WriteInterruptedChange(DataPath());
  testdata::WriteFileBytes(Path("7CHECK1.DAT"), NewContent(kFixtureFiles[0]));
  std::remove(Path("7RW00A01.TMP").c_str());
  ASSERT_EQ(Classify(), "noo");

  EXPECT_TRUE(store::RecoverRewrites(DataPath()));
  EXPECT_EQ(Classify(), "nnn");
  EXPECT_EQ(FileNames(DataPath()), kOnDisk);
}

TEST_F(RewriteTest, AFaultWhileRecoveringIsFinishedByTheNextStart) {
  for (int count : {1, 1000}) {
    for (int skip = 0;; ++skip) {
      WriteFixtures(DataPath());
      WriteInterruptedChange(DataPath());
      AllowErrorBoxes();
      platform::InjectFileFault(err::kDeviceIo, skip, count);
      store::RecoverRewrites(DataPath());
      bool reached = platform::PendingFileFaults() < count;
      platform::InjectFileFault(0, 0, 0);
      ASSERT_TRUE(store::RecoverRewrites(DataPath()));
      SCOPED_TRACE("fault " + std::to_string(count) + " after " + std::to_string(skip));
      EXPECT_EQ(Classify(), "nnn");
      EXPECT_EQ(FileNames(DataPath()), kOnDisk);
      if (!reached) break;
    }
  }
}

// A journal that was not written whole: no rename had begun, so the old
// files stay and the temporary files go with the journal.
TEST_F(RewriteTest, ATornOrGarbledJournalMeansNothingWasRenamed) {
  const std::string whole = JournalOfFixtures();
  std::vector<std::pair<std::string, std::string>> journals;
  // Cut at the start, around each line break and just before the end.
  std::vector<size_t> cuts = {0, 1, whole.size() - 1};
  for (size_t eol = whole.find('\n'); eol != std::string::npos; eol = whole.find('\n', eol + 1))
    for (size_t cut : {eol - 1, eol, eol + 1})
      if (cut < whole.size()) cuts.push_back(cut);
  for (size_t cut : cuts) journals.push_back({"cut at " + std::to_string(cut), whole.substr(0, cut)});
  std::string changed = whole;
  changed[changed.find("7CHECK1")] = '8';
  journals.push_back({"a name changed", changed});
  std::string badSum = whole;
  badSum[badSum.size() - 2] = badSum[badSum.size() - 2] == '0' ? '1' : '0';
  journals.push_back({"wrong checksum", badSum});
  journals.push_back({"text after the end", whole + "7RW00A04.TMP\t7INVEST.DAT\n"});
  journals.push_back({"not a journal", std::string("\x00\xFF garbage\n", 11)});
  // Whole journals (their checksums are right) naming what no rewrite
  // writes: a data file as the file to rename, a target in another
  // directory.
  journals.push_back({"data file as temporary",
                      "PENNWISE REWRITE JOURNAL 1\n7CHECK1.DAT\t7unpdb1.dat\nEND 67DF6F12\n"});
  journals.push_back({"target elsewhere",
                      "PENNWISE REWRITE JOURNAL 1\n7RW00A01.TMP\t../7CHECK1.DAT\nEND CDCB0A90\n"});

  for (const auto& [what, text] : journals) {
    WriteFixtures(DataPath());
    WriteInterruptedChange(DataPath());
    testdata::WriteFileText(Path(store::kRewriteJournal), text);
    EXPECT_TRUE(store::RecoverRewrites(DataPath())) << what;
    EXPECT_EQ(Classify(), "ooo") << what;
    EXPECT_EQ(FileNames(DataPath()), kOnDisk) << what;
  }
}

// A whole journal (its checksum right) whose target's folder is a link to
// a folder outside the data directory, planted or put there after the
// crash: its renames would replace a file out there. It is refused, named,
// and left with its file for the user to look at; a new change cannot go
// through such a folder either.
TEST_F(RewriteTest, AJournalWhoseFolderLeadsOutOfTheDirectoryIsRefused) {
  WriteFixtures(DataPath());
  const std::string outside = testing_support::TempDirectory();
  testing_support::WriteFileBytes(outside + "7CHECK1.DAT", "outside");
  std::filesystem::create_symlink(outside, Path("ARCH"));
  testing_support::WriteFileBytes(Path("7RW00A01.TMP"), "planted");
  const std::string journal =
      "PENNWISE REWRITE JOURNAL 1\n7RW00A01.TMP\tARCH/7CHECK1.DAT\nEND 2DF88214\n";
  testing_support::WriteFileBytes(Path(store::kRewriteJournal), journal);

  platform::StartHeadless("");  // the keys end at the notice
  EXPECT_FALSE(testing_support::RunUntilKeysEnd([&] { store::RecoverRewrites(DataPath()); }));
  EXPECT_EQ(testing_support::ScreenText(11, 28, 56), "Journal 7REWRITE.JNL refused:");
  AllowErrorBoxes();
  EXPECT_FALSE(store::RecoverRewrites(DataPath()));
  EXPECT_EQ(testing_support::ReadFileBytes(outside + "7CHECK1.DAT"), "outside");
  EXPECT_EQ(testing_support::ReadFileBytes(Path(store::kRewriteJournal)), journal);
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7RW00A01.TMP")), "planted");
  EXPECT_EQ(Classify(), "ooo");

  std::remove(Path(store::kRewriteJournal).c_str());
  store::Rewrite change(DataPath());
  EXPECT_EQ(change.Add("ARCH/7CHECK1.DAT", 64), nullptr);
  change.Abandon();
  EXPECT_EQ(FileNames(outside), std::vector<std::string>{"7CHECK1.DAT"});
}

// A rewritten file keeps its permissions; a new copy in a sub-folder (an
// archive) gets those of the data file of its name.
TEST_F(RewriteTest, RewrittenFilesAndArchiveCopiesKeepTheDataFilesPermissions) {
  WriteFixtures(DataPath());
  ::chmod(Path("7CHECK1.DAT").c_str(), 0600);
  ASSERT_EQ(::mkdir(Path("ARCHIVE").c_str(), 0755), 0);
  store::Rewrite change(DataPath());
  for (const char* name : {"7CHECK1.DAT", "ARCHIVE/7CHECK1.DAT"}) {
    store::RecordWriter* out = change.Add(name, 64);
    ASSERT_NE(out, nullptr) << name;
    ASSERT_TRUE(out->Put(Bytes(64, 1).data()));
  }
  ASSERT_TRUE(change.Commit());
  for (const char* name : {"7CHECK1.DAT", "ARCHIVE/7CHECK1.DAT"}) {
    struct stat info {};
    ASSERT_EQ(::stat(Path(name).c_str(), &info), 0) << name;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
  }
}

TEST_F(RewriteTest, LeftoverTemporaryFilesAreRemovedAndNothingElse) {
  WriteFixtures(DataPath());
  const std::vector<std::string> leftovers = {"7RW00001.TMP", "7rw0abcd.tmp", "7RWFFFFF.TMP"};
  const std::vector<std::string> others = {"7RWXYZ12.TMP", "7RW00001.DAT", "7RW0001.TMP",
                                           "SORT.DAT", "X7RW00001.TMP"};
  for (const auto& name : leftovers) testdata::WriteFileText(Path(name), "left over");
  for (const auto& name : others) testdata::WriteFileText(Path(name), "keep");

  // At a start, and before a new change begins.
  ASSERT_TRUE(store::RecoverRewrites(DataPath()));
  std::vector<std::string> expected = kOnDisk;
  expected.insert(expected.end(), others.begin(), others.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FileNames(DataPath()), expected);

  testdata::WriteFileText(Path("7RW00002.TMP"), "left over");
  store::Rewrite change(DataPath());
  ASSERT_NE(change.Add("7CHECK1.DAT", 64), nullptr);
  change.Abandon();
  EXPECT_EQ(FileNames(DataPath()), expected);
  EXPECT_EQ(Classify(), "ooo");
}

TEST_F(RewriteTest, ANewChangeFinishesAnInterruptedOneFirst) {
  WriteFixtures(DataPath());
  WriteInterruptedChange(DataPath());
  store::Rewrite change(DataPath());
  store::RecordWriter* out = change.Add("7INVEST.DAT", 64);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Classify(), "nnn");
  ASSERT_TRUE(out->Put(Bytes(64, 1).data()));
  ASSERT_TRUE(change.Commit());
  std::vector<std::string> expected = kOnDisk;
  expected.push_back("7INVEST.DAT");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FileNames(DataPath()), expected);
}

TEST_F(RewriteTest, RecoveryInAMissingDirectoryFailsQuietly) {
  EXPECT_FALSE(store::RecoverRewrites(Path("MISSING/")));
  EXPECT_EQ(G.ErrorState, 1);
}

}  // namespace
