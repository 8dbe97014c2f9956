// The built programs killed with SIGKILL in the middle of the commands that
// rewrite files: sorting, packing the unpaid bills, deleting, inserting and
// renumbering names, moving an entry to the end of its file, saving
// CONFIG.PW7, an import of the utilities program, and through the hand-over
// to the companions and back: a transfer, a period copied, the check and
// repair, a restore and the other defaults. Each run is the real
// binary on a pseudo-terminal, typed at as a user would; it is killed at its
// n-th file operation (exact points, through the crash hook of the file
// layer) or after a random delay (anywhere, inside a system call too).
//
// After each kill every file is whole: its old content or its new one (the
// content a run to the end gave), or a work file of the crash-safe rewrite.
// Then the program is started again, to the menu and out: it must get there
// and quit, leave no work file, and the files of the change must be all old
// or all new. PENNWISE_CRASH_KILLS sets how many kills a scenario gets
// (tools/crash-long). Last, two programs on one data directory at once:
// the lock lets one write at a time.
//
// By the invariants of store/rewrite.h and store/changes.h: after each kill
// every data file is whole, old or new (R1, R2; CONFIG.PW7 and the import
// memory are text files replaced whole by platform::WriteTextFileAtomic);
// the next start gets to the menu, leaves no work file and all the files of
// the change old or new (R3..R6); a kill that leaves the change marker
// (an entry moved to the end, the import) has the state files checked after
// the next start's repair (C1, C3). The day's backup (B1..B4) is left out.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "names/renumbering.h"
#include "platform/lock.h"
#include "store/backups.h"
#include "tests/support/headless.h"
#include "tests/support/real_program.h"
#include "tests/support/utilities_fixture.h"

namespace {

using testing_support::RunOnTerminal;
using testing_support::RunOutcome;
using testing_support::TerminalRun;
using Files = std::map<std::string, std::string>;  // name -> bytes
using Clock = std::chrono::steady_clock;

// ---- files -----------------------------------------------------------------------

// Sub-account state records ("7INITCn.DAT") carry meaning only in their
// mark, warning level, last check number, balance and balancing date; the
// other bytes hold whatever the writer's buffer held, so they are not
// compared.
bool IsStateFile(const std::string& name) {
  return name.size() > 10 && ::strncasecmp(name.c_str(), "7INITC", 6) == 0 &&
         ::strcasecmp(name.c_str() + name.size() - 4, ".DAT") == 0;
}

std::string MeaningOfStateRecords(std::string bytes) {
  for (size_t record = 0; record + 64 <= bytes.size(); record += 64) {
    for (size_t at : {1, 4, 5, 10}) bytes[record + at] = '\0';
    std::fill(bytes.begin() + static_cast<long>(record + 44), bytes.begin() + static_cast<long>(record + 64), '\0');
  }
  return bytes;
}

// The MenuCode CONFIG.PW7 leaves pending (the last quoted field of its
// last line), "" for none.
std::string PendingMenuCode(const std::string& config) {
  const size_t end = config.rfind('"');
  const size_t start = end == std::string::npos || end == 0 ? std::string::npos : config.rfind('"', end - 1);
  if (start == std::string::npos || config.find('\n', start) < end) return "";
  return config.substr(start + 1, end - start - 1);
}

// CONFIG.PW7 with no MenuCode pending: a hand-over to a companion writes
// one, which the companion clears at once, so whether it is there says
// only where a kill fell (the next start then runs the companion again).
std::string WithoutPendingMenuCode(std::string config) {
  const std::string code = PendingMenuCode(config);
  if (!code.empty()) config.erase(config.rfind('"') - code.size(), code.size());
  return config;
}

// Every file of the directory, state files by their meaning. The day's
// backup folder is left out: it is made before the first change of the day
// (whole or nothing, and never read as data), so whether it is there says
// only how far the run got; its own tests check it. The same holds for
// the check and repair's copies of the files it repairs (REPAIR/), made
// before it changes them. So is the directory's lock file, which names the
// process that held the lock last.
Files Snapshot(const std::string& dir) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if ((name == store::kBackupFolder || name == "REPAIR") && entry.is_directory()) continue;
    if (name == platform::kLockFileName) continue;  // no data: who held the lock last
    std::string bytes = entry.is_regular_file() ? testing_support::ReadFileBytes(entry.path().string()) : "<not a file>";
    if (name == "CONFIG.PW7") bytes = WithoutPendingMenuCode(bytes);
    files[name] = IsStateFile(name) ? MeaningOfStateRecords(bytes) : bytes;
  }
  return files;
}

