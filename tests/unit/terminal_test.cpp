// The ncursesw backend on a pseudo-terminal: what it sends for the screen and
// how it decodes what the keyboard sends.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "frame/wiring.h"
#include "state/runstate.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/screen.h"

namespace {

namespace terminal = platform::terminal;
using platform::ExtendedKey;
namespace scan = platform::scan;

// A pseudo-terminal of the given size with the backend started on its
// terminal side; the test plays the terminal on the other side.
struct PtyTerminal {
  int master = -1;
  // Owns the descriptor of the terminal side: closing this stream closes it too.
  FILE* device = nullptr;
  bool started = false;

  // Any failure returns early with `started` still false, which is why the tests assert it first.
  // StartOn already draws the screen, so cells that should be in the first output must be put
  // before the object is built.
  explicit PtyTerminal(int rows = 25, int cols = 80, const char* type = "xterm-256color") {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    // The size has to be in place before the backend starts and asks for it. A test passing 24
    // rows relies on this to get the "enlarge" message at once.
    Resize(rows, cols);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) return;
    device = fdopen(slave, "r+");
    // Without O_NONBLOCK a read on an idle master would hang the test instead of returning.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    setenv("TERM", type, 1);
    // Curses lets LINES and COLUMNS override the size the terminal reports, so values inherited
    // from the developer's shell would defeat Resize.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    started = terminal::StartOn(device, device);
  }
  // Stop comes first because the backend still uses `device`, and the master goes last so that the
  // terminal side has a peer until then. Tests may have called Stop themselves; a further call
  // does no harm.
  ~PtyTerminal() {
    terminal::Stop();
    if (device != nullptr) std::fclose(device);
    if (master >= 0) close(master);
  }
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Changes the size the kernel reports, nothing more. The pty is opened with O_NOCTTY and is not
  // the test's controlling terminal, so no SIGWINCH arrives by itself; tests raise it after
  // calling this.
  void Resize(int rows, int cols) const {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(master, TIOCSWINSZ, &size);
  }

  // Everything the backend sent, until it has been quiet for a moment.
  std::string Sent() const {
    std::string bytes;
    // Each call consumes what it returns, so a bare Sent() discards earlier output and the next
    // one shows what came after. An empty result means 80 ms of silence.
    struct pollfd ready {master, POLLIN, 0};
    while (poll(&ready, 1, 80) > 0) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
  }

  void Type(const std::string& bytes) const {
    // ASSERT_EQ returns from Type alone, not from the calling test.
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The next key, waiting up to `patience` for it to arrive.
  static std::string NextKey(std::chrono::milliseconds patience = std::chrono::milliseconds(1000)) {
    // PollKey gives an empty string when no key is ready, hence the retry every 2 ms. Running out
    // of patience also returns "", which tests use to show that nothing arrived.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      std::string key = terminal::PollKey();
      if (!key.empty()) return key;
      usleep(2000);
    }
    return "";
  }
};

// Gives the bytes expected on the wire for a code page 437 character: 130 is é, sent as C3 A9.
std::string Utf8(uint8_t code) {
  std::string text;
  platform::AppendUtf8(text, platform::Cp437ToUnicode(code));
  return text;
}

// Runs before the PtyTerminal is built, as starting draws whatever the screen holds. The hidden
// cursor matters as well: a visible one would add its own sequences to the output under test.
void StartClean() {
  frame::ResetProgram();
  platform::FillScreen(' ', 0x07);
  platform::SetCursorVisible(false);
  platform::SetCursorShape(6, 7);
}

TEST(TerminalScreen, SendsOnlyChangedCellsAndNothingForAnUnchangedScreen) {
  StartClean();
  platform::PutCell(1, 1, 'A', 0x07);
  PtyTerminal pty;
  ASSERT_TRUE(pty.started);
  const std::string first = pty.Sent();
  EXPECT_NE(first.find('A'), std::string::npos);

  terminal::Present();
  EXPECT_EQ(terminal::PollKey(), "");
  EXPECT_EQ(pty.Sent(), "") << "neither drawing nor polling an unchanged screen sends anything";

  platform::PutCell(12, 40, 130, 0x07);
  terminal::Present();
  const std::string change = pty.Sent();
  EXPECT_NE(change.find("é"), std::string::npos);
  // The limit leaves room for a cursor move and attributes around the two bytes of é, but not for
  // a redraw.
  EXPECT_LT(change.size(), 100u) << "one cell, not the screen (" << first.size() << " bytes)";

  terminal::Present();
  EXPECT_EQ(pty.Sent(), "");
}

