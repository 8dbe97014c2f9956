#pragma once
// Runs one of the built programs (build/pennwise, build/UTILPW7.OVL) as a
// user would: in a child process on a pseudo-terminal of 80 x 25, with keys
// typed into it. The keys are written in the key-script notation of the
// headless backend ("a{Enter}q{Enter}") and sent as an xterm sends them.
// The run can be cut short by SIGKILL at a moment after its start, or by
// the program itself at its n-th file operation
// (platform::kCrashAtFileOperationVariable).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace testing_support {

// The path of a program built beside the tests ("pennwise", "UTILPW7.OVL").
inline std::string BuiltProgram(const std::string& name) {
  return std::string(PENNWISE_BINARY_DIR) + "/" + name;
}

// The bytes an xterm sends for each key of a key script; an Esc is sent on
// its own (see RunOnTerminal). One more name: {Wait:text} types nothing and
// waits until the program has shown `text` (after an Esc, the screen it
// leads to), so that the keys after it cannot run into the Esc. {Call}
// types nothing and runs the next of the run's `calls` (another program
// started while this one waits, say).
constexpr const char* kWaitMark = "\x01wait:";
constexpr const char* kCallMark =
    "\x01"
    "call";

inline std::vector<std::string> TerminalKeys(const std::string& script) {
  static const struct {
    const char* name;
    const char* bytes;
  } kNamed[] = {
      {"Enter", "\r"},       {"Esc", "\x1b"},       {"Tab", "\t"},         {"Bksp", "\x7f"},
      {"Space", " "},        {"F1", "\x1bOP"},      {"F2", "\x1bOQ"},      {"F3", "\x1bOR"},
      {"F4", "\x1bOS"},      {"F5", "\x1b[15~"},    {"F6", "\x1b[17~"},    {"F7", "\x1b[18~"},
      {"F8", "\x1b[19~"},    {"F9", "\x1b[20~"},    {"F10", "\x1b[21~"},   {"Home", "\x1b[H"},
      {"End", "\x1b[F"},     {"PgUp", "\x1b[5~"},   {"PgDn", "\x1b[6~"},   {"Up", "\x1b[A"},
      {"Down", "\x1b[B"},    {"Left", "\x1b[D"},    {"Right", "\x1b[C"},   {"Ins", "\x1b[2~"},
      {"Del", "\x1b[3~"},
  };
  std::vector<std::string> keys;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{' || i + 1 >= script.size()) {
      keys.emplace_back(1, script[i]);
      continue;
    }
    if (script[i + 1] == '{') {
      keys.emplace_back("{");
      ++i;
      continue;
    }
    size_t close = script.find('}', i);
    std::string name = script.substr(i + 1, close - i - 1);
    if (name.rfind("Wait:", 0) == 0) {
      keys.push_back(kWaitMark + name.substr(5));
      i = close;
      continue;
    }
    if (name == "Call") {
      keys.push_back(kCallMark);
      i = close;
      continue;
    }
    std::string bytes;
    for (const auto& named : kNamed)
      if (name == named.name) bytes = named.bytes;
    if (bytes.empty()) std::abort();  // a key the notation does not know: a fault of the test
    keys.push_back(bytes);
    i = close;
  }
  return keys;
}

struct TerminalRun {
  std::string program;
  std::vector<std::string> args;
  std::string directory;        // the current directory of the program
  std::string keys;             // key script, typed once the program has drawn its screen
  int crashAtOperation = -1;    // the program kills itself at this file operation
  std::chrono::microseconds killAfter{-1};  // SIGKILL this long after the start
  std::chrono::seconds timeout{20};          // a program still running then has hung
  // SIGKILL once the keys are typed and the program has been quiet for a
  // moment: the files as a step leaves them, before the program quits.
  bool killWhenIdle = false;
  std::vector<std::function<void()>> calls;  // run at the {Call}s of the keys, in turn
};

struct RunOutcome {
  bool exited = false;  // ended by itself; status in exitStatus
  int exitStatus = -1;
  bool killed = false;  // ended by SIGKILL (ours or its own)
  bool hung = false;    // still running at the time-out (then killed)
  int otherSignal = 0;  // ended by another signal (a crash)
  std::chrono::steady_clock::duration took{};
  std::string output;   // what it sent to the terminal (the last 64 KB)
};

namespace detail {

inline void ReadAvailable(int master, std::string& output) {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return;
    output.append(buffer, static_cast<size_t>(n));
    if (output.size() > 128 * 1024) output.erase(0, output.size() - 64 * 1024);
  }
}