void WriteFiles(const std::string& dir, const Files& files) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
  for (const auto& [name, bytes] : files) testing_support::WriteFileBytes(dir + name, bytes);
}

// What a change leaves while it is under way: the rewrite's temporary files
// and journal, the change marker, the note of a renumbering of
// sub-accounts for CONFIG.PW7, the temporary file of a text file being
// replaced ("CONFIG.PW7.<pid>-<n>.new").
bool IsWorkFile(const std::string& name) {
  auto endsWith = [&](const char* tail) {
    std::string t = tail;
    return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
  };
  return (name.rfind("7RW", 0) == 0 && endsWith(".TMP")) || name == "7REWRITE.JNL" ||
         name == "7CHANGE.MRK" || name == names::kSubAccountNote || endsWith(".new") ||
         (name.rfind("IMPORT", 0) == 0 && (endsWith(".NEW") || endsWith(".LND")));
}

Files WithoutWorkFiles(const Files& files) {
  Files kept;
  for (const auto& [name, bytes] : files)
    if (!IsWorkFile(name)) kept[name] = bytes;
  return kept;
}

std::string Names(const Files& files) {
  std::string names;
  for (const auto& entry : files) names += entry.first + " ";
  return names;
}

// ---- the data set ----------------------------------------------------------------

using testdata::Rec;

// Account 1: the sample account of the utilities tests and a few hundred
// deposits and checks typed in reverse date order, so that the sort has work
// over more than one block; four purchase groups, two sub-accounts with
// balances that match their records; unpaid bills in 2060 (none due), out of
// order and one deleted.
std::vector<Rec> CheckingRecords() {
  std::vector<Rec> records = testdata::SampleAccount();
  for (int i = 0; i < 1500; ++i) {
    const auto month = static_cast<uint8_t>(12 - (i / 125) % 12);
    const auto day = static_cast<uint8_t>(28 - (i % 28));
    const auto group = static_cast<uint8_t>(1 + i % 4);
    const auto sub = static_cast<uint8_t>(1 + i % 2);
    if (i % 3 == 0)
      records.push_back({'C', month, day, 4, 'N', 'N', static_cast<float>(5000 - i), group, 12.5, "Shop", '*', sub, ""});
    else
      records.push_back({'D', month, day, 4, 'N', 'N', 0, group, 20.25, "Pay", '*', sub, ""});
  }
  return records;
}

// A sub-account state record: mark 26, last check number (single) at 6,
// balance (double) at 11, no balancing date (25 blanks at 19), everything
// else 0.
std::string StateRecord(double balance, float lastCheckNo = 0) {
  std::string bytes(64, '\0');
  bytes[0] = 26;
  bytes.replace(19, 25, std::string(25, ' '));
  std::memcpy(&bytes[6], &lastCheckNo, 4);
  std::memcpy(&bytes[11], &balance, 8);
  return bytes;
}

std::string StateFile(const std::vector<Rec>& records) {
  double balances[3] = {0, 0, 0};
  for (const Rec& r : records) {
    if (r.kind == 'D' || r.kind == 'I' || r.kind == 'O') balances[r.sub] += r.amount;
    if (r.kind == 'C' || r.kind == 'W') balances[r.sub] -= r.amount;
  }
  return StateRecord(balances[1], 5000) + StateRecord(balances[2]);
}

std::string Text(const testdata::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A statement of 60 lines for the import, none of them in the register yet.
std::string BankStatement() {
  std::string text = "date,check,payee,amount\n";
  for (int i = 0; i < 60; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "%02d/%02d/2005,%s,Payee %d,%s%d.%02d\n", 1 + i % 12, 1 + i % 28,
                  i % 4 == 0 ? std::to_string(700 + i).c_str() : "", i, i % 3 == 0 ? "" : "-", 10 + i, i);
    text += line;
  }
  return text;
}

Files AccountFiles() {
  const std::vector<Rec> records = CheckingRecords();
  std::vector<Rec> bills;
  for (int i = 0; i < 40; ++i)
    bills.push_back({'U', static_cast<uint8_t>(12 - i % 12), 10, 60, 'N', 'N', 0, static_cast<uint8_t>(1 + i % 4),
                     30.0 + i, "Bill", 'M', static_cast<uint8_t>(1 + i % 2), ""});
  bills[7].kind = 'Z';
  return {
      {"7CHECK1.DAT", Text(testdata::CheckingFile(records))},
      {"7INITC1.DAT", StateFile(records)},
      {"7GROUP1.DAT", Text(testdata::NameFile({"Food", "Rent", "Salary", "Travel"}))},
      {"7SUBNM1.DAT", Text(testdata::NameFile({"Joint", "Savings"}))},
      {"7UNPDB1.DAT", Text(testdata::CheckingFile(bills))},
      {"bank.csv", BankStatement()},
  };
}

