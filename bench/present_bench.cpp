// The terminal's share of every screen update: Present() on a pseudo-terminal
// for one changed cell, for a wholly changed screen and for an unchanged
// screen, with the bytes it sends (an unchanged screen must send none).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/screen.h"
#include "platform/terminal.h"

namespace {

namespace terminal = platform::terminal;

// An 80 x 25 pseudo-terminal with the backend started on it; a thread plays
// the terminal, reading and counting everything the backend sends.
struct BenchTerminal {
  int master = -1;
  FILE* device = nullptr;
  bool started = false;
  std::atomic<long> received{0};
  std::atomic<bool> done{false};
  std::thread reader;

  BenchTerminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    struct winsize size {};
    size.ws_row = platform::kRows;
    size.ws_col = platform::kCols;
    ioctl(master, TIOCSWINSZ, &size);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) return;
    device = fdopen(slave, "r+");
    reader = std::thread([this] { Read(); });
    setenv("TERM", "xterm-256color", 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    platform::FillScreen(' ', 0x17);
    platform::SetCursorVisible(false);
    started = terminal::StartOn(device, device);
  }
  ~BenchTerminal() {
    terminal::Stop();
    done = true;
    if (reader.joinable()) reader.join();
    if (device != nullptr) std::fclose(device);
    if (master >= 0) close(master);
  }
  BenchTerminal(const BenchTerminal&) = delete;
  BenchTerminal& operator=(const BenchTerminal&) = delete;

  void Read() {
    struct pollfd ready {master, POLLIN, 0};
    char buffer[8192];
    while (!done) {
      if (poll(&ready, 1, 10) <= 0) continue;
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) received += n;
    }
  }

  // The byte count once the terminal has read everything sent so far.
  long Settled() {
    long last = -1;
    while (received != last) {
      last = received;
      usleep(50000);
    }
    return last;
  }
};

// Runs `update` before every Present and reports the bytes sent per Present.
template <typename Update>
void MeasurePresent(benchmark::State& state, Update update) {
  BenchTerminal pty;
  if (!pty.started) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  const long before = pty.Settled();
  int round = 0;
  for (auto _ : state) {
    update(round++);
    terminal::Present();
  }
  const long sent = pty.Settled() - before;
  state.counters["bytes_per_present"] =
      benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kAvgIterations);
  state.counters["bytes_total"] = static_cast<double>(sent);
}

void BM_PresentOneChangedCell(benchmark::State& state) {
  MeasurePresent(state, [](int round) {
    platform::PutCell(12, 40, static_cast<uint8_t>(round % 2 == 0 ? 0xC9 : 'x'), 0x1E);
  });
}
BENCHMARK(BM_PresentOneChangedCell);

void BM_PresentWholeScreenChanged(benchmark::State& state) {
  MeasurePresent(state, [](int round) {
    platform::FillScreen(round % 2 == 0 ? 0xB0 : ' ', round % 2 == 0 ? 0x17 : 0x1F);
  });
}
BENCHMARK(BM_PresentWholeScreenChanged);

void BM_PresentUnchangedScreen(benchmark::State& state) {
  MeasurePresent(state, [](int) {});
}
BENCHMARK(BM_PresentUnchangedScreen);

}  // namespace
