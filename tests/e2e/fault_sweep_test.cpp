// Every writing command against a failing disk. Each command runs once
// without a fault, to count its writes and learn what it makes of the
// files; then once for each of its writes in turn failing with disk full,
// permission denied and an I/O error. After each run the
// program starts again, as the user's next run would (which completes or
// undoes an interrupted rewrite and repairs balances of a change cut short),
// and then:
//  - the message the error handler has for the error was shown, unless the
//    files came out as without the fault (a failure that cost nothing, such
//    as a temporary file that could not be removed, may pass unsaid), and no
//    other error box came up;
//  - the command ended or waited for its next key, and nothing crashed;
//  - every record is whole and is the record as it was before or as the
//    command makes it (a state record's balance aside, which must be the sum
//    of its records), and no record there before is gone; a text file is
//    old or new as a whole; the files a rewrite replaces are all old or all
//    new; nothing is left that neither run has (no journal, no temporary
//    file, no change marker);
//  - every file is whole records and every stored balance the sum of its
//    records.
//
// A message box that comes up is answered with a key of its own, so the
// rest of the keys go where the user's typing would go.
//
// `make test` sweeps a representative set of commands; PENNWISE_FAULTS_ALL=1
// (tools/faults-long) sweeps them all.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "checking/blockdelete.h"
#include "frame/dispatch.h"
#include "frame/startup.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/lock.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "tests/support/data_dir.h"
#include "tests/support/file_invariants.h"
#include "tests/support/headless.h"
#include "tests/support/record_files.h"
#include "tests/support/register_files.h"
#include "tests/support/unprivileged.h"
#include "ui/basic.h"
#include "ui/dates.h"
#include "ui/errors.h"
#include "utilities/transfer.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using register_files::Entry;
using register_files::RecordBytes;
using register_files::Seen;
using state::G;

// How a command changes its files: record by record in place (each record
// old or new), or by rewriting whole files at once (all old or all new).
enum class Changes { Records, WholeFiles };

struct WritingCommand {
  const char* name;
  std::string menuCode;  // run as the dispatch loop runs it ...
  std::string keys;
  Changes changes = Changes::Records;
  bool quick = true;                    // part of the sweep in make test
  std::function<void()> run = nullptr;  // ... or this, where no MenuCode leads
  // For a command of two steps (a rewrite, then a record written in place):
  // the keys that take it through its first step. The files as that step
  // leaves them are a third whole state a fault may leave.
  std::string firstStepKeys = "";
};

// From the record-number field of the edit/delete selection form to the
// record display, and on to field `n` of the display.
std::string ToEditField(int n) {
  std::string keys;
  for (int i = 1; i < n; ++i) keys += "{Enter}";
  return keys;
}

const std::string kCheck =
    "C{Enter}{Enter}{Enter}{Enter}{Enter}Shop{Enter}12.50{Enter}{Enter}2{Enter}{End}{Esc}";