// ---- scenarios -------------------------------------------------------------------

struct Scenario {
  const char* name;
  // Key scripts typed from the menu, each ending back at it; the files may
  // be left as any step leaves them (an insert, then the new name typed).
  std::vector<std::string> steps;
  bool import = false;  // the utilities program's import, no keys
  // A file written after the rest of the change, on its own, that may still
  // be old when the rest is new (what it holds is known again otherwise, or
  // only spares the user typing it again).
  const char* writtenLast = nullptr;
  // The data files, when not AccountFiles().
  Files (*files)() = nullptr;
  // A backup of an earlier day in BACKUP/, made afresh before every run
  // (snapshots leave the folder out).
  bool withBackup = false;
  // For a companion's command: the keys that hand it over and reach its
  // first screen. The files as the hand-over leaves them (CONFIG.PW7 saved
  // for it) are a state of their own between old and new.
  const char* handOver = nullptr;
};

const std::string kQuit = "q{Enter}";
// After an Esc back to the menu: the menu's help line is on show.
const std::string kBackAtMenu = "{Esc}{Wait:Hit first capital letter}";

// Account 1 with a second account whose checking file ends in a half
// record: the fault the check and repair finds.
Files FilesWithAHalfRecord() {
  Files files = AccountFiles();
  const std::vector<Rec> records = {{'D', 1, 5, 3, 'N', 'N', 0, 0, 40.0, "Refund", '*', 1, ""}};
  files["7CHECK2.DAT"] = Text(testdata::CheckingFile(records)) + "loose";
  files["7INITC2.DAT"] = StateFile(records);
  return files;
}

// Account 1 with sub-account 2 active in CONFIG.PW7: a delete of
// sub-account 1 makes it number 1 there too.
Files FilesWithSubAccountTwoActive() {
  Files files = AccountFiles();
  files["CONFIG.PW7"] =
      "\"\",\"\",\"1:\",1,2\r\n15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
      "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n\"\",\"\",1,36,66,55,\"\"\r\n";
  return files;
}

// Keys of the utilities program's transfer form from the menu: from
// account 1, sub-account 1 (as proposed) to sub-account 2.
const std::string kTransferToSubAccountTwo = "ut{Wait:TRANSFER DATA}{Enter}{Enter}{Enter}2{Enter}";
// A companion's last box, then Pennwise's menu again.
const std::string kBackFromCompanion = "{Wait:RETURN TO PENNWISE}x{Wait:Hit first capital letter}";

const Scenario kScenarios[] = {
    {"SortChecking", {"oc{Enter}x"}},
    {"PackUnpaidBills", {"ou{Enter}x"}},
    {"DeleteGroup", {"ge3{Enter}Y{End}{Enter}"}},
    {"RenumberGroup", {"gr2{Enter}1{End}"}},
    {"InsertSubAccount", {"nsi2{Enter}" + kBackAtMenu, "nse2{Enter}{Enter}Travel{End}"}},
    {"DeleteSubAccount", {"nse1{Enter}Y{End}{Enter}"}},
    {"RenumberSubAccount", {"nsr2{Enter}1{End}"}},
    // CONFIG.PW7, outside the data files' rewrite, follows the new numbering.
    {.name = "DeleteSubAccountBelowTheActive",
     .steps = {"nse1{Enter}Y{End}{Enter}"},
     .files = FilesWithSubAccountTwoActive},
    {"MoveEntryToTheEnd",
     {"eC13{End}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}Receipt{End}" + kBackAtMenu}},
    {"SaveConfiguration", {"nm2{End}"}},
    // The import memory (bank ids, the columns, the entries' fingerprints)
    // changes with the entries: a stop in between leaves its new text as a
    // note that the next start puts in place or drops. The CSV file's
    // reading is remembered after the import, on its own.
    {.name = "Import", .steps = {""}, .import = true, .writtenLast = "CSVREAD.PW7"},
    // The companions, handed over from the menu and back: money moved and
    // a period copied between two sub-accounts (records and balances of
    // both sides in one change; the date is three fields, the move and the
    // copy are confirmed), the check and repair, a restore of a
    // backup, the other defaults of CONFIG.PW7.
    {.name = "Transfer",
     .steps = {kTransferToSubAccountTwo + "M{Enter}{Enter}{Enter}{Enter}25{End}{Wait:(Y/N)}y" +
               kBackFromCompanion},
     .handOver = "ut{Wait:TRANSFER DATA}"},
    {.name = "CopyAPeriod",
     .steps = {kTransferToSubAccountTwo + "C{End}{Wait:(Y/N)}y" + kBackFromCompanion},
     .handOver = "ut{Wait:TRANSFER DATA}"},
    {.name = "Repair",
     .steps =
         {"sr{Wait:Restore a backup}C{Enter}Y{Wait:Repaired}x{Esc}{Wait:Hit first capital letter}"},
     .files = FilesWithAHalfRecord,
     .handOver = "sr{Wait:Restore a backup}"},
    {.name = "Restore",
     .steps = {"sr{Wait:Restore a backup}B{Wait:2020-06-01}{Enter}{Wait:Restore "
               "now}Y{Wait:Restored}x{Esc}{Esc}"
               "{Wait:Hit first capital letter}"},
     .withBackup = true,
     .handOver = "sr{Wait:Restore a backup}"},
    {.name = "OtherDefaults",
     .steps = {"so{Wait:OTHER DEFAULTS}{Enter}{Enter}{Enter}{Enter}{Enter}dd/mm/yy{Enter}#{End}"
               "{Wait:Hit first capital letter}"},
     .handOver = "so{Wait:OTHER DEFAULTS}"},
};

