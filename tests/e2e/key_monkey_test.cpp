// Random keys over the whole program: sessions of random keys from every key
// the program knows, through the menu into every command, starting from a
// small hand-made data set. After each session, and a start after it as the
// next run of the program would make: every transaction and state file is
// whole 64-byte records and every name file whole 20-byte records; each
// sub-account's stored balance is the sum of its records; CONFIG.PW7 still
// has its 14 lines. Each session runs in a child process, watched for
// crashes and for a minute without progress.
//
// The seed is fixed, so a failure replays. PENNWISE_MONKEY_KEYS and
// PENNWISE_MONKEY_SEED change the number of keys and the seed
// (tools/monkey-long).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frame/startup.h"
#include "platform/console.h"
#include "store/textitems.h"
#include "tests/support/data_dir.h"
#include "tests/support/file_invariants.h"
#include "tests/support/headless.h"
#include "tests/support/record_files.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using recordfiles::DoubleAt;

constexpr size_t kKeysPerSession = 400;

// The command each session's first run starts in (a MenuCode left pending in
// CONFIG.PW7), in turn: random keys from the menu alone seldom get far into
// a command that writes.
const std::vector<std::string> kFirstCommands = {
    "", "CA", "CA", "CP", "CA", "CR", "CA", "OC", "CA", "OU", "CA", "IO", "CA", "IA",
    "CA", "IE", "CA", "IR", "CA", "GA", "CA", "GE", "CA", "GI", "CA", "GR", "CA", "MA",
    "CA", "ME", "CA", "MI", "CA", "MR", "CA", "AA", "CA", "AE", "CA", "SN", "CA", "CW", "N"};

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// Keys drawn by weight: menu and item letters most, then what fills and
// leaves forms, then every other key the program reads.
std::string RandomKey(std::mt19937& random) {
  static const std::vector<std::string> kSpecial = {
      "{F1}", "{F2}", "{F3}", "{F4}", "{F5}", "{F6}", "{F7}", "{F8}", "{F9}", "{F10}",
      "{ShiftF7}", "{Up}", "{Down}", "{Left}", "{Right}", "{PgUp}", "{PgDn}", "{Home}",
      "{End}", "{Ins}", "{Del}", "{Bksp}", "{Tab}", "{CtrlLeft}", "{CtrlRight}"};
  static const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  static const std::string kDigits = "0123456789.-/ ";
  auto roll = random() % 100;
  if (roll < 40) return std::string(1, kLetters[random() % kLetters.size()]);
  if (roll < 58) return std::string(1, kDigits[random() % kDigits.size()]);
  if (roll < 70) return "{Enter}";
  if (roll < 78) return "{Esc}";
  return kSpecial[random() % kSpecial.size()];
}

// A whole entry typed into the checking entry form (kind, check number,
// date, payee, amount, tax flag, group, then End), with a random kind and
// amount, so the random keys after it start from entries that were saved.
std::string EntryKeys(std::mt19937& random) {
  const char kinds[] = {'C', 'D', 'W', 'C'};
  std::string amount = std::to_string(random() % 5000) + "." + std::to_string(10 + random() % 90);
  return std::string(1, kinds[random() % 4]) + "{Enter}{Enter}{Enter}{Enter}{Enter}Shop{Enter}" + amount +
         "{Enter}{Enter}2{Enter}{End}";
}

// A small data set built byte by byte: an account with groups, two
// sub-accounts and entries whose sums are the stored balances, unpaid
// bills, and a configuration whose system path holds the help file and no
// companion program (so no key hands the process over to another program).
void WriteDataSet(const std::string& dir, const std::string& systemDir, const std::string& firstCommand) {
  using recordfiles::Entry;
  WriteFileBytes(dir + "7CHECK1.DAT",
                 recordfiles::EntryFile({Entry{'D', 1, 500.0, '*', 1, "Pay"},
                                         Entry{'C', 2, 120.25, '*', 1, "Grocer"},
                                         Entry{'W', 1, 40.0, '*', 2, "Cash"},
                                         Entry{'D', 1, 75.5, '*', 2, "Gift"}}));
  WriteFileBytes(dir + "7INITC1.DAT",
                 recordfiles::StateRecord(379.75) + recordfiles::StateRecord(35.5));
  WriteFileBytes(dir + "7UNPDB1.DAT", recordfiles::EntryFile({Entry{'C', 2, 60.0, '*', 1, "Phone"}}));
  WriteFileBytes(dir + "7GROUP1.DAT", recordfiles::NameFile({"Income", "Food", "Phone"}, "Pat Owner"));
  WriteFileBytes(dir + "7SUBNM1.DAT", recordfiles::NameFile({"Main", "Savings"}));
  WriteFileBytes(dir + "7INVCAT.DAT", recordfiles::NameFile({"Broker"}));
  WriteFileBytes(dir + "ACCOUNT.PW7", "\"Household\"\r\n\"Business\"\r\n");
  std::string config = "\"\",\"" + systemDir + "\",\"1:\",1,1\r\n";
  for (int colour : {7, 112, 15, 1, 14, 4, 7, 0, 15, 112, 2}) config += std::to_string(colour) + "\r\n";
  config += "\"C\",\"MM/DD/YY\",0,\"$\",\"Y\",\"Y\",1\r\n\"\",\"" + systemDir + "\",1,36,66,60,\"" + firstCommand + "\"\r\n";
  WriteFileBytes(dir + "CONFIG.PW7", config);
}