const std::vector<WritingCommand>& Commands() {
  static const std::vector<WritingCommand> commands = {
      {"a check", "CA", kCheck},
      {"a split check with a memo", "CA",
       "C{Enter}{Enter}{Enter}{Enter}{Enter}Market{Enter}{Enter}{Enter}1"
       "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}YY{Enter}"
       "Food{Enter}10{Enter}{Enter}1{Enter}{Enter}{Enter}"
       "Soap{Enter}15.50{Enter}y2{Enter}{Enter}N{Enter}"
       "Paid cash!{Enter}{Esc}"},
      // (Without a memo: a memo that cannot be written is left out and the
      // entry goes on to its copies, which then lie a record or two earlier
      // than without the fault; MemoThatCannotBeWrittenIsLeftOutOfEveryCopy
      // checks that case record by record.)
      {"a split deposit to both sub-accounts", "CA",
       "D{Enter}{Enter}{Enter}{Enter}Salary{Enter}{Enter}{Enter}3{Enter}1{Enter}2{Enter}"
       "{Enter}{Enter}{Enter}{Enter}NY{Enter}"
       "Job{Enter}60{Enter}{Enter}3{Enter}{Enter}{Enter}"
       "Bonus{Enter}40{Enter}{Enter}3{Enter}{Enter}N{Enter}{Esc}",
       Changes::Records, false},
      {"an unpaid bill", "CA", "U{Enter}m0201{Enter}Rent{Enter}500{Enter}{Enter}2{End}{Esc}",
       Changes::Records, false},
      {"delete a split check", "CE", "C3{End}Y{End}"},
      {"delete a split line", "CE", "S2{End}Y{End}", Changes::Records, false},
      {"change a check's amount", "CE", "C5{End}" + ToEditField(6) + "30{End}", Changes::Records,
       false},
      {"move a check to sub-account 2", "CE", "C5{End}" + ToEditField(10) + "2{End}",
       Changes::Records, false},
      {"add a memo (moves the entry to the end)", "CE",
       "C3{End}" + ToEditField(8) + "Receipt kept{End}"},
      {"pay a bill", "CP", "{End}C{Enter}{End}{End}"},
      {"pack the unpaid bills", "CP", "{Enter}{Enter}{Enter}pack{End} ", Changes::WholeFiles,
       false},
      {"clear entries when balancing", "CB", "Y{End}Y{End}Y{End}N{End}{Esc}", Changes::Records,
       false},
      {"sort the checking file", "OC", "1{Enter} ", Changes::WholeFiles},
      {"sort the unpaid bills", "OU", "1{Enter} ", Changes::WholeFiles, false},
      {"add a group", "GA", "Gas{Enter}{Esc}"},
      {"rename a group", "GE", "2{Enter}{Enter}Mortgage{End}", Changes::Records, false},
      {"delete a group", "GE", "3{Enter}Y{End}{Enter}", Changes::WholeFiles},
      {"insert a group", "GI", "2{Enter}{Enter}Rent{End}", Changes::WholeFiles, false, nullptr,
       "2{Enter}"},
      {"renumber a group", "GR", "1{Enter}3{End} ", Changes::WholeFiles},
      {"add a sub-account", "MA", "Kids{Enter}{Esc}", Changes::Records, false},
      {"delete a sub-account", "ME", "2{Enter}Y{End}{Enter} ", Changes::WholeFiles, false},
      {"renumber a sub-account (its balance goes along)", "MR", "2{Enter}1{End}",
       Changes::WholeFiles},
      {"add an investment account", "AA", "Fund{Enter}{Esc}", Changes::Records, false},
      {"an investment purchase", "IA",
       "P{Enter}{Enter}{Enter}{Enter}Fund{Enter}25{Enter}10{Enter}1{Enter}N{End}{Esc}"},
      {"warning level", "CW", "75{Enter}", Changes::Records, false},
      {"owner's name", "SN", "John Smith{Enter}"},
      {"rename an account", "NM", "2{Down}{Down}Savings{End}", Changes::Records, false},
      {"choose account 2 (saves the account names and the configuration)", "N", "2{End}",
       Changes::Records, false},
      {"block delete before 1/4/03", "", "{Enter}{Enter}{Enter}Y{Enter}{Enter}",
       Changes::WholeFiles, false, [] { checking::BlockDelete(1); }, ""},
      // The records go in through one rewrite, the balances are posted in
      // place after it: each state record is old or new.
      {"move money between sub-accounts", "", "", Changes::Records, true,
       [] {
         utilities::MoveMoney({1, 1}, {1, 2}, {2003, 1, 5}, "Transfer", 25.0);
       },
       ""},
      {"copy a period to sub-account 2", "", "", Changes::Records, false,
       [] {
         bool complete = false;
         utilities::CopyEntries({1, 1}, {1, 2}, {2003, 1, 1}, {2003, 1, 31}, complete);
       },
       ""},
  };
  return commands;
}

