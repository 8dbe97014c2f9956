// A developer's probe of the terminal backend: names every key as the
// program receives it, and shows all 256 glyphs, a box and the colours. The
// real-terminal tests drive it to check key decoding and drawing apart from
// the rest of the program. "q" quits, "c" clears the key history.
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/screen.h"

namespace {

constexpr uint8_t kText = 0x07;
constexpr int kHistoryLength = 10;

// Names for keys that arrive as a zero byte followed by a scan code. A code not listed here is
// still reported, by its number.
const struct {
  int scanCode;
  const char* name;
} kExtendedNames[] = {
    {platform::scan::F1, "F1"},         {platform::scan::F2, "F2"},
    {platform::scan::F3, "F3"},         {platform::scan::F4, "F4"},
    {platform::scan::F5, "F5"},         {platform::scan::F6, "F6"},
    {platform::scan::F7, "F7"},         {platform::scan::F8, "F8"},
    {platform::scan::F9, "F9"},         {platform::scan::F10, "F10"},
    {platform::scan::ShiftF7, "ShiftF7"}, {platform::scan::Home, "Home"},
    {platform::scan::Up, "Up"},         {platform::scan::PgUp, "PgUp"},
    {platform::scan::Left, "Left"},     {platform::scan::Right, "Right"},
    {platform::scan::End, "End"},       {platform::scan::Down, "Down"},
    {platform::scan::PgDn, "PgDn"},     {platform::scan::Ins, "Ins"},
    {platform::scan::Del, "Del"},       {platform::scan::CtrlLeft, "CtrlLeft"},
    {platform::scan::CtrlRight, "CtrlRight"},
};

// Turns a key string into a readable name. Extended keys go through the table, four control keys
// have fixed names, and anything else is spelled out in byte values: "A" gives "char 65", and a
// key of bytes 195 and 169 gives "char 195+169".
std::string KeyName(const std::string& key) {
  if (key.size() == 2 && key[0] == '\0') {
    const int scanCode = static_cast<unsigned char>(key[1]);
    for (const auto& named : kExtendedNames)
      if (named.scanCode == scanCode) return named.name;
    return "scan " + std::to_string(scanCode);
  }
  if (key == "\r") return "Enter";
  if (key == "\x1b") return "Esc";
  if (key == "\b") return "Bksp";
  if (key == "\t") return "Tab";
  std::string name;
  // The cast keeps bytes from 128 up positive where char is signed; without it 195 would print as
  // -61.
  for (char c : key) name += (name.empty() ? "char " : "+") + std::to_string(static_cast<unsigned char>(c));
  return name;
}

// Writes CP437 text at (row, col), padding it with blanks to column 80.
void Show(int row, int col, const std::string& text, uint8_t attr = kText) {
  // The padding wipes what a longer earlier text left behind. It also wipes everything to the
  // right on that row, so pieces sharing a row must be drawn from left to right.
  for (int i = 0; col + i <= platform::kCols; ++i) {
    const uint8_t ch = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[static_cast<size_t>(i)]) : ' ';
    platform::PutCell(row, col + i, ch, attr);
  }
}

void DrawGlyphTable() {
  for (int line = 0; line < 8; ++line) {
    const int row = 10 + line;
    char label[8];
    std::snprintf(label, sizeof label, "%3d ", line * 32);
    // The label comes before its glyphs because Show blanks the rest of the row. It fills columns
    // 1 to 4, and the 32 glyphs follow from column 5.
    Show(row, 1, label);
    for (int i = 0; i < 32; ++i)
      platform::PutCell(row, 5 + i, static_cast<uint8_t>(line * 32 + i), kText);
  }
}

void DrawSamples() {
  Show(19, 1, "╔═══╗ ░▒▓ ■ → ←"_cp);
  Show(20, 1, "║box║ ┌─┐ │ └─┘"_cp);
  Show(21, 1, "╚═══╝"_cp);
  // Foregrounds 0..15 on black, then backgrounds 0..7, then a blinking cell.
  Show(23, 1, "fg:");
  // Each number takes two cells in a step of three, so 15 stands in columns 50 and 51. The bare
  // number serves as the attribute, which leaves the background black.
  for (int fg = 0; fg < 16; ++fg) {
    const std::string digits = (fg < 10 ? " " : "") + std::to_string(fg);
    for (int i = 0; i < 2; ++i)
      platform::PutCell(23, 5 + fg * 3 + i, static_cast<uint8_t>(digits[static_cast<size_t>(i)]),
                        static_cast<uint8_t>(fg));
  }
  Show(24, 1, "bg:");
  // The background goes into bits 4 to 6 with white on top: 7 gives 0x7F. Stopping at 7 keeps bit
  // 7, the blink bit, clear.
  for (int bg = 0; bg < 8; ++bg)
    for (int i = 0; i < 3; ++i)
      platform::PutCell(24, 5 + bg * 3 + i, i == 1 ? static_cast<uint8_t>('0' + bg) : ' ',
                        static_cast<uint8_t>(bg << 4 | 15));
  Show(24, 40, "blink:");
  // 0x8E is the blink bit plus foreground 14 on black. It must follow the label, whose padding
  // covers column 47.
  platform::PutCell(24, 47, '*', 0x8E);
}

std::string History(const std::deque<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += "[" + name + "]";
  return text;
}

}  // namespace

int main() {
  if (!platform::StartTerminal()) return 1;
  platform::FillScreen(' ', kText);
  Show(1, 1, "Pennwise key probe: press keys; q quits, c clears the history");
  Show(2, 1, "PID " + std::to_string(getpid()));
  Show(3, 1, "Last key: (none)");
  Show(4, 1, "History: ");
  DrawGlyphTable();
  DrawSamples();
  platform::SetCursorShape(6, 7);
  platform::SetCursorVisible(true);
  // Column 11 is the first cell after the ten characters of "Last key: ", so the cursor rests
  // where the key name appears.
  platform::SetCursorPosition(3, 11);

  std::deque<std::string> history;
  int count = 0;
  bool insert = false;
  for (;;) {
    const std::string key = platform::WaitKey();
    if (key == "q") break;
    if (key == "c") {
      history.clear();
      count = 0;
    } else {
      const std::string name = KeyName(key);
      history.push_back(name);
      // Trimming right after the push keeps at most ten names, the oldest dropped first.
      if (history.size() > kHistoryLength) history.pop_front();
      ++count;
      Show(3, 1, "Last key: " + name);
      Show(5, 1, "Count: " + std::to_string(count));
      if (key == platform::ExtendedKey(platform::scan::Ins)) {
        insert = !insert;
        platform::SetCursorShape(insert ? 1 : 6, 7);
      }
      if (key == platform::ExtendedKey(platform::scan::F10)) platform::Tone(880, 2);
    }
    Show(4, 1, "History: " + History(history));
    // Needed after "c", which skips the branch that normally writes the count.
    if (count == 0) Show(5, 1, "Count: 0");
  }
  // The loop is left only by "q", so this call is reached on every normal exit.
  platform::StopTerminal();
  return 0;
}
