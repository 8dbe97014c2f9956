// How the terminal backend ends when the world ends it: signals in bursts,
// and a terminal that goes away. Each case runs the backend in a child
// process on a pseudo-terminal and looks at the terminal afterwards.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include "frame/wiring.h"
#include "platform/terminal.h"

namespace {

namespace terminal = platform::terminal;
using std::chrono::milliseconds;

// A child process running the backend on the terminal side of a
// pseudo-terminal; the test holds the other side and a second descriptor of
// the terminal side, to read its modes after the child has gone.
class ChildOnPty {
 public:
  explicit ChildOnPty(const std::function<void()>& body) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &size);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    int ready[2];
    if (slave_ < 0 || pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(master_);
      setenv("TERM", "xterm-256color", 1);
      unsetenv("LINES");
      unsetenv("COLUMNS");
      FILE* device = fdopen(dup(slave_), "r+");
      if (!terminal::StartOn(device, device)) _exit(2);
      terminal::Present();
      if (write(ready[1], "r", 1) != 1) _exit(3);
      body();
      _exit(0);
    }
    close(ready[1]);
    char c = 0;
    started_ = pid_ > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
  }
  ~ChildOnPty() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    CloseMaster();
    if (slave_ >= 0) close(slave_);
  }
  ChildOnPty(const ChildOnPty&) = delete;
  ChildOnPty& operator=(const ChildOnPty&) = delete;

  bool started() const { return started_; }
  pid_t pid() const { return pid_; }
  const std::string& sent() const { return sent_; }
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  // Waits for the child to end, reading what it sends meanwhile; false when
  // it was still running after `patience`.
  bool Wait(milliseconds patience, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      Drain();
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        Drain();
        return true;
      }
      usleep(2000);
    }
    return false;
  }

  // The terminal's line discipline is back in its normal mode (the backend
  // turns off echo and line editing while it runs).
  bool ModesRestored() const {
    struct termios modes {};
    if (tcgetattr(slave_, &modes) != 0) return false;
    return (modes.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
  }

 private:
  void Drain() {
    if (master_ < 0) return;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(master_, buffer, sizeof buffer)) > 0) sent_.append(buffer, static_cast<size_t>(n));
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool started_ = false;
  bool ended_ = false;
  std::string sent_;
};

constexpr const char* kLeaveAlternateScreen = "\x1b[?1049l";

TEST(TerminalExit, BurstOfSignalsRestoresTheTerminalOnceAndEnds) {
  frame::ResetProgram();
  const int burst[] = {SIGTERM, SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGTERM, SIGHUP, SIGTERM};
  int broken = 0;
  for (int round = 0; round < 16; ++round) {
    ChildOnPty child([] {
      for (;;) pause();
    });
    ASSERT_TRUE(child.started());
    for (int repeat = 0; repeat < 2; ++repeat)
      for (int signo : burst) kill(child.pid(), signo);
    int status = 0;
    ASSERT_TRUE(child.Wait(milliseconds(5000), status));
    EXPECT_TRUE(WIFSIGNALED(status)) << round;
    const bool restored = child.ModesRestored() &&
                          child.sent().find(kLeaveAlternateScreen) != std::string::npos;
    if (!restored) ++broken;
  }
  EXPECT_EQ(broken, 0);
}

TEST(TerminalExit, LostTerminalEndsTheProgramInsteadOfPollingForever) {
  frame::ResetProgram();
  ChildOnPty child([] {
    for (;;) {
      terminal::PollKey();
      usleep(2000);
    }
  });
  ASSERT_TRUE(child.started());
  child.CloseMaster();  // the terminal window is closed
  int status = 0;
  ASSERT_TRUE(child.Wait(milliseconds(5000), status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
}

}  // namespace