// The data set every run starts from, built byte by byte: account 1 with
// groups, two sub-accounts, a split check, entries out of date order, an
// unpaid bill and an investment account; balances that are the sums of
// their records; a configuration with this data path.
void WriteDataSet(const std::string& dir) {
  Seen shop = Entry('C', 25.5, "Shop", 1, 1, 5);
  shop.checkNo = 12;
  shop.link = 'S';
  Seen food = shop, wine = shop;
  food.kind = wine.kind = 'S';
  food.link = wine.link = 'C';
  food.amount = 10;
  food.remark = recordfiles::Pad("Food", 25);
  food.seqNo = 3;
  wine.amount = 15.5;
  wine.remark = recordfiles::Pad("Wine", 25);
  wine.group = 2;
  wine.seqNo = 4;
  Seen pay = Entry('D', 500, "Pay", 1, 1, 6);
  pay.day = 2;
  Seen grocer = Entry('C', 40, "Grocer", 2, 1, 7);
  grocer.checkNo = 1041;
  grocer.day = 3;
  Seen cash = Entry('W', 40, "Cash", 1, 2, 8);
  Seen gift = Entry('D', 75.5, "Gift", 1, 2, 9);
  gift.day = 1;
  std::string checks(128, '\x11');
  for (const Seen& s : {food, wine, shop, pay, grocer, cash, gift}) checks += RecordBytes(s);
  WriteFileBytes(dir + "7CHECK1.DAT", checks);
  WriteFileBytes(dir + "7INITC1.DAT",
                 recordfiles::StateRecord(434.5, 1041) + recordfiles::StateRecord(35.5));

  Seen phone = Entry('U', 60, "Phone", 3, 1, 3);
  phone.clear = 'M';
  Seen rent = Entry('U', 500, "Rent", 2, 1, 4);
  rent.month = 2;
  rent.day = 1;
  rent.clear = 'M';
  WriteFileBytes(dir + "7UNPDB1.DAT",
                 std::string(128, '\x11') + RecordBytes(rent) + RecordBytes(phone));

  WriteFileBytes(dir + "7GROUP1.DAT",
                 recordfiles::NameFile({"Income", "Food", "Phone"}, "Pat Owner"));
  WriteFileBytes(dir + "7SUBNM1.DAT", recordfiles::NameFile({"Main", "Savings"}));
  WriteFileBytes(dir + "7INVCAT.DAT", recordfiles::NameFile({"Broker"}));
  WriteFileBytes(dir + "ACCOUNT.PW7", "\"Household\"\r\n\"Business\"\r\n");
  std::string config = "\"" + dir + "\",\"\",\"1:\",1,1\r\n";
  for (int colour : {7, 112, 15, 1, 14, 4, 7, 0, 15, 112, 2})
    config += std::to_string(colour) + "\r\n";
  config += "\"C\",\"MM/DD/YY\",0,\"$\",\"Y\",\"Y\",1\r\n\"" + dir + "\",\"\",1,36,66,60,\"\"\r\n";
  WriteFileBytes(dir + "CONFIG.PW7", config);
}

using Files = std::map<std::string, std::string>;  // path below the data directory -> bytes

// The lock file of the data directory is left out: it names the process
// that held the lock last and is no data.
Files Snapshot(const std::string& dir) {
  Files files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().filename() != platform::kLockFileName)
      files[fs::relative(entry.path(), dir).string()] = ReadFileBytes(entry.path());
  return files;
}

size_t RecordSizeOf(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  if (NameIs(name, "7GROUP", ".DAT") || NameIs(name, "7SUBNM", ".DAT") ||
      NameIs(name, "7INVCAT", ".DAT"))
    return 20;
  if (NameIs(name, "7", ".DAT")) return 64;
  return 0;  // a text file
}

bool IsStateFile(const std::string& path) {
  return NameIs(fs::path(path).filename().string(), "7INITC", ".DAT");
}

// What a state record holds besides its balance: the mark, the warning
// level, the last check number and the balancing date. The balance is
// checked against the sum of the records instead; the other bytes carry
// whatever the entry last posted held.
std::string StateFields(const std::string& record) {
  if (record.size() < 44) return record;
  return record.substr(0, 1) + record.substr(2, 2) + record.substr(6, 4) + record.substr(19, 25);
}

// A record's bytes for a failure message: printable ones as they are, the
// others in hex.
std::string Shown(const std::string& record) {
  if (record.empty()) return "(none)";
  std::string text = "[";
  for (unsigned char c : record) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    text += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : std::string(hex);
  }
  return text + "]";
}

std::string RecordAt(const std::string& bytes, size_t at, size_t size) {
  return bytes.size() >= at + size ? bytes.substr(at, size) : std::string();
}

// A memo is two records (kind M) after its main record: a lone one is half
// a memo.
std::string HalfMemo(const std::string& name, const std::string& bytes) {
  size_t run = 0;
  for (size_t at = 0; at + 64 <= bytes.size() + 64; at += 64) {
    if (at + 64 <= bytes.size() && bytes[at] == 'M') {
      ++run;
      continue;
    }
    if (run % 2 != 0) return name + " record " + std::to_string(at / 64) + " is half a memo";
    run = 0;
  }
  return "";
}