// Waits up to `time` for output, reading it; true when some came.
inline bool PumpOutput(int master, std::string& output, std::chrono::milliseconds time) {
  struct pollfd p {master, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(time.count())) <= 0) return false;
  size_t before = output.size();
  ReadAvailable(master, output);
  return output.size() != before;
}

}  // namespace detail

// Runs the program to its end (or its kill) and tells how it ended.
inline RunOutcome RunOnTerminal(const TerminalRun& run) {
  using Clock = std::chrono::steady_clock;
  RunOutcome outcome;
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return outcome;
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  ::ioctl(master, TIOCSWINSZ, &size);
  const std::string slaveName = ::ptsname(master);
  const auto start = Clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    int slave = ::open(slaveName.c_str(), O_RDWR);
    if (slave < 0) ::_exit(126);
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    if (slave > 2) ::close(slave);
    ::close(master);
    if (::chdir(run.directory.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
    if (run.crashAtOperation >= 0)
      ::setenv(platform::kCrashAtFileOperationVariable, std::to_string(run.crashAtOperation).c_str(), 1);
    else
      ::unsetenv(platform::kCrashAtFileOperationVariable);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(run.program.c_str()));
    for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(run.program.c_str(), argv.data());
    ::_exit(127);
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

  int status = 0;
  bool ended = false;
  auto endedNow = [&] {
    if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) ended = true;
    return ended;
  };
  auto killIfDue = [&] {
    if (run.killAfter.count() >= 0 && !ended && Clock::now() - start >= run.killAfter) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ended = true;
    }
  };
  // Small steps, so that a kill after a delay lands close to its moment.
  auto pump = [&](std::chrono::milliseconds time) {
    const auto until = Clock::now() + time;
    do {
      detail::PumpOutput(master, outcome.output, std::chrono::milliseconds(1));
      killIfDue();
    } while (!endedNow() && Clock::now() < until);
  };
  const auto deadline = start + run.timeout;
  // Keys typed before the terminal is set up would be lost: the first key
  // goes once the first screen is out and the output has paused.
  while (!endedNow() && outcome.output.empty() && Clock::now() < deadline) pump(std::chrono::milliseconds(1));
  for (int quiet = 0; !endedNow() && quiet < 20 && Clock::now() < deadline; ++quiet) {
    size_t before = outcome.output.size();
    pump(std::chrono::milliseconds(1));
    if (outcome.output.size() != before) quiet = 0;
  }
  // The terminal side, to see how many typed bytes the program has not
  // read yet.
  const int slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  auto unread = [&] {
    int count = 0;
    return slave >= 0 && ::ioctl(slave, FIONREAD, &count) == 0 ? count : 0;
  };
  size_t shownFrom = 0;  // where the output after the last key begins
  size_t nextCall = 0;
  for (const std::string& key : TerminalKeys(run.keys)) {
    if (endedNow()) break;
    if (key == kCallMark) {
      if (nextCall < run.calls.size()) run.calls[nextCall++]();
      continue;
    }
    if (key.rfind(kWaitMark, 0) == 0) {
      const std::string text = key.substr(std::string(kWaitMark).size());
      while (outcome.output.find(text, std::min(shownFrom, outcome.output.size())) == std::string::npos &&
             !endedNow() && Clock::now() < deadline)
        pump(std::chrono::milliseconds(2));
      continue;
    }
    shownFrom = outcome.output.size();
    if (::write(master, key.data(), key.size()) < 0) break;
    if (key != "\x1b") continue;
    // The program must have read the Esc alone before the next key comes:
    // wait until it has taken it from the terminal, and then for the
    // {Wait:...} that follows it in the script.
    while (unread() > 0 && !endedNow() && Clock::now() < deadline) pump(std::chrono::milliseconds(2));
  }
  if (slave >= 0) ::close(slave);
  if (run.killWhenIdle) {
    for (auto quietSince = Clock::now(); !endedNow() && Clock::now() < deadline;) {
      size_t before = outcome.output.size();
      pump(std::chrono::milliseconds(5));
      if (outcome.output.size() != before) quietSince = Clock::now();
      if (Clock::now() - quietSince >= std::chrono::milliseconds(300)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ended = true;
      }
    }
  }
  while (!endedNow() && Clock::now() < deadline) pump(std::chrono::milliseconds(5));
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    outcome.hung = true;
  }
  detail::ReadAvailable(master, outcome.output);
  ::close(master);
  outcome.took = Clock::now() - start;
  if (WIFEXITED(status)) {
    outcome.exited = true;
    outcome.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    if (WTERMSIG(status) == SIGKILL) outcome.killed = !outcome.hung;
    else outcome.otherSignal = WTERMSIG(status);
  }
  return outcome;
}

}  // namespace testing_support