TEST(TerminalScreen, DrawsEveryCodeAsItsGlyph) {
  StartClean();
  // Spreads the codes over rows 2 to 9, 32 to a row on odd columns: code 130 goes to row 6, column
  // 5, and 255 to row 9, column 63.
  for (int code = 0; code < 256; ++code)
    platform::PutCell(2 + code / 32, 1 + 2 * (code % 32), static_cast<uint8_t>(code), 0x07);
  PtyTerminal pty;
  ASSERT_TRUE(pty.started);
  const std::string sent = pty.Sent();
  for (int code = 1; code < 256; ++code) {
    // A blank could come from any empty cell, so finding one would prove nothing.
    if (code == ' ') continue;
    EXPECT_NE(sent.find(Utf8(static_cast<uint8_t>(code))), std::string::npos) << "code " << code;
  }
}

TEST(TerminalScreen, MapsPcColoursToTerminalColours) {
  // xterm-256color: 30+n / 90+n foregrounds, 40+n backgrounds, in the
  // terminal's order (black red green yellow blue magenta cyan white).
  const struct {
    // Low four bits foreground, next three background, top bit blink. The PC numbers blue 1 and
    // red 4, the terminal the other way round: 0x1E is colour 14 (bright yellow, 93) on 1 (blue,
    // 44).
    uint8_t attr;
    const char* foreground;
    const char* background;
  } cases[] = {
      {0x1E, "\x1b[93m", "\x1b[44m"},  // yellow on blue
      {0x4F, "\x1b[97m", "\x1b[41m"},  // white on red
      {0x63, "\x1b[36m", "\x1b[43m"},  // cyan on brown
      {0x75, "\x1b[35m", "\x1b[47m"},  // magenta on light grey
      {0x08, "\x1b[90m", "\x1b[40m"},  // dark grey on black
  };
  StartClean();
  PtyTerminal pty;
  ASSERT_TRUE(pty.started);
  pty.Sent();
  int col = 1;
  for (const auto& c : cases) {
    // Moves one column on each time, so every case draws a fresh cell with its own colours.
    platform::PutCell(5, col++, 'x', c.attr);
    terminal::Present();
    const std::string sent = pty.Sent();
    EXPECT_NE(sent.find(c.foreground), std::string::npos) << std::hex << int{c.attr};
    EXPECT_NE(sent.find(c.background), std::string::npos) << std::hex << int{c.attr};
  }
  // 0x82 has the top bit set: blinking green on black. The blink code may come alone or joined to
  // a reset, so both forms pass.
  platform::PutCell(5, col, 'x', 0x82);
  terminal::Present();
  const std::string blink = pty.Sent();
  EXPECT_TRUE(blink.find("\x1b[5m") != std::string::npos || blink.find("\x1b[0;5m") != std::string::npos)
      << testing::PrintToString(blink);
}

TEST(TerminalScreen, ShowsMovesAndHidesTheCursor) {
  StartClean();
  PtyTerminal pty;
  ASSERT_TRUE(pty.started);
  pty.Sent();
  platform::SetCursorPosition(3, 11);
  terminal::Present();
  EXPECT_EQ(pty.Sent(), "") << "a hidden cursor moving sends nothing";

  // xterm's normal cursor for overwrite, its "very visible" one for insert.
  platform::SetCursorVisible(true);
  terminal::Present();
  const std::string shown = pty.Sent();
  // Rows and columns count from 1 both in SetCursorPosition and in the escape sequence, so 3, 11
  // is sent unchanged.
  EXPECT_NE(shown.find("\x1b[?12l\x1b[?25h"), std::string::npos);
  EXPECT_NE(shown.find("\x1b[3;11H"), std::string::npos);
  platform::SetCursorShape(1, 7);
  terminal::Present();
  EXPECT_NE(pty.Sent().find("\x1b[?12;25h"), std::string::npos);

  terminal::Present();
  EXPECT_EQ(pty.Sent(), "") << "a visible cursor that stays sends nothing";

  platform::SetCursorPosition(4, 2);
  terminal::Present();
  EXPECT_NE(pty.Sent().find("\x1b[4;2H"), std::string::npos);

  platform::SetCursorVisible(false);
  terminal::Present();
  EXPECT_NE(pty.Sent().find("\x1b[?25l"), std::string::npos);
}