// What is wrong with `after` given the files before the command and after
// the run without a fault; "" when nothing.
std::string Judge(const Files& before, const Files& expected, const Files& after, Changes changes) {
  bool someOld = false, someNew = false;  // among the files the command changes
  std::string oldOne, newOne;
  for (const auto& [name, bytes] : after) {
    auto old = before.find(name);
    auto want = expected.find(name);
    if (old == before.end() && want == expected.end())
      return name + " is left, a file neither run has";
    if (RecordSizeOf(name) == 64 && !IsStateFile(name))
      if (std::string half = HalfMemo(name, bytes); !half.empty()) return half;
    const std::string oldBytes = old != before.end() ? old->second : "";
    const std::string newBytes = want != expected.end() ? want->second : "";
    if (oldBytes != newBytes || old == before.end() || want == expected.end()) {
      if (bytes == oldBytes && old != before.end()) someOld = true, oldOne = name;
      if (bytes == newBytes && want != expected.end()) someNew = true, newOne = name;
    }
    if (bytes == oldBytes || bytes == newBytes) continue;
    size_t size = RecordSizeOf(name);
    if (size == 0 || changes == Changes::WholeFiles)
      return name + " is neither its old nor its new content";
    if (bytes.size() % size != 0) return name + " is not whole records";
    if (bytes.size() < std::min(oldBytes.size(), newBytes.size()))
      return name + " has lost records";
    for (size_t at = 0; at < bytes.size(); at += size) {
      std::string record = bytes.substr(at, size), was = RecordAt(oldBytes, at, size),
                  will = RecordAt(newBytes, at, size);
      if (IsStateFile(name))
        record = StateFields(record), was = StateFields(was), will = StateFields(will);
      // A record appended and then withdrawn (marked deleted, as the
      // investment entry does with its automatic record when the trade
      // itself cannot follow) is absent to every reader.
      const bool withdrawn = size == 64 && was.empty() && record[0] == 'Z';
      if (record != was && record != will && !withdrawn)
        return name + " record " + std::to_string(at / size + 1) +
               " is neither old nor new: " + Shown(record) + ", was " + Shown(was) + ", would be " +
               Shown(will);
    }
  }
  for (const auto& [name, bytes] : before)
    if (after.count(name) == 0 && expected.count(name) != 0) return name + " is gone";
  for (const auto& [name, bytes] : expected)
    if (after.count(name) == 0 && before.count(name) == 0)
      someOld = true, oldOne = name + " (not made)";
  if (changes == Changes::WholeFiles && someOld && someNew)
    return newOne + " is new but " + oldOne + " is old: the rewrite was not all or nothing";
  return "";
}

// The error boxes a run showed ("Error 61 / DISK FULL.  START NEW DISK"),
// each answered with a key of its own.
using Boxes = std::vector<std::string>;

// With `everyPause`, any other "PRESS ANY KEY" pause is answered too (the
// next start's window of corrected balances), and noted by its first line.
// `beforeScriptKey` runs before each key the script gives.
void AnswerBoxesInto(Boxes& boxes, bool everyPause = false,
                     std::function<void()> beforeScriptKey = nullptr) {
  platform::SetKeyBeforeScript([&boxes, everyPause, beforeScriptKey]() -> std::string {
    bool pause = ScreenText(25, 1, 25) == "PRESS ANY KEY TO CONTINUE";
    std::string title = ScreenText(7, 28, 58);
    if (pause && (title.find("ERROR MESSAGE") != std::string::npos ||
                  title.find("Warning Message") != std::string::npos)) {
      boxes.push_back(ui::Trim(ScreenText(9, 28, 59)) + " / " + ui::Trim(ScreenText(11, 28, 59)));
      return " ";
    }
    if (pause && everyPause) {
      boxes.push_back("window: " + ui::Trim(ScreenText(6, 1, 80)));
      return " ";
    }
    if (beforeScriptKey) beforeScriptKey();
    return "";
  });
}

// The box the handler shows for `error` on an operation of `kind`; "" for
// one it passes over silently (a read refused for permission).
std::string MappedBox(int error, platform::FaultOn kind) {
  int number = kind == platform::FaultOn::Changes ? ui::WriteFailureNumber(error) : error;
  ui::ErrorMessage message = ui::MessageFor(number);
  if (message.kind == ui::ErrorMessage::Silent) return "";
  return ui::Trim("Error" + ui::Str(number) + " in line 0") + " / " + ui::Trim(message.line1);
}

std::string Joined(const Boxes& boxes) {
  std::string text;
  for (const std::string& box : boxes) text += (text.empty() ? "" : ", ") + box;
  return text.empty() ? "none" : text;
}