// How many kills each scenario gets: the ones at exact file operations and
// the ones after a random delay.
struct KillCounts {
  int atOperations = 6;
  int atRandomMoments = 2;
};

KillCounts KillsPerScenario() {
  KillCounts counts;
  if (const char* total = std::getenv("PENNWISE_CRASH_KILLS")) {
    int kills = std::max(std::atoi(total), 2);
    counts.atOperations = kills * 3 / 4;
    counts.atRandomMoments = kills - counts.atOperations;
  }
  return counts;
}

// The text the program last sent to the terminal, escape sequences taken
// out: what a hung program waits at.
std::string LastText(const std::string& output) {
  std::string text;
  for (size_t i = output.size() > 3000 ? output.size() - 3000 : 0; i < output.size(); ++i) {
    if (output[i] == '\x1b') {
      size_t end = output.find_first_of("ABCDEFGHJKSTfhlmnpqrsu", i + 1);
      i = end == std::string::npos ? output.size() : end;
      if (text.empty() || text.back() != ' ') text += ' ';
      continue;
    }
    if (output[i] != ' ' || (!text.empty() && text.back() != ' ')) text += output[i];
  }
  return text.size() > 600 ? text.substr(text.size() - 600) : text;
}

std::string Describe(const RunOutcome& run) {
  if (run.hung) return "hung; the screen last showed: " + LastText(run.output);
  if (run.killed) return "killed";
  if (run.otherSignal != 0) return "signal " + std::to_string(run.otherSignal);
  return "exit " + std::to_string(run.exitStatus);
}

class CrashTest : public ::testing::TestWithParam<Scenario> {
 protected:
  std::string dir_ = testing_support::TempDirectory();

  // The directory as `files` and, for a scenario that restores, its backup:
  // the sample account alone, as it was on an earlier day.
  void Reset(const Files& files) const {
    WriteFiles(dir_, files);
    if (!GetParam().withBackup) return;
    const std::string backup = dir_ + store::kBackupFolder + "/2020-06-01/";
    std::filesystem::create_directories(backup);
    const std::vector<Rec> records = testdata::SampleAccount();
    testing_support::WriteFileBytes(backup + "7CHECK1.DAT", Text(testdata::CheckingFile(records)));
    testing_support::WriteFileBytes(backup + "7INITC1.DAT", StateFile(records));
    testing_support::WriteFileBytes(backup + "7GROUP1.DAT", Text(testdata::NameFile({"Food", "Rent", "Salary"})));
  }

