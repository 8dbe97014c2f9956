// The ncursesw backend: shows the 25 x 80 cell screen at the top-left of the
// terminal and turns what the keyboard sends into PC key codes.
#include "platform/terminal.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
// Real functions instead of macros such as clear() and erase(), which would
// clash with member functions of the same names.
#define NCURSES_NOMACROS 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace platform::terminal {
namespace {

enum class Mode { Off, Running, Suspended };

struct State {
  Mode mode = Mode::Off;
  SCREEN* screen = nullptr;
  FILE* out = nullptr;  // where the terminal's output goes
  int inFd = -1;        // where its keys come from
  // What the terminal shows, so that only changed cells are sent.
  ScreenCells shown{};
  bool shownValid = false;
  int shownCursor = -1;  // curs_set value last sent, -1 = unknown
  int shownShape = -1;   // cursor style last sent (Ss), -1 = unknown
  int shownRow = 0;
  int shownCol = 0;
  int shownBorder = -1;
  // The "enlarge the terminal" message is up for this size (0 = not shown).
  int tooSmallLines = 0;
  int tooSmallCols = 0;
  // Colour pair of each (foreground, background); 0 = not allocated yet.
  short pairs[16 * 8] = {};
  short nextPair = 1;
  std::chrono::steady_clock::time_point lastBell{};
  bool handlersInstalled = false;
};
State state;

// ---- keys -------------------------------------------------------------------

// A sequence the terminal may send for a key, beyond what its terminfo entry
// names: terminals (and tmux) differ in how they encode Home, End, the
// function keys and the Ctrl-arrows, so every common form is registered.
struct Sequence {
  const char* text;
  int scanCode;  // the extended key it stands for, or 0
  char ch;       // else the ordinary key
};

const Sequence kSequences[] = {
    // Home and End: VT220 (xterm, screen, Linux), rxvt, and both cursor modes.
    {"\x1b[1~", scan::Home, 0}, {"\x1b[7~", scan::Home, 0}, {"\x1b[H", scan::Home, 0},
    {"\x1bOH", scan::Home, 0}, {"\x1b[4~", scan::End, 0}, {"\x1b[8~", scan::End, 0},
    {"\x1b[F", scan::End, 0}, {"\x1bOF", scan::End, 0},
    // Arrows in normal and application cursor mode.
    {"\x1b[A", scan::Up, 0}, {"\x1bOA", scan::Up, 0}, {"\x1b[B", scan::Down, 0},
    {"\x1bOB", scan::Down, 0}, {"\x1b[C", scan::Right, 0}, {"\x1bOC", scan::Right, 0},
    {"\x1b[D", scan::Left, 0}, {"\x1bOD", scan::Left, 0},
    {"\x1b[5~", scan::PgUp, 0}, {"\x1b[6~", scan::PgDn, 0},
    {"\x1b[2~", scan::Ins, 0}, {"\x1b[3~", scan::Del, 0},
    // Function keys: VT100/xterm, VT220 and the Linux console.
    {"\x1bOP", scan::F1, 0}, {"\x1bOQ", scan::F2, 0}, {"\x1bOR", scan::F3, 0},
    {"\x1bOS", scan::F4, 0}, {"\x1b[11~", scan::F1, 0}, {"\x1b[12~", scan::F2, 0},
    {"\x1b[13~", scan::F3, 0}, {"\x1b[14~", scan::F4, 0}, {"\x1b[15~", scan::F5, 0},
    {"\x1b[17~", scan::F6, 0}, {"\x1b[18~", scan::F7, 0}, {"\x1b[19~", scan::F8, 0},
    {"\x1b[20~", scan::F9, 0}, {"\x1b[21~", scan::F10, 0},
    {"\x1b[[A", scan::F1, 0}, {"\x1b[[B", scan::F2, 0}, {"\x1b[[C", scan::F3, 0},
    {"\x1b[[D", scan::F4, 0}, {"\x1b[[E", scan::F5, 0},
    // Shift-F7: xterm's modifier form, and F17 of rxvt and the Linux console.
    {"\x1b[18;2~", scan::ShiftF7, 0}, {"\x1b[31~", scan::ShiftF7, 0},
    // Ctrl-Left and Ctrl-Right: xterm, old xterm, rxvt.
    {"\x1b[1;5D", scan::CtrlLeft, 0}, {"\x1b[1;5C", scan::CtrlRight, 0},
    {"\x1b[5D", scan::CtrlLeft, 0}, {"\x1b[5C", scan::CtrlRight, 0},
    {"\x1bOd", scan::CtrlLeft, 0}, {"\x1bOc", scan::CtrlRight, 0},
    // The numeric keypad in application mode types what is printed on it.
    {"\x1bOM", 0, '\r'}, {"\x1bOp", 0, '0'}, {"\x1bOq", 0, '1'}, {"\x1bOr", 0, '2'},
    {"\x1bOs", 0, '3'}, {"\x1bOt", 0, '4'}, {"\x1bOu", 0, '5'}, {"\x1bOv", 0, '6'},
    {"\x1bOw", 0, '7'}, {"\x1bOx", 0, '8'}, {"\x1bOy", 0, '9'}, {"\x1bOn", 0, '.'},
    {"\x1bOk", 0, '+'}, {"\x1bOm", 0, '-'}, {"\x1bOj", 0, '*'}, {"\x1bOo", 0, '/'},
};
constexpr int kSequenceCount = static_cast<int>(sizeof kSequences / sizeof kSequences[0]);

// The key codes handed to define_key for the sequences above, well clear of
// the codes ncurses gives the terminal's own extended key names.
constexpr int kFirstOwnCode = KEY_MAX + 1000;

int OwnCodeOf(int scanCode) {
  for (int i = 0; i < kSequenceCount; ++i)
    if (kSequences[i].scanCode == scanCode) return kFirstOwnCode + i;
  return 0;
}

void DefineKeys() {
  for (int i = 0; i < kSequenceCount; ++i) define_key(kSequences[i].text, kFirstOwnCode + i);
  // Whatever this terminal's entry names Ctrl-Left and Ctrl-Right.
  const struct {
    const char* capability;
    int scanCode;
  } named[] = {{"kLFT5", scan::CtrlLeft}, {"kRIT5", scan::CtrlRight}};
  for (const auto& key : named) {
    char* text = tigetstr(key.capability);
    if (text != nullptr && text != reinterpret_cast<char*>(-1))
      define_key(text, OwnCodeOf(key.scanCode));
  }
}

std::string KeyOfSequence(int index) {
  const Sequence& sequence = kSequences[index];
  if (sequence.scanCode != 0) return ExtendedKey(sequence.scanCode);
  return std::string(1, sequence.ch);
}

// The key of a curses key code (from the terminfo entry), or "" for keys the
// PC keyboard of the program does not have.
std::string KeyOfCode(wint_t code) {
  const int c = static_cast<int>(code);
  if (c >= kFirstOwnCode && c < kFirstOwnCode + kSequenceCount) return KeyOfSequence(c - kFirstOwnCode);
  if (c >= KEY_F(1) && c <= KEY_F(10)) return ExtendedKey(scan::F1 + (c - KEY_F(1)));
  switch (c) {
    case KEY_HOME: case KEY_A1: case KEY_FIND: return ExtendedKey(scan::Home);
    case KEY_END: case KEY_C1: case KEY_SELECT: return ExtendedKey(scan::End);
    case KEY_UP: return ExtendedKey(scan::Up);
    case KEY_DOWN: return ExtendedKey(scan::Down);
    case KEY_LEFT: return ExtendedKey(scan::Left);
    case KEY_RIGHT: return ExtendedKey(scan::Right);
    case KEY_PPAGE: case KEY_A3: return ExtendedKey(scan::PgUp);
    case KEY_NPAGE: case KEY_C3: return ExtendedKey(scan::PgDn);
    case KEY_IC: return ExtendedKey(scan::Ins);
    case KEY_DC: return ExtendedKey(scan::Del);
    case KEY_BACKSPACE: return "\b";
    case KEY_ENTER: return "\r";
    default: return "";
  }
}

// The key of a typed character, or "" when it has no CP437 code.
std::string KeyOfChar(wint_t ch) {
  switch (ch) {
    case 0: return "";  // Ctrl-Space; a lone 0 would read as an extended key
    case 8: case 127: return "\b";
    case 10: case 13: return "\r";
    default: break;
  }
  int code = UnicodeToCp437(static_cast<char32_t>(ch));
  if (code < 0) return "";
  return std::string(1, static_cast<char>(code));
}

// Reads what follows an Esc that ncurses could not match to a key. Nothing:
// the Esc key itself. '[' or 'O': a sequence of a key we do not know, which
// is dropped whole rather than typed as characters. Anything else that came
// with it was Alt plus a key, which the program has no use for.
std::string AfterEscape() {
  wint_t next = 0;
  int kind = get_wch(&next);
  if (kind == ERR) return "\x1b";
  if (kind == KEY_CODE_YES) {
    ungetch(static_cast<int>(next));
    return "\x1b";
  }
  if (next == 27) {
    unget_wch(next);
    return "\x1b";
  }
  if (next == '[') {
    // Parameters and intermediates up to the final byte of the sequence.
    for (int i = 0; i < 32; ++i) {
      if (get_wch(&next) != OK) break;
      if (next >= 0x40 && next <= 0x7e) break;
    }
  } else if (next == 'O') {
    get_wch(&next);
  }
  return "";
}

// ---- colours ----------------------------------------------------------------

// Curses numbers of the PC colours 0..7 (black, blue, green, cyan, red,
// magenta, brown, light grey).
const short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short PairFor(int fg, int bg) {
  const bool bright = COLORS >= 16;
  const int key = (bright ? fg : fg & 7) * 8 + bg;
  if (state.pairs[key] != 0) return state.pairs[key];
  if (state.nextPair >= COLOR_PAIRS) return 0;
  const short colourFg = static_cast<short>(kCursesColour[fg & 7] + ((bright && (fg & 8)) ? 8 : 0));
  if (init_pair(state.nextPair, colourFg, kCursesColour[bg]) == ERR) return 0;
  state.pairs[key] = state.nextPair;
  return state.nextPair++;
}

// How light a PC colour looks, for terminals without colours.
int Lightness(int colour) {
  static const int kLightness[8] = {0, 1, 4, 5, 2, 3, 6, 7};
  return kLightness[colour & 7] + ((colour & 8) ? 8 : 0);
}

// Curses attributes and colour pair of a PC attribute byte.
void Rendition(uint8_t attribute, attr_t& attrs, short& pair) {
  const int fg = attribute & 15;
  const int bg = (attribute >> 4) & 7;
  attrs = (attribute & 0x80) ? A_BLINK : A_NORMAL;
  pair = 0;
  if (has_colors()) {
    pair = PairFor(fg, bg);
    if (COLORS < 16 && (fg & 8)) attrs |= A_BOLD;
  } else {
    if (Lightness(bg) > Lightness(fg)) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
  }
}

// ---- drawing ----------------------------------------------------------------

void DrawCell(int y, int x, const Cell& cell) {
  wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
  attr_t attrs = A_NORMAL;
  short pair = 0;
  Rendition(cell.attr, attrs, pair);
  cchar_t out;
  setcchar(&out, glyph, attrs, pair, nullptr);
  mvadd_wch(y, x, &out);
}

// Forgets what the terminal shows, so the next Present draws everything.
void Invalidate() {
  state.shownValid = false;
  state.shownCursor = -1;
  state.shownShape = -1;
  state.shownBorder = -1;
  state.tooSmallLines = 0;
  state.tooSmallCols = 0;
}

static_assert(sizeof(Cell) == 2, "cells are compared as one block of bytes");

bool DrawChangedCells() {
  const ScreenCells& cells = AllCells();
  // Most polls find the screen as it was: one comparison of the whole block.
  if (state.shownValid && std::memcmp(cells.data(), state.shown.data(), sizeof cells) == 0) return false;
  bool changed = false;
  for (int i = 0; i < kRows * kCols; ++i) {
    const auto index = static_cast<size_t>(i);
    if (state.shownValid && cells[index] == state.shown[index]) continue;
    DrawCell(i / kCols, i % kCols, cells[index]);
    state.shown[index] = cells[index];
    changed = true;
  }
  state.shownValid = true;
  return changed;
}

// The PC's border is the frame around the text area; here it is the column
// right of the screen and the row below it, where the terminal has them.
bool DrawBorder() {
  const int border = BorderColour() & 7;
  if (border == state.shownBorder) return false;
  state.shownBorder = border;
  const Cell cell{' ', static_cast<uint8_t>(border == 0 ? 0x07 : (border << 4) | border)};
  if (COLS > kCols)
    for (int y = 0; y < kRows + 1 && y < LINES; ++y) DrawCell(y, kCols, cell);
  if (LINES > kRows)
    for (int x = 0; x < kCols + 1 && x < COLS; ++x) DrawCell(kRows, x, cell);
  return true;
}

// curs_set value for the cursor: 0 hidden, 2 the tall insert shape, 1 the
// underline of overwrite.
int CursorVisibility(const Cursor& cursor) {
  if (!cursor.visible || (cursor.startLine & 0x20) != 0) return 0;
  if (cursor.row < 1 || cursor.row > kRows || cursor.col < 1 || cursor.col > kCols) return 0;
  return cursor.startLine <= 3 ? 2 : 1;
}

// Cursor style of the DECSCUSR kind (the terminfo "Ss" string): a steady
// block for the tall insert cursor, a steady underline for overwrite.
int CursorShape(const Cursor& cursor) { return cursor.startLine <= 3 ? 2 : 4; }

const char* TerminalString(const char* name) {
  char* text = tigetstr(name);
  return text == nullptr || text == reinterpret_cast<char*>(-1) ? nullptr : text;
}

// Written straight to the terminal (curses sends nothing of its own for it),
// before the refresh that moves and shows the cursor.
void WriteTerminalString(const char* text) {
  if (state.out == nullptr) return;
  std::fputs(text, state.out);
  std::fflush(state.out);
}

void SendCursorShape(int shape) {
  if (const char* ss = TerminalString("Ss")) WriteTerminalString(tiparm(ss, shape));
}

// Puts the terminal's own cursor style back (the terminfo "Se" string).
void ResetCursorShape() {
  if (state.shownShape == -1) return;
  if (const char* se = TerminalString("Se")) WriteTerminalString(se);
  state.shownShape = -1;
}

// Word-wraps `text` into lines of at most `width` characters.
std::vector<std::string> Wrap(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void ShowTooSmall() {
  if (state.tooSmallLines == LINES && state.tooSmallCols == COLS) return;
  state.tooSmallLines = LINES;
  state.tooSmallCols = COLS;
  state.shownValid = false;
  state.shownBorder = -1;
  const std::string message = "Pennwise needs a terminal of at least 80 x 25; this one is " +
                              std::to_string(COLS) + " x " + std::to_string(LINES) +
                              ". Please enlarge it.";
  erase();
  int y = 0;
  for (const std::string& line : Wrap(message, COLS)) mvaddnstr(y++, 0, line.c_str(), COLS);
  curs_set(0);
  state.shownCursor = 0;
  refresh();
}

void RedrawAll() {
  clearok(curscr, TRUE);
  Invalidate();
  Present();
}

// ---- restoring the terminal on every way out ---------------------------------

// Only hands the terminal back; safe in a signal handler as far as curses
// allows (endwin writes the reset sequences and restores the tty modes).
void RestoreTerminal() {
  if (state.mode == Mode::Running) {
    ResetCursorShape();
    endwin();
  }
  state.mode = Mode::Off;
}

// Every signal caught here is blocked while the handler runs (see
// CatchSignal), so a burst of them restores the terminal once: the first
// one restores it, then dies of its own default action; the rest stay
// pending and die with the process.
extern "C" void OnFatalSignal(int signo) {
  RestoreTerminal();
  std::signal(signo, SIG_DFL);
  std::raise(signo);  // pending until unblocked just below
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signo);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

void AtExit() { Stop(); }

std::terminate_handler previousTerminate = nullptr;
void OnTerminate() {
  RestoreTerminal();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

// Installs our handler for a signal that still has its default action (an
// ignored SIGHUP under nohup, or a sanitizer's handler, stays as it is).
void CatchSignal(int signo) {
  struct sigaction current {};
  if (sigaction(signo, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signo, &action, nullptr);
}

// The terminal has gone away (its window was closed, the connection
// dropped): reads from it report end of file or an I/O error, and poll says
// it hung up. Nobody can answer the program any more.
bool InputHungUp() {
  struct pollfd input {state.inFd, POLLIN, 0};
  if (::poll(&input, 1, 0) < 0) return false;
  return (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Restores what can be restored and ends the program, as a hang-up signal
// would: with nobody there it would otherwise poll a dead terminal forever.
[[noreturn]] void EndForLostTerminal() {
  Stop();
  std::_Exit(128 + SIGHUP);
}

void InstallExitHandlers() {
  if (state.handlersInstalled) return;
  state.handlersInstalled = true;
  for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    CatchSignal(signo);
  std::atexit(AtExit);
  previousTerminate = std::set_terminate(OnTerminate);
}

// Wide characters need a UTF-8 character type; only LC_CTYPE is set, so
// number formatting stays as the C locale has it.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

bool StartOn(FILE* out, FILE* in) {
  if (state.mode != Mode::Off) return true;
  UseUtf8Characters();
  InstallExitHandlers();
  state.screen = newterm(nullptr, out, in);
  state.out = out;
  state.inFd = fileno(in);
  const char* type = std::getenv("TERM");
  if (state.screen == nullptr) {
    std::fprintf(stderr, "Pennwise cannot use this terminal (TERM=%s).\n", type ? type : "");
    return false;
  }
  set_term(state.screen);
  // A terminal that cannot place the cursor (TERM=dumb, a printing
  // terminal) would get a garbled screen: refuse it before drawing anything.
  if (TerminalString("cup") == nullptr) {
    endwin();
    delscreen(state.screen);
    state.screen = nullptr;
    std::fprintf(stderr,
                 "Pennwise cannot use this terminal (TERM=%s): it cannot place the cursor.\n",
                 type ? type : "");
    return false;
  }
  state.mode = Mode::Running;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);  // loads the terminal's keys; ours go on top
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  if (has_colors()) start_color();
  std::memset(state.pairs, 0, sizeof state.pairs);
  state.nextPair = 1;
  DefineKeys();
  Invalidate();
  Present();
  return true;
}

bool Start() {
  if (state.mode != Mode::Off) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "Pennwise needs a terminal to run in.\n");
    return false;
  }
  return StartOn(stdout, stdin);
}

void Stop() {
  RestoreTerminal();
  if (state.screen != nullptr) {
    delscreen(state.screen);
    state.screen = nullptr;
  }
}

void Suspend() {
  if (state.mode != Mode::Running) return;
  ResetCursorShape();
  endwin();
  std::fflush(stdout);
  state.mode = Mode::Suspended;
}

void HandOver() {
  if (state.mode != Mode::Running) return;
  ResetCursorShape();
  curs_set(1);
  reset_shell_mode();  // the modes only: no sequence that would leave the alternate screen
  if (state.out != nullptr) std::fflush(state.out);
  state.mode = Mode::Suspended;
}

void Resume() {
  if (state.mode != Mode::Suspended) return;
  state.mode = Mode::Running;
  reset_prog_mode();
  RedrawAll();
}

bool Active() { return state.mode != Mode::Off; }

void Present() {
  if (state.mode != Mode::Running) return;
  if (LINES < kRows || COLS < kCols) {
    ShowTooSmall();
    return;
  }
  if (state.tooSmallLines != 0) {
    // Enlarged: the message goes, the whole screen comes back.
    erase();
    Invalidate();
  }
  bool changed = DrawChangedCells();
  changed = DrawBorder() || changed;

  const Cursor& cursor = GetCursor();
  const int visibility = CursorVisibility(cursor);
  const bool moved = visibility != 0 && (cursor.row != state.shownRow || cursor.col != state.shownCol);
  const int shape = CursorShape(cursor);
  const bool reshaped = visibility != 0 && shape != state.shownShape;
  if (!changed && !moved && !reshaped && visibility == state.shownCursor) return;

  if (visibility == 0 && state.shownCursor != 0) curs_set(0);
  if (visibility != 0) {
    move(cursor.row - 1, cursor.col - 1);
    state.shownRow = cursor.row;
    state.shownCol = cursor.col;
  }
  if (reshaped) {
    SendCursorShape(shape);  // written out by the refresh below
    state.shownShape = shape;
  }
  refresh();
  if (visibility != 0 && visibility != state.shownCursor) curs_set(visibility);
  state.shownCursor = visibility;

}

std::string PollKey() {
  if (state.mode != Mode::Running) return "";
  for (;;) {
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR) {
      if (InputHungUp()) EndForLostTerminal();
      return "";
    }
    if (kind == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        RedrawAll();
        continue;
      }
      std::string key = KeyOfCode(ch);
      if (!key.empty()) return key;
      continue;
    }
    std::string key = ch == 27 ? AfterEscape() : KeyOfChar(ch);
    // While the terminal is too small only the message is on show: a key
    // typed then would land in a form the user cannot see, so it is dropped.
    if (LINES < kRows || COLS < kCols) continue;
    if (!key.empty()) return key;
  }
}

void WaitForInput(int milliseconds) {
  if (state.mode != Mode::Running) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return;
  }
  struct pollfd input {state.inFd, POLLIN, 0};
  ::poll(&input, 1, milliseconds);
}

void Bell() {
  if (state.mode != Mode::Running) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - state.lastBell < std::chrono::milliseconds(150)) return;
  state.lastBell = now;
  beep();
}

}  // namespace platform::terminal