// What a run changes about the program's surroundings.
struct Surroundings {
  std::function<void(const std::string& dir)> prepare = nullptr;  // after the data set is written
  size_t removeDataWithKeysLeft = 0;  // the data directory goes when this many keys are left
  bool asNobody = false;              // the command runs as the unprivileged user
  std::string startDirectory = "";    // where the program starts ("": in the data directory)
  bool restart = true;                // the next start runs after the command
};

struct Outcome {
  bool reached = true;  // the fault struck
  std::string operation;
  Boxes boxes;         // shown by the command
  Boxes restartBoxes;  // shown by the next start
  bool dataRemoved = false;       // the data directory was removed during the run
  bool toldOnStatusLine = false;  // "RECORD NOT SAVED", "...: nothing was changed."
  Files files;         // after the next start
  std::vector<std::string> broken;
};

class FaultSweepTest : public ::testing::Test {
 protected:
  std::string dir = TempDirectory();

  void SetUp() override { frame::ResetProgram(); }
  void TearDown() override {
    platform::InjectFileFault(0, 0, 0);
    store::CloseAllFiles();
  }

  void Fresh() {
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    WriteDataSet(dir);
  }

  // Runs the command with its write (or other operation) number `skip`
  // failing with `error` (none for skip -1), then the next start.
  Outcome Run(const WritingCommand& command, platform::FaultOn kind, int error, int skip,
              const Surroundings& around = {}) {
    Fresh();
    if (around.prepare) around.prepare(dir);
    const std::string start = around.startDirectory.empty() ? dir : around.startDirectory;
    ScopedDirectory here(start);
    Outcome outcome;
    StartWithKeys(command.keys);
    AnswerBoxesInto(outcome.boxes, false, [&] {
      const std::string status = ScreenText(25, 1, 80);
      if (status.find("RECORD NOT SAVED") != std::string::npos ||
          status.find("nothing was changed") != std::string::npos)
        outcome.toldOnStatusLine = true;
      if (around.removeDataWithKeysLeft != 0 &&
          platform::KeysLeft() == around.removeDataWithKeysLeft && !outcome.dataRemoved) {
        fs::remove_all(dir);
        outcome.dataRemoved = true;
      }
    });
    G.DataPath = dir;
    G.StartDirectory = start;
    ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
    if (skip >= 0) platform::InjectFileFault(error, skip, 1, kind);
    {
      std::optional<AsUnprivilegedUser> nobody;
      if (around.asNobody) nobody.emplace();
      try {
        RunUntilKeysEnd([&] {
          store::LoadAccountNames(G.ActiveSubAccount);
          store::LoadOwnerAndSubName(G.ActiveAccount, G.ActiveSubAccount);
          if (command.run) {
            command.run();
          } else {
            frame::RunCommand(command.menuCode);
          }
        });
      } catch (const ui::AbandonCommand&) {
        // the dispatch loop takes the program back to the menu
      }
      store::CloseAllFiles();
    }
    outcome.reached = skip < 0 || platform::PendingFileFaults() == 0;
    outcome.operation = outcome.reached && skip >= 0 ? platform::LastFaultedOperation() : "";
    platform::InjectFileFault(0, 0, 0);

    if (around.restart) {
      // The next start of the program, up to its menu.
      StartWithKeys("");
      AnswerBoxesInto(outcome.restartBoxes, true);
      RunUntilKeysEnd([] { frame::RunSession("Q"); });
      store::CloseAllFiles();
    }
    platform::SetKeyBeforeScript(nullptr);
    if (fs::exists(dir)) {
      outcome.files = Snapshot(dir);
      outcome.broken = BrokenInvariants(dir);
    }
    return outcome;
  }

  // Each read and open of the named commands failing in turn with each
  // error: the files judged as in the sweep of the writes (which message
  // comes up after a failed read is not judged here). Returns the runs.
  int SweepReadsOf(const std::vector<std::string>& names) {
    int runs = 0;
    for (const std::string& name : names) {
      const WritingCommand* command = nullptr;
      for (const WritingCommand& c : Commands())
        if (c.name == name) command = &c;
      if (command == nullptr) {
        ADD_FAILURE() << "no command " << name;
        continue;
      }
      const Files clean = Run(*command, platform::FaultOn::Others, 0, -1).files;
      Fresh();
      const Files before = Snapshot(dir);
      for (int error :
           {platform::err::kDiskFull, platform::err::kPermission, platform::err::kDeviceIo}) {
        for (int skip = 0;; ++skip, ++runs) {
          const Outcome outcome = Run(*command, platform::FaultOn::Others, error, skip);
          if (!outcome.reached) break;
          const std::string where = name + ", error " + std::to_string(error) +
                                    " at read or open " + std::to_string(skip + 1) + " (" +
                                    outcome.operation + ")";
          EXPECT_EQ(Judge(before, clean, outcome.files, command->changes), "") << where;
          EXPECT_TRUE(outcome.broken.empty()) << where << ": " << outcome.broken.front();
        }
      }
    }
    return runs;
  }