  // The scenario's change up to step `steps` (all of them when -1), then
  // Quit (or, with `idle`, a kill once the keys are typed); killed as asked.
  RunOutcome RunChange(int steps = -1, int crashAt = -1,
                       std::chrono::microseconds killAfter = std::chrono::microseconds(-1), bool idle = false) {
    const Scenario& s = GetParam();
    TerminalRun run;
    run.directory = dir_;
    run.crashAtOperation = crashAt;
    run.killAfter = killAfter;
    run.killWhenIdle = idle;
    if (s.import) {
      run.program = testing_support::BuiltProgram("UTILPW7.OVL");
      // The columns given are remembered: the memory file changes with the
      // checking and state files.
      run.args = {"import", "--format", "csv", "--account", "1", "--columns", "date,check,payee,amount", "bank.csv"};
      return RunOnTerminal(run);
    }
    run.program = testing_support::BuiltProgram("pennwise");
    run.args = {"Q"};
    const size_t count = steps < 0 ? s.steps.size() : static_cast<size_t>(steps);
    for (size_t i = 0; i < count; ++i) run.keys += s.steps[i];
    if (!idle) run.keys += kQuit;
    return RunOnTerminal(run);
  }

  // The next start: to the menu and out again. The x answers the message
  // of a start that repaired balances; at the menu it does nothing. With a
  // companion's MenuCode still pending (a kill during the hand-over) the
  // start goes on to the companion, which Esc leaves unchanged.
  RunOutcome Restart() {
    TerminalRun run;
    run.program = testing_support::BuiltProgram("pennwise");
    run.args = {"Q"};
    run.directory = dir_;
    run.keys = "x" + kQuit;
    if (!PendingMenuCode(testing_support::ReadFileBytes(dir_ + "CONFIG.PW7")).empty())
      run.keys = "x{Esc}{Wait:Hit first capital letter}" + kQuit;
    return RunOnTerminal(run);
  }

  // The files as the fixture, each step (before and after the quit that
  // follows it) and a restart after each leave them.
  void MakeReferences() {
    Reset(GetParam().files != nullptr ? GetParam().files() : AccountFiles());
    RunOutcome first = Restart();  // CONFIG.PW7 as the program writes it
    ASSERT_TRUE(first.exited && first.exitStatus == 0) << Describe(first);
    states_.push_back(Snapshot(dir_));
    const Scenario& s = GetParam();
    if (s.handOver != nullptr) {
      TerminalRun run;
      run.program = testing_support::BuiltProgram("pennwise");
      run.args = {"Q"};
      run.directory = dir_;
      run.keys = s.handOver;
      run.killWhenIdle = true;
      RunOutcome handedOver = RunOnTerminal(run);
      ASSERT_TRUE(handedOver.killed) << "hand-over: " << Describe(handedOver);
      AddState(Snapshot(dir_));
    }
    for (size_t i = 1; i <= s.steps.size(); ++i) {
      if (!s.import) {
        Reset(states_[0]);
        RunOutcome beforeQuit = RunChange(static_cast<int>(i), -1, std::chrono::microseconds(-1), true);
        ASSERT_TRUE(beforeQuit.killed) << "step " << i << ": " << Describe(beforeQuit);
        AddState(Snapshot(dir_));
      }
      Reset(states_[0]);
      RunOutcome full = RunChange(static_cast<int>(i));
      ASSERT_TRUE(full.exited && full.exitStatus == 0) << "step " << i << ": " << Describe(full);
      AddState(Snapshot(dir_));
      ASSERT_NE(states_.back(), states_[0]) << "step " << i << " changed nothing";
      if (i == s.steps.size()) changeTime_ = full.took;
    }
    if (s.writtenLast != nullptr) {
      Files lagging = states_.back();
      auto old = states_[0].find(s.writtenLast);
      if (old == states_[0].end())
        lagging.erase(s.writtenLast);
      else
        lagging[s.writtenLast] = old->second;
      states_.insert(states_.end() - 1, lagging);  // the whole change stays last
    }
    for (const Files& state : states_) {
      Reset(state);
      RunOutcome again = Restart();
      ASSERT_TRUE(again.exited && again.exitStatus == 0) << Describe(again);
      restarted_.push_back(Snapshot(dir_));
    }
  }

  // File operations of a run to the end: the least n at which the crash
  // hook is not reached.
  int OperationsOfTheChange() {
    auto reached = [&](int n) {
      Reset(states_[0]);
      RunOutcome run = RunChange(-1, n);
      EXPECT_TRUE(run.killed || (run.exited && run.exitStatus == 0)) << n << ": " << Describe(run);
      return run.killed;
    };
    int low = 0, high = 64;
    while (reached(high)) {
      low = high;
      high *= 2;
      if (high > 1 << 20) return -1;
    }
    while (high - low > 1) {
      int middle = (low + high) / 2;
      (reached(middle) ? low : high) = middle;
    }
    return high;
  }