// Runs the keys of one session in a child process: a key that hands the
// process over to a companion program replaces only the child (whose input
// is no terminal, so the companion ends at once), and a crash or a hang is
// seen from outside. The child's output goes to `log`.
enum class SessionEnd { Finished, HandedOver, Crashed, Hung };

SessionEnd RunSessionInChild(const std::vector<std::string>& scripts, const std::string& log) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int none = open("/dev/null", O_RDONLY);
    dup2(none, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    for (const std::string& script : scripts) {
      StartWithKeys(script);
      RunUntilKeysEnd([] { frame::RunSession("Q"); });
    }
    std::fflush(nullptr);
    _exit(0);
  }
  // A session that stops taking keys would otherwise hang the suite.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return SessionEnd::Hung;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return SessionEnd::Finished;
  if (WIFEXITED(status) && ReadFileBytes(log).find("Pennwise needs a terminal to run in.") != std::string::npos)
    return SessionEnd::HandedOver;
  return SessionEnd::Crashed;
}

TEST(KeyMonkey, RandomKeysKeepEveryFileWholeAndEveryBalanceTrue) {
  const long keys = EnvNumber("PENNWISE_MONKEY_KEYS", 100000);
  const unsigned seed = static_cast<unsigned>(EnvNumber("PENNWISE_MONKEY_SEED", 18));
  const long sessions = (keys + static_cast<long>(kKeysPerSession) - 1) / static_cast<long>(kKeysPerSession);
  setenv("SHELL", "/bin/true", 1);  // a shell asked for returns at once

  long keysRun = 0;
  long sessionsThatWrote = 0;
  long handedOver = 0;
  for (long session = 0; session < sessions; ++session) {
    std::mt19937 random(seed * 1000003u + static_cast<unsigned>(session));
    std::string dir = TempDirectory();
    std::string systemDir = TempDirectory();
    fs::copy_file(PENNWISE_BINARY_DIR "/PENNWISE.HLP", systemDir + "PENNWISE.HLP");
    WriteDataSet(dir, systemDir, kFirstCommands[static_cast<size_t>(session) % kFirstCommands.size()]);
    ScopedDirectory here(dir);
    const std::string checkingBefore = ReadFileBytes(dir + "7CHECK1.DAT");

    // Several runs of the program over the same files: each ends where its
    // keys run out, as if it were stopped there, and the next one starts.
    std::vector<std::string> scripts;
    for (int run = 0; run < 3; ++run) {
      std::string script;
      if (run == 0 && kFirstCommands[static_cast<size_t>(session) % kFirstCommands.size()] == "CA")
        for (auto entries = 1 + random() % 4; entries > 0; --entries) script += EntryKeys(random);
      for (size_t k = 0; k < kKeysPerSession / 3; ++k) script += RandomKey(random);
      keysRun += static_cast<long>(kKeysPerSession / 3);
      scripts.push_back(script);
    }
    scripts.push_back("{Esc}");  // the start after the last run
    const std::string log = systemDir + "session.log";
    SessionEnd end = RunSessionInChild(scripts, log);
    const std::string where = "seed " + std::to_string(seed) + " session " + std::to_string(session);
    ASSERT_NE(end, SessionEnd::Crashed) << where << " crashed:\n" << ReadFileBytes(log);
    ASSERT_NE(end, SessionEnd::Hung) << where << " took no key for a minute:\n" << ReadFileBytes(log);
    handedOver += end == SessionEnd::HandedOver;  // its files are checked all the same

    auto broken = BrokenInvariants(dir);
    ASSERT_TRUE(broken.empty()) << where << ":\n" << broken.front();
    sessionsThatWrote += ReadFileBytes(dir + "7CHECK1.DAT") != checkingBefore;
  }
  std::printf("key monkey: %ld keys in %ld sessions (%ld changed the checking file, %ld ended in a "
              "companion program), seed %u\n", keysRun, sessions, sessionsThatWrote, handedOver, seed);
  // Keys that never reach a command that writes would prove nothing.
  if (sessions >= 50) {
    EXPECT_GT(sessionsThatWrote, sessions / 10);
  }
}

}  // namespace