  // Sweeps every operation of `kind` of `command` with each error; returns
  // the number of faulted runs and adds the operations counted to `operations`.
  int Sweep(const WritingCommand& command, platform::FaultOn kind, int& operations) {
    std::vector<std::string> failures;
    const Outcome clean = Run(command, kind, 0, -1);
    EXPECT_TRUE(clean.boxes.empty())
        << command.name << " shows an error without a fault: " << clean.boxes.front();
    Fresh();
    const Files before = Snapshot(dir);
    EXPECT_NE(clean.files, before) << command.name << " changed nothing without a fault";
    Files firstStep;
    if (!command.firstStepKeys.empty()) {
      WritingCommand first = command;
      first.keys = command.firstStepKeys;
      firstStep = Run(first, kind, 0, -1).files;
      EXPECT_NE(firstStep, before) << command.name << ": its first step changed nothing";
    }
    int runs = 0;
    for (int error :
         {platform::err::kDiskFull, platform::err::kPermission, platform::err::kDeviceIo}) {
      int skip = 0;
      for (;; ++skip) {
        Outcome faulted = Run(command, kind, error, skip);
        if (!faulted.reached) break;
        ++runs;
        const std::string where =
            std::string(command.name) + ", error " + std::to_string(error) + " at " +
            (kind == platform::FaultOn::Changes ? "write " : "other operation ") +
            std::to_string(skip + 1) + " (" + faulted.operation +
            "); boxes: " + Joined(faulted.boxes) +
            "; at the next start: " + Joined(faulted.restartBoxes);
        std::string fault = Judge(before, clean.files, faulted.files, command.changes);
        if (!fault.empty() && !firstStep.empty() &&
            (Judge(before, firstStep, faulted.files, command.changes).empty() ||
             Judge(firstStep, clean.files, faulted.files, command.changes).empty()))
          fault.clear();
        if (fault.empty() && !faulted.broken.empty()) fault = faulted.broken.front();
        const std::string mapped = MappedBox(error, kind);
        for (const std::string& box : faulted.boxes)
          if (fault.empty() && box != mapped) fault = "another error box came up";
        if (fault.empty() && faulted.files != clean.files && !mapped.empty() &&
            faulted.boxes.empty())
          fault = "the files differ from the run without a fault, but no message said so";
        if (!fault.empty()) failures.push_back(where + ":\n    " + fault);
      }
      if (error == platform::err::kDiskFull) operations += skip;
    }
    std::string report;
    for (size_t i = 0; i < failures.size() && i < 6; ++i) report += failures[i] + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << runs << " runs failed:\n"
                                  << report;
    return runs;
  }
};

// A memo that cannot be written is left out (the user is told) and the
// entry goes on: it is posted and copied to the further sub-accounts
// without the memo, each copy whole, each balance right.
TEST_F(FaultSweepTest, MemoThatCannotBeWrittenIsLeftOutOfEveryCopy) {
  const WritingCommand deposit{
      "a split deposit with a memo to both sub-accounts", "CA",
      "D{Enter}{Enter}{Enter}{Enter}Salary{Enter}{Enter}{Enter}3{Enter}1{Enter}2{Enter}"
      "{Enter}{Enter}{Enter}{Enter}YY{Enter}"
      "Job{Enter}60{Enter}{Enter}3{Enter}{Enter}{Enter}"
      "Bonus{Enter}40{Enter}{Enter}3{Enter}{Enter}N{Enter}"
      "Thanks{Enter}{Esc}"};
  // The writes: the change marker, the two split lines, the main record,
  // then the memo.
  const Outcome outcome = Run(deposit, platform::FaultOn::Changes, platform::err::kDiskFull, 4);
  ASSERT_TRUE(outcome.reached);
  EXPECT_EQ(Joined(outcome.boxes), "Error 61 in line 0 / DISK FULL.  START NEW DISK");
  const std::string file = outcome.files.at("7CHECK1.DAT");
  ASSERT_EQ(file.size(), 15u * 64);  // the 9 records before, then 3 for each sub-account
  const char* kinds = "SSDSSD";
  const int subs[] = {1, 1, 1, 2, 2, 2};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const auto record = register_files::Decode(file.substr(static_cast<size_t>(9 + i) * 64, 64));
    EXPECT_EQ(record.kind, kinds[i]);
    EXPECT_EQ(record.sub, subs[i]);
    EXPECT_EQ(record.seqNo, 10 + i);
  }
  EXPECT_DOUBLE_EQ(recordfiles::DoubleAt(outcome.files.at("7INITC1.DAT"), 11), 534.5);
  EXPECT_DOUBLE_EQ(recordfiles::DoubleAt(outcome.files.at("7INITC1.DAT"), 64 + 11), 135.5);
  EXPECT_TRUE(outcome.broken.empty()) << outcome.broken.front();
}