  // Each file as the kill left it: a whole old or new content, or a work
  // file of a change under way (R1, R2). A change written record by record leaves
  // its marker, and the next start puts the balances right from the
  // records: the state files are then checked after it. Returns the number
  // of work files.
  int CheckFilesAfterKill(const std::string& what) {
    int workFiles = 0;
    const Files now = Snapshot(dir_);
    const bool balancesRepaired = now.count("7CHANGE.MRK") > 0;
    for (const auto& [name, bytes] : now) {
      if (IsWorkFile(name)) {
        ++workFiles;
        continue;
      }
      if (balancesRepaired && IsStateFile(name)) continue;
      bool known = false;
      for (const Files& state : states_) {
        auto it = state.find(name);
        known = known || (it != state.end() && it->second == bytes);
      }
      EXPECT_TRUE(known) << what << ": " << name << " (" << bytes.size()
                         << " bytes) is neither its old nor its new content";
    }
    for (const auto& entry : states_[0]) {
      const std::string& name = entry.first;
      const bool everywhere =
          std::all_of(states_.begin(), states_.end(), [&](const Files& s) { return s.count(name) > 0; });
      if (everywhere) {
        EXPECT_TRUE(testing_support::FileExists(dir_ + name)) << what << ": " << name << " is gone";
      }
    }
    return workFiles;
  }

  // The next start gets to the menu and quits; it leaves the files as a
  // restart after one of the steps leaves them, with no work file (R3..R6,
  // C3).
  void CheckRestart(const std::string& what) {
    RunOutcome again = Restart();
    ASSERT_TRUE(again.exited && again.exitStatus == 0) << what << ": the next start " << Describe(again);
    Files now = Snapshot(dir_);
    EXPECT_EQ(Names(WithoutWorkFiles(now)), Names(now)) << what << ": work files left";
    auto match = std::find(restarted_.begin(), restarted_.end(), now);
    if (match == restarted_.end()) {
      auto differing = [&](const Files& reference) {
        std::string names;
        for (const auto& [name, bytes] : now)
          if (reference.count(name) == 0 || reference.at(name) != bytes) names += name + " ";
        for (const auto& entry : reference)
          if (now.count(entry.first) == 0) names += entry.first + "(gone) ";
        return names;
      };
      ADD_FAILURE() << what << ": after the next start the files are neither all old nor all new; "
                    << "differing from the old: " << differing(restarted_.front())
                    << "; from the new: " << differing(restarted_.back());
      return;
    }
    if (now == restarted_.front()) ++oldOutcomes_;
    else if (now == restarted_.back()) ++newOutcomes_;
    else ++betweenOutcomes_;
  }

  void AddState(const Files& files) {
    if (std::find(states_.begin(), states_.end(), files) == states_.end()) states_.push_back(files);
  }

  std::vector<Files> states_;     // old, then after each step
  std::vector<Files> restarted_;  // the same after a start and quit
  int oldOutcomes_ = 0, newOutcomes_ = 0, betweenOutcomes_ = 0;  // after the next start
  Clock::duration changeTime_{};
};

TEST_P(CrashTest, KilledAtAnyPointLeavesEveryFileWhole) {
  ASSERT_NO_FATAL_FAILURE(MakeReferences());
  const int operations = OperationsOfTheChange();
  ASSERT_GT(operations, 0);
  const KillCounts kills = KillsPerScenario();
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  // Kills at file operations spread over the whole run: one in each of
  // equal stretches (every operation once when there are more kills).
  int killed = 0, workFilesSeen = 0;
  const int exact = kills.atOperations;
  for (int k = 0; k < exact && k < operations; ++k) {
    int n = k;
    if (k == exact - 1) {
      n = operations - 1;  // the last: the change is through, the quit is not
    } else if (exact < operations && k > 0) {
      const int from = k * operations / exact, to = (k + 1) * operations / exact;
      n = std::uniform_int_distribution<int>(from, std::max(from, to - 1))(random);
    }
    const std::string what = "killed at file operation " + std::to_string(n) + " of " + std::to_string(operations);
    Reset(states_[0]);
    RunOutcome run = RunChange(-1, n);
    ASSERT_TRUE(run.killed) << what << ": " << Describe(run);
    ++killed;
    workFilesSeen += CheckFilesAfterKill(what) > 0;
    CheckRestart(what);
    if (HasFailure()) return;
  }
  // Kills after a random delay fall anywhere, inside a system call too.
  const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(changeTime_) * 11 / 10;
  for (int k = 0; k < kills.atRandomMoments; ++k) {
    const std::chrono::microseconds delay(
        std::uniform_int_distribution<long>(0, static_cast<long>(longest.count()))(random));
    const std::string what = "killed after " + std::to_string(delay.count()) + " us";
    Reset(states_[0]);
    RunOutcome run = RunChange(-1, -1, delay);
    ASSERT_TRUE(run.killed || (run.exited && run.exitStatus == 0)) << what << ": " << Describe(run);
    killed += run.killed;
    workFilesSeen += CheckFilesAfterKill(what) > 0;
    CheckRestart(what);
    if (HasFailure()) return;
  }
  std::printf("crash test %s: %d file operations, %d kills, %d left work files; after the next start"
              " %d old, %d between steps, %d new\n",
              GetParam().name, operations, killed, workFilesSeen, oldOutcomes_, betweenOutcomes_,
              newOutcomes_);
  // The kills fell before and after the change took hold.
  EXPECT_GT(oldOutcomes_, 0);
  EXPECT_GT(newOutcomes_, 0);
}