TEST(TerminalScreen, AsksForALargerTerminalAndComesBackWhenEnlarged) {
  StartClean();
  platform::PutCell(1, 1, 'Q', 0x07);
  PtyTerminal pty(24, 80);
  ASSERT_TRUE(pty.started);
  const std::string message = pty.Sent();
  EXPECT_NE(message.find("at least 80 x 25"), std::string::npos);
  EXPECT_NE(message.find("80 x 24"), std::string::npos);
  // 'Q' is on the screen but not in the message, so its absence shows that the screen itself was
  // held back.
  EXPECT_EQ(message.find('Q'), std::string::npos);
  terminal::Present();
  EXPECT_EQ(pty.Sent(), "");

  pty.Resize(25, 80);
  // Stands in for the signal a real terminal window would cause. PollKey then notices the new size
  // and redraws, and returns "" because a resize is not a key.
  std::raise(SIGWINCH);
  EXPECT_EQ(terminal::PollKey(), "");
  EXPECT_NE(pty.Sent().find('Q'), std::string::npos);
}

// A terminal without cursor addressing is refused before anything is drawn,
// with one line on stderr.
TEST(TerminalScreen, RefusesATerminalThatCannotPlaceTheCursor) {
  StartClean();
  ::testing::internal::CaptureStderr();
  PtyTerminal pty(25, 80, "dumb");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(pty.started);
  EXPECT_FALSE(terminal::Active());
  EXPECT_EQ(said, "Pennwise cannot use this terminal (TERM=dumb): it cannot place the cursor.\n");
  EXPECT_EQ(pty.Sent().find("Pennwise needs"), std::string::npos);
  setenv("TERM", "xterm-256color", 1);
}

// Keys typed while the "enlarge" message is up never reach the form below.
TEST(TerminalKeys, KeysTypedWhileTooSmallAreDropped) {
  StartClean();
  PtyTerminal pty(24, 80);
  ASSERT_TRUE(pty.started);
  pty.Sent();
  pty.Type("abc");
  // The polling is what reads and drops "abc". Enlarging without it would leave the letters
  // waiting in the tty's input queue.
  EXPECT_EQ(PtyTerminal::NextKey(std::chrono::milliseconds(300)), "");

  pty.Resize(25, 80);
  std::raise(SIGWINCH);
  EXPECT_EQ(terminal::PollKey(), "");
  pty.Type("x");
  EXPECT_EQ(PtyTerminal::NextKey(), "x");
}

// Handing over to a program that replaces this one leaves the screen (the
// "Loading Module" box) on the alternate screen, with the tty echoing and
// editing lines again for the new program.
TEST(TerminalScreen, HandOverKeepsTheScreenAndRestoresTheTtyModes) {
  StartClean();
  platform::PutCell(3, 3, 'L', 0x07);
  PtyTerminal pty;
  ASSERT_TRUE(pty.started);
  pty.Sent();
  // Unlike Suspend, this must not send the sequence that leaves the alternate screen.
  terminal::HandOver();
  const std::string sent = pty.Sent();
  EXPECT_EQ(sent.find("\x1b[?1049l"), std::string::npos) << "stays on the alternate screen";
  EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos) << "nothing is cleared";
  termios modes{};
  // The modes belong to the tty, not to the stream, so reading them through `device` shows what
  // the next program would find.
  ASSERT_EQ(tcgetattr(fileno(pty.device), &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ECHO);
  EXPECT_TRUE(modes.c_lflag & ICANON);

  terminal::Resume();  // the program could not be started
  EXPECT_NE(pty.Sent().find('L'), std::string::npos);
  ASSERT_EQ(tcgetattr(fileno(pty.device), &modes), 0);
  EXPECT_FALSE(modes.c_lflag & ECHO);
}