// A read that fails before a command writes (the name count, the state of
// the sub-account) must not be taken for an empty list or a zero balance
// that the command then writes back: each read and open of adding a name
// and of setting the warning level failing in turn.
TEST_F(FaultSweepTest, AFailedReadIsNeverWrittenBackAsEmpty) {
  EXPECT_GT(SweepReadsOf({"add a group", "add a sub-account", "warning level"}), 30);
}

// Nor taken for the end of an entry's split lines or memo when an edit
// moves or deletes the entry: it would change only part of it.
TEST_F(FaultSweepTest, AFailedReadNeverCutsAnEntryShort) {
  EXPECT_GT(SweepReadsOf({"add a memo (moves the entry to the end)", "delete a split check"}), 30);
}

// Nor taken for a missing ACCOUNT.PW7 or CONFIG.PW7, whose standard names
// and built-in settings would then be saved over the user's.
TEST_F(FaultSweepTest, AFailedReadOfTheAccountNamesOrSettingsIsNeverSavedOver) {
  EXPECT_GT(SweepReadsOf({"rename an account",
                          "choose account 2 (saves the account names and the configuration)"}),
            10);
}

bool SweepAll() {
  const char* all = std::getenv("PENNWISE_FAULTS_ALL");
  return all != nullptr && *all != '\0' && *all != '0';
}

TEST_F(FaultSweepTest, EveryWriteOfEveryCommandFailingInTurnLosesNothing) {
  int commands = 0, writes = 0, runs = 0;
  for (const WritingCommand& command : Commands()) {
    if (!command.quick && !SweepAll()) continue;
    SCOPED_TRACE(command.name);
    int counted = 0;
    runs += Sweep(command, platform::FaultOn::Changes, counted);
    EXPECT_GT(counted, 0) << command.name << " wrote nothing";
    writes += counted;
    ++commands;
  }
  std::printf("fault sweep: %d commands, %d writes, %d runs with a failing write\n", commands,
              writes, runs);
}

// ---- the data directory itself -------------------------------------------------

// Every file of `dir` but CONFIG.PW7 (which lives where the program starts).
std::vector<std::string> OtherThanConfig(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename() != "CONFIG.PW7") names.push_back(entry.path().filename().string());
  return names;
}

std::vector<const WritingCommand*> CommandsToRun() {
  std::vector<const WritingCommand*> commands;
  for (const WritingCommand& command : Commands())
    if (command.quick || SweepAll()) commands.push_back(&command);
  return commands;
}

const std::string kReadOnlyNotice = " / Data directory is read-only:";
const std::string kWriteProtected = "Error 54 in line 0 / SYSTEM DISK IS WRITE PROTECTED";

// A data directory the program may read but not change: each writing
// command says so and changes nothing.
TEST_F(FaultSweepTest, AReadOnlyDataDirectoryIsToldAndKeepsEveryFile) {
  Surroundings readOnly;
  readOnly.prepare = [](const std::string& data) { MakeReadOnlyForEveryone(data); };
  readOnly.asNobody = true;
  readOnly.restart = false;
  for (const WritingCommand* command : CommandsToRun()) {
    Fresh();
    const Files before = Snapshot(dir);
    const Outcome outcome = Run(*command, platform::FaultOn::Changes, 0, -1, readOnly);
    EXPECT_EQ(outcome.files, before) << command->name << " changed a file";
    EXPECT_FALSE(outcome.boxes.empty()) << command->name << " said nothing";
    for (const std::string& box : outcome.boxes)
      EXPECT_TRUE(box == kReadOnlyNotice || box == kWriteProtected) << command->name << ": " << box;
  }
}