// The import killed at each of its file operations in turn: after the
// next start the entries and what is remembered of them are both old or
// both new.
class ImportCrashTest : public CrashTest {};

TEST_P(ImportCrashTest, AnImportKilledAtEachFileOperationKeepsItsMemoryWithItsEntries) {
  ASSERT_NO_FATAL_FAILURE(MakeReferences());
  const int operations = OperationsOfTheChange();
  ASSERT_GT(operations, 0);
  for (int n = 0; n < operations; ++n) {
    const std::string what =
        "killed at file operation " + std::to_string(n) + " of " + std::to_string(operations);
    Reset(states_[0]);
    RunOutcome run = RunChange(-1, n);
    ASSERT_TRUE(run.killed) << what << ": " << Describe(run);
    CheckFilesAfterKill(what);
    CheckRestart(what);
    if (HasFailure()) return;
  }
  EXPECT_GT(oldOutcomes_, 0);
  EXPECT_GT(newOutcomes_, 0);
}

std::string ScenarioName(const ::testing::TestParamInfo<Scenario>& param) {
  return param.param.name;
}

std::vector<Scenario> ImportScenarios() {
  std::vector<Scenario> imports;
  for (const Scenario& s : kScenarios)
    if (s.import) imports.push_back(s);
  return imports;
}

INSTANTIATE_TEST_SUITE_P(Commands, CrashTest, ::testing::ValuesIn(kScenarios), ScenarioName);
INSTANTIATE_TEST_SUITE_P(Commands, ImportCrashTest, ::testing::ValuesIn(ImportScenarios()),
                         ScenarioName);

}  // namespace

// ---- two writers -----------------------------------------------------------------

namespace {

// Two real programs on one data directory: while one has it open for
// writing, the other is refused (the command line with exit status 1, a
// second Pennwise with the question), and nothing either writes is lost.
class TwoWritersTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFiles(dir_, AccountFiles()); }

  RunOutcome Import() const {
    TerminalRun run;
    run.program = testing_support::BuiltProgram("UTILPW7.OVL");
    run.directory = dir_;
    run.args = {
        "import",  "--format", "csv", "--account", "1", "--columns", "date,check,payee,amount",
        "bank.csv"};
    return RunOnTerminal(run);
  }
  // The import refused while `holder` holds the data.
  void ExpectImportRefused(const std::string& holder) const {
    const RunOutcome refused = Import();
    EXPECT_TRUE(refused.exited && refused.exitStatus == 1) << Describe(refused);
    EXPECT_NE(refused.output.find("is in use: " + holder + " (process "), std::string::npos)
        << refused.output;
  }
  RunOutcome Pennwise(const std::string& keys,
                      std::vector<std::function<void()>> calls = {}) const {
    TerminalRun run;
    run.program = testing_support::BuiltProgram("pennwise");
    run.directory = dir_;
    run.args = {"Q"};
    run.keys = keys;
    run.calls = std::move(calls);
    return RunOnTerminal(run);
  }
  size_t Records() const {
    return testing_support::ReadFileBytes(dir_ + "7CHECK1.DAT").size() / 64;
  }

  std::string dir_ = testing_support::TempDirectory();
};

