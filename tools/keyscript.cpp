// Runs a program on an 80 x 25 pseudo-terminal and plays a key script to
// it, the way a person at the keyboard would: each key is sent only after
// the screen text it waits for has been drawn. It lets the benchmarks time
// whole runs of the real binary (start, a command, quit) with hyperfine.
//
//   pennwise_keyscript [-C DIR] [-t SECONDS] [-T] PROGRAM [ARGS...] -- STEP...
//
// A step "=TEXT" waits until TEXT appears in what the program has drawn
// since the last wait (its text alone: terminal control sequences, which
// may stand between any two characters, are left out); any other step is sent as typed, with \r, \e, \t and
// \xNN for the bytes that cannot be typed on a command line. After the last
// step the program must end by itself (the script's last keys quit it).
// Exit status: 0 when the program ended with 0 after every step; 1 when it
// failed, ended early, or did not finish within the time limit (default
// 60 s; it is then killed). What it waited for in vain is said on stderr.
// With -T it writes, for each wait met and for the end, the milliseconds
// since the start, one a line ("=TEXT 12.345", "end 40.1").
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/writeall.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string directory;
  double seconds = 60;
  bool times = false;
  std::vector<char*> command;  // the program and its arguments, null-ended
  std::vector<std::string> steps;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a key step, escapes resolved.
std::string KeyBytes(const std::string& step) {
  std::string bytes;
  for (size_t i = 0; i < step.size(); ++i) {
    if (step[i] != '\\' || i + 1 == step.size()) {
      bytes += step[i];
      continue;
    }
    const char next = step[++i];
    if (next == 'r') bytes += '\r';
    else if (next == 'e') bytes += '\x1b';
    else if (next == 't') bytes += '\t';
    else if (next == 'x' && i + 2 < step.size() && HexDigit(step[i + 1]) >= 0 && HexDigit(step[i + 2]) >= 0) {
      bytes += static_cast<char>(HexDigit(step[i + 1]) * 16 + HexDigit(step[i + 2]));
      i += 2;
    } else {
      bytes += next;
    }
  }
  return bytes;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && std::strcmp(argv[i], "--") != 0; i += 2) {
    if (std::strcmp(argv[i], "-T") == 0) {
      options.times = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) return false;
    if (std::strcmp(argv[i], "-C") == 0) options.directory = argv[i + 1];
    else if (std::strcmp(argv[i], "-t") == 0) options.seconds = std::atof(argv[i + 1]);
    else return false;
  }
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) options.command.push_back(argv[i]);
  if (i == argc || options.command.empty() || options.seconds <= 0) return false;
  for (++i; i < argc; ++i) options.steps.emplace_back(argv[i]);
  options.command.push_back(nullptr);
  return true;
}

// Starts the program with the terminal's other end as its terminal.
pid_t StartOnTerminal(const Options& options, int& terminal) {
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child != 0) return child;
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
  setenv("TERM", "xterm-256color", 1);
  unsetenv("LINES");
  unsetenv("COLUMNS");
  execvp(options.command[0], options.command.data());
  _exit(127);
}

// The text of the terminal output, control sequences taken out, kept
// across reads (a sequence may be split between two).
class TextOfOutput {
 public:
  void Add(const char* bytes, size_t count, std::string& text) {
    for (size_t i = 0; i < count; ++i) Take(static_cast<unsigned char>(bytes[i]), text);
  }

 private:
  enum class State { Text, Escape, Csi, Designation };
  State state_ = State::Text;

  void Take(unsigned char c, std::string& text) {
    switch (state_) {
      case State::Text:
        if (c == 0x1b) state_ = State::Escape;
        else if (c >= 0x20 || c == '\n') text += static_cast<char>(c);
        break;
      case State::Escape:  // ESC [ starts a sequence, ESC ( or ) a character set, else one byte
        state_ = c == '[' ? State::Csi : c == '(' || c == ')' ? State::Designation : State::Text;
        break;
      case State::Csi:  // parameters, then a final byte 0x40..0x7E
        if (c >= 0x40 && c <= 0x7e) state_ = State::Text;
        break;
      case State::Designation:
        state_ = State::Text;
        break;
    }
  }
};

int Run(const Options& options) {
  int terminal = -1;
  const pid_t child = StartOnTerminal(options, terminal);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::duration<double>(options.seconds);
  auto sinceStart = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
  std::string drawn;      // the text of the output since the last wait was met
  TextOfOutput text;
  size_t step = 0;
  bool ended = false;     // the terminal closed: the program has ended
  while (!ended) {
    // Send the keys up to the next wait that is not met yet.
    while (step < options.steps.size()) {
      const std::string& s = options.steps[step];
      if (!s.empty() && s[0] == '=') {
        const size_t at = drawn.find(s.substr(1));
        if (at == std::string::npos) break;
        drawn.erase(0, at + s.size() - 1);
        if (options.times) std::printf("%s %.3f\n", s.c_str(), sinceStart());
      } else if (const std::string keys = KeyBytes(s);
                 platform::WriteAll(terminal, keys.data(), keys.size()) != 0) {
        break;
      }
      ++step;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    struct pollfd ready {terminal, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n > 0) text.Add(buffer, static_cast<size_t>(n), drawn);
    else if (n < 0 && errno == EINTR) continue;
    else ended = true;  // EIO once the program has closed its terminal
  }
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (options.times) std::printf("end %.3f\n", sinceStart());
  close(terminal);
  if (step < options.steps.size()) {
    std::fprintf(stderr, "keyscript: %s at step %zu: %s\n", ended ? "the program ended" : "timed out",
                 step + 1, options.steps[step].c_str());
    return 1;
  }
  if (!ended) {
    std::fprintf(stderr, "keyscript: the program did not end after the last step\n");
    return 1;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs("usage: pennwise_keyscript [-C DIR] [-t SECONDS] [-T] PROGRAM [ARGS...] -- STEP...\n", stderr);
    return 2;
  }
  return Run(options);
}