// The data directory removed while a command runs, before each of its keys
// in turn: the command tells the path is gone (or finishes before it
// needs the directory), nothing crashes, and nothing is written anywhere
// else instead.
TEST_F(FaultSweepTest, ADataDirectoryRemovedWhileACommandRunsIsToldNotCrashed) {
  const std::string start = TempDirectory();
  int runs = 0;
  for (const WritingCommand* command : CommandsToRun()) {
    // A command that reads no key (a transfer) gives no moment between two.
    if (command->keys.empty()) continue;
    int told = 0;
    for (size_t left = platform::ParseKeyScript(command->keys).size(); left >= 1; --left, ++runs) {
      Surroundings gone;
      gone.removeDataWithKeysLeft = left;
      gone.startDirectory = start;
      gone.restart = false;
      const Outcome outcome = Run(*command, platform::FaultOn::Changes, 0, -1, gone);
      const std::string where = std::string(command->name) + ", removed with " +
                                std::to_string(left) +
                                " keys left; boxes: " + Joined(outcome.boxes);
      if (!outcome.dataRemoved) continue;  // the command ended before that key
      EXPECT_FALSE(fs::exists(dir)) << where << ": the data directory came back";
      EXPECT_EQ(OtherThanConfig(start), std::vector<std::string>{})
          << where << ": files where it started";
      // Path not found, or for the saves of whole text files (account
      // names, configuration) and the archive folder, the general file error.
      for (const std::string& box : outcome.boxes)
        EXPECT_TRUE(box == "Error 76 in line 0 / PATH NOT FOUND" || box == kWriteProtected)
            << where;
      // (The investment entry and the delete of a name say so on the status
      // line.)
      told += !outcome.boxes.empty() || outcome.toldOnStatusLine;
      fs::remove_all(start + "CONFIG.PW7");
    }
    EXPECT_GT(told, 0) << command->name << " never told the directory was gone";
  }
  std::printf("fault sweep: data directory removed at %d moments\n", runs);
}

// Each data file replaced by a directory: the command tells so when it
// would have changed that file, nothing crashes, the directory stays as it
// is, the other files stay whole, and nothing is written where the program
// started instead.
TEST_F(FaultSweepTest, AFileReplacedByADirectoryIsToldAndNothingIsWrittenElsewhere) {
  const std::string start = TempDirectory();
  const char* const kDataFiles[] = {"7CHECK1.DAT", "7INITC1.DAT", "7UNPDB1.DAT", "7GROUP1.DAT",
                                    "7SUBNM1.DAT", "7INVCAT.DAT", "ACCOUNT.PW7"};
  Surroundings plain;
  plain.startDirectory = start;
  plain.restart = false;
  for (const WritingCommand* command : CommandsToRun()) {
    const Files clean = Run(*command, platform::FaultOn::Changes, 0, -1, plain).files;
    fs::remove_all(start + "CONFIG.PW7");
    Fresh();
    const Files before = Snapshot(dir);
    for (const char* name : kDataFiles) {
      Surroundings replaced = plain;
      replaced.prepare = [name](const std::string& data) {
        fs::remove(data + name);
        fs::create_directory(data + name);
      };
      const Outcome outcome = Run(*command, platform::FaultOn::Changes, 0, -1, replaced);
      const std::string where = std::string(command->name) + ", " + name +
                                " a directory; boxes: " + Joined(outcome.boxes);
      EXPECT_TRUE(fs::is_directory(dir + name)) << where;
      EXPECT_EQ(OtherThanConfig(start), std::vector<std::string>{})
          << where << ": files where it started";
      // A command that would change the file must say it cannot, unless it
      // took the directory for a file that is not there (a file that is no
      // file reads as missing) and so did all the rest as without it, or
      // found nothing to do.
      if (clean.at(name) != before.at(name) && outcome.boxes.empty()) {
        Files cleanOthers = clean, beforeOthers = before;
        cleanOthers.erase(name);
        beforeOthers.erase(name);
        EXPECT_TRUE(outcome.files == cleanOthers || outcome.files == beforeOthers)
            << where << ": the file it changes is a directory, and nothing said so";
      }
      for (const std::string& broken : outcome.broken)
        if (std::string(name) != "7INITC1.DAT") ADD_FAILURE() << where << ": " << broken;
      fs::remove_all(start + "CONFIG.PW7");
    }
  }
}

}  // namespace