// The entry form is open when the import comes: it is refused, the check
// is saved, and the import afterwards goes after it.
TEST_F(TwoWritersTest, AnImportWhileTheEntryFormIsOpenWaitsForItsTurn) {
  const size_t before = Records();
  const RunOutcome pennwise = Pennwise(
      "a{Wait:CHECKING DATA "
      "ENTRY}{Call}C{Enter}{Enter}{Enter}{Enter}{Enter}Grocer{Enter}25{Enter}{Enter}1"
      "{End}{Wait:5002}" +
          kBackAtMenu + kQuit,  // the next check's number: saved
      {[&] { ExpectImportRefused("Pennwise"); }});
  ASSERT_TRUE(pennwise.exited && pennwise.exitStatus == 0) << Describe(pennwise);
  ASSERT_EQ(Records(), before + 1);  // the check

  const RunOutcome import = Import();
  ASSERT_TRUE(import.exited && import.exitStatus == 0) << Describe(import);
  const std::string file = testing_support::ReadFileBytes(dir_ + "7CHECK1.DAT");
  EXPECT_EQ(file.substr(before * 64 + 19, 6), "Grocer");  // still there, imported entries after it
  EXPECT_GT(Records(), before + 1 + 50);
}

// A second Pennwise is told who has the data: Q quits, R opens it
// read-only, where the entry form is refused.
TEST_F(TwoWritersTest, ASecondPennwiseOffersReadOnlyOrQuit) {
  // The data as it is (CONFIG.PW7 is the programs' settings, not data).
  auto data = [&] {
    Files files = Snapshot(dir_);
    files.erase("CONFIG.PW7");
    return files;
  };
  const Files before = data();
  const RunOutcome first = Pennwise(
      "{Call}{Call}" + kQuit,
      {[&] {
         const RunOutcome quit = Pennwise("{Wait:is in use}q");
         EXPECT_TRUE(quit.exited && quit.exitStatus == 0) << Describe(quit);
         EXPECT_NE(quit.output.find("Pennwise (process "), std::string::npos);
       },
       [&] {
         const RunOutcome looking =
             Pennwise("{Wait:is in use}r{Wait:Hit first capital letter}a{Wait:READ-ONLY}x" + kQuit);
         EXPECT_TRUE(looking.exited && looking.exitStatus == 0) << Describe(looking);
         EXPECT_NE(looking.output.find("The data is open read-only"), std::string::npos);
         EXPECT_TRUE(data() == before);
       }});
  ASSERT_TRUE(first.exited && first.exitStatus == 0) << Describe(first);
}

// Pennwise hands the lock to the utilities program it is replaced by, and
// takes it back: no moment in between lets another program in.
TEST_F(TwoWritersTest, TheLockGoesWithTheHandOverToACompanionAndBack) {
  const RunOutcome pennwise = Pennwise(
      "ut{Wait:TRANSFER DATA}{Call}{Esc}{Wait:Hit first capital letter}{Call}" + kQuit,
      {[&] { ExpectImportRefused("UTILPW7.OVL"); }, [&] { ExpectImportRefused("Pennwise"); }});
  ASSERT_TRUE(pennwise.exited && pennwise.exitStatus == 0) << Describe(pennwise);
  const RunOutcome import = Import();
  EXPECT_TRUE(import.exited && import.exitStatus == 0) << Describe(import);
}

}  // namespace

namespace {

// Every one of the programs arms the crash hook from the environment: the
// setup and utilities programs started by Pennwise (here with the MenuCode
// Pennwise leaves them) as much as Pennwise and the command line.
TEST(CrashHook, EveryProgramDiesAtTheFileOperationItIsGiven) {
  const std::string dir = testing_support::TempDirectory();
  WriteFiles(dir, AccountFiles());
  const std::string config =
      "\"\",\"\",\"1:\",1,1\r\n15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
      "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n\"\",\"\",1,36,66,55,\"";
  const struct {
    const char* program;
    std::vector<std::string> args;
    const char* menuCode;
  } runs[] = {
      {"pennwise", {"Q"}, ""},
      {"UTILPW7.OVL", {}, "UT"},
      {"UTILPW7.OVL", {"export", "--format", "csv", "--account", "1"}, ""},
      {"SETUPPW7.OVL", {}, "SO"},
      {"SETUPPW7.OVL", {}, "SR"},
  };
  for (const auto& r : runs) {
    testing_support::WriteFileBytes(dir + "CONFIG.PW7", config + r.menuCode + "\"\r\n");
    TerminalRun run;
    run.program = testing_support::BuiltProgram(r.program);
    run.args = r.args;
    run.directory = dir;
    run.crashAtOperation = 3;
    const RunOutcome outcome = RunOnTerminal(run);
    EXPECT_TRUE(outcome.killed) << r.program << " " << r.menuCode << ": " << Describe(outcome);
  }
}

}  // namespace