TEST(TerminalScreen, HandsTheTerminalOverAndRedrawsEverythingOnReturn) {
  StartClean();
  platform::PutCell(7, 7, 'W', 0x07);
  PtyTerminal pty;
  ASSERT_TRUE(pty.started);
  pty.Sent();
  terminal::Suspend();
  EXPECT_NE(pty.Sent().find("\x1b[?1049l"), std::string::npos) << "leaves the alternate screen";
  EXPECT_TRUE(terminal::Active());
  // A cell put while suspended is still kept in the screen, and Resume brings it out along with
  // the old ones.
  platform::PutCell(1, 1, 'V', 0x07);
  terminal::Present();
  EXPECT_EQ(pty.Sent(), "") << "nothing is drawn while another program has the terminal";

  terminal::Resume();
  const std::string back = pty.Sent();
  EXPECT_NE(back.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(back.find('W'), std::string::npos) << "unchanged cells are drawn again";
  EXPECT_NE(back.find('V'), std::string::npos);

  // Stopping twice must be harmless, and afterwards Present and PollKey may still be called, the
  // latter finding no key.
  terminal::Stop();
  terminal::Stop();
  EXPECT_FALSE(terminal::Active());
  terminal::Present();
  EXPECT_EQ(terminal::PollKey(), "");
}

TEST(TerminalKeys, DecodesEveryFormTerminalsSend) {
  const struct {
    const char* sent;
    // Function and cursor keys come as ExtendedKey strings, characters as one code page 437 byte:
    // é arrives as two UTF-8 bytes and becomes 0x82. DEL turns into backspace and line feed into
    // carriage return.
    std::string key;
  } cases[] = {
      {"\x1bOP", ExtendedKey(scan::F1)},       {"\x1b[11~", ExtendedKey(scan::F1)},
      {"\x1b[[A", ExtendedKey(scan::F1)},      {"\x1bOS", ExtendedKey(scan::F4)},
      {"\x1b[15~", ExtendedKey(scan::F5)},     {"\x1b[[E", ExtendedKey(scan::F5)},
      {"\x1b[17~", ExtendedKey(scan::F6)},     {"\x1b[20~", ExtendedKey(scan::F9)},
      {"\x1b[21~", ExtendedKey(scan::F10)},    {"\x1b[18;2~", ExtendedKey(scan::ShiftF7)},
      {"\x1b[31~", ExtendedKey(scan::ShiftF7)}, {"\x1b[1~", ExtendedKey(scan::Home)},
      {"\x1b[7~", ExtendedKey(scan::Home)},    {"\x1b[H", ExtendedKey(scan::Home)},
      {"\x1bOH", ExtendedKey(scan::Home)},     {"\x1b[4~", ExtendedKey(scan::End)},
      {"\x1b[8~", ExtendedKey(scan::End)},     {"\x1b[F", ExtendedKey(scan::End)},
      {"\x1bOF", ExtendedKey(scan::End)},      {"\x1bOA", ExtendedKey(scan::Up)},
      {"\x1b[B", ExtendedKey(scan::Down)},     {"\x1b[D", ExtendedKey(scan::Left)},
      {"\x1bOC", ExtendedKey(scan::Right)},    {"\x1b[5~", ExtendedKey(scan::PgUp)},
      {"\x1b[6~", ExtendedKey(scan::PgDn)},    {"\x1b[2~", ExtendedKey(scan::Ins)},
      {"\x1b[3~", ExtendedKey(scan::Del)},     {"\x1b[1;5D", ExtendedKey(scan::CtrlLeft)},
      {"\x1b[1;5C", ExtendedKey(scan::CtrlRight)}, {"\x1bOd", ExtendedKey(scan::CtrlLeft)},
      {"\x1bOc", ExtendedKey(scan::CtrlRight)}, {"\x1bOq", "1"},
      {"\x7f", "\b"},  {"\x08", "\b"},  {"\r", "\r"},  {"\n", "\r"},  {"\t", "\t"},
      {"A", "A"},      {"é", "\x82"},   {"╔", "\xC9"}, {"\x01", "\x01"},
      // Keys without a code here are dropped whole; the next key comes through.
      {"€x", "x"},     {"\x1b[99~x", "x"}, {"\x1b[1;2Ax", "x"}, {"\x1b" "ax", "x"},
  };
  StartClean();
  PtyTerminal pty;
  ASSERT_TRUE(pty.started);
  for (const auto& c : cases) {
    pty.Type(c.sent);
    EXPECT_EQ(PtyTerminal::NextKey(), c.key) << "sent " << testing::PrintToString(std::string(c.sent));
    // Gives stray bytes of a sequence time to surface as keys, so that a half-decoded one fails
    // under its own case and not the next.
    usleep(60000);
    EXPECT_EQ(terminal::PollKey(), "") << "left over from " << testing::PrintToString(std::string(c.sent));
  }
}

TEST(TerminalKeys, EscAloneArrivesPromptly) {
  StartClean();
  PtyTerminal pty;
  ASSERT_TRUE(pty.started);
  // Curses' usual wait of a second for the rest of a sequence would miss this.
  pty.Type("\x1b");
  // 400 ms is well under that second, yet leaves the backend time to decide that no sequence
  // follows.
  EXPECT_EQ(PtyTerminal::NextKey(std::chrono::milliseconds(400)), "\x1b");
  pty.Type("\x1b\x1b");
  // Two ESC bytes sent together must give two keys, not one Alt combination or a dropped pair.
  EXPECT_EQ(PtyTerminal::NextKey(), "\x1b");
  EXPECT_EQ(PtyTerminal::NextKey(), "\x1b");
}

}  // namespace
