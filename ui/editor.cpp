#include "ui/editor.h"

#include <string_view>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "state/runstate.h"
#include "store/records.h"
#include "ui/basic.h"
#include "ui/globalkeys.h"
#include "ui/windows.h"

namespace ui {
namespace {

namespace key = platform::scan;

using state::FieldText;
using state::G;

constexpr int kStatusCol = kStatusAreaCol;
constexpr int kStatusWidth = kStatusAreaWidth;
constexpr uint8_t kTypedBlank = 0;  // a blank typed in insert mode, kept through trimming
const std::string kPressEnter = "    Press ENTER Key    ";
// Keys that end the number in digits mode, besides Enter. Each has a case in the calculator's
// RunCalculator; a letter missing here would never get there, as Accepted refuses letters in this
// mode.
constexpr std::string_view kDigitModeKeys = "+-/*=ACDEIMNQRSTVX";

enum Mode { kText = 0, kSingleKey = 1, kMenuKey = 2, kDigits = 3, kPaging = 4 };

// Everything one call of EditForm keeps while it runs.
struct Editor {
  Mode mode = kText;
  char fill = ' ';
  bool typing = true;
  int field = 1;
  int col = 1;
  int lastMinute = -1;
  bool nameEnded = false;  // in the file-name field: further letters are not taken
  std::string templ;

  // Geometry is read from G.Layout at every call, so anything run by DispatchGlobalKey has to
  // leave the layout as it was.
  int Row(int f) const { return G.Layout.FieldRow[static_cast<size_t>(f)]; }
  int First(int f) const { return G.Layout.FieldFirstCol[static_cast<size_t>(f)]; }
  int Last(int f) const { return G.Layout.FieldLastCol[static_cast<size_t>(f)]; }
  int Width(int f) const { return Last(f) - First(f) + 1; }
  int Count() const { return G.Layout.FieldCount; }
};

// Finish collects every field from the screen; Return leaves FieldText as the key handler set it.
enum class Outcome { Continue, Finish, Return };

// The field's cells as they are, typed blanks (code 0) included.
std::string RawField(const Editor& e, int f) {
  std::string text;
  for (int c = e.First(f); c <= e.Last(f); ++c)
    text += static_cast<char>(platform::GetCell(e.Row(f), c).ch);
  return text;
}

// Redraws a field's text from its first column in (2, 1), blanking the rest
// of the field.
void RedrawField(const Editor& e, int f, const std::string& text) {
  PrintAt(LSet(text, static_cast<size_t>(e.Width(f))), e.Row(f), e.First(f), kFieldColours);
}

void ColourField(const Editor& e, int f, uint8_t attr) {
  for (int c = e.First(f); c <= e.Last(f); ++c) platform::SetAttribute(e.Row(f), c, attr);
}

void MarkCurrent(const Editor& e) { ColourField(e, e.field, AttributeOf(0, 7)); }
void Unmark(const Editor& e, int f) { ColourField(e, f, SlotAttribute(kFieldColours)); }

void MakeCurrent(Editor& e, int f) {
  e.nameEnded = false;
  Unmark(e, e.field);
  e.field = f;
  MarkCurrent(e);
  e.col = e.First(f);
}

void ClearStatusArea(const Editor& e) {
  PrintAt(std::string(kStatusWidth, e.fill), 25, kStatusCol, kFieldColours);
}

void PreviousFieldOnRow(Editor& e) {
  e.typing = true;
  if (e.field == 1) {
    platform::Tone(400, 2);
    return;
  }
  int target = e.field - 1;
  // Fields on other rows that lie between in layout order are skipped; with none left on this row,
  // the neighbour in layout order is taken.
  for (int f = e.field - 1; f >= 1; --f) {
    if (e.Row(f) == e.Row(e.field)) {
      target = f;
      break;
    }
  }
  MakeCurrent(e, target);
}

void NextFieldOnRow(Editor& e) {
  if (e.field == e.Count()) {
    platform::Tone(350, 2);
    return;
  }
  int target = e.field + 1;
  for (int f = e.field + 1; f <= e.Count(); ++f) {
    if (e.Row(f) == e.Row(e.field)) {
      target = f;
      break;
    }
  }
  MakeCurrent(e, target);
}

bool Overlaps(const Editor& e, int a, int b) { return e.First(a) <= e.Last(b) && e.First(b) <= e.Last(a); }

// Finds the field above (step -1) or below (step +1): the first field on the
// nearest row in that direction that overlaps the current columns, else the
// first field found on another row, else the neighbour in layout order.
void SearchVertical(Editor& e, int step) {
  int fallback = e.field + step;
  int targetRow = 0;
  int found = 0;
  for (int f = e.field + step; f >= 1 && f <= e.Count(); f += step) {
    bool beyond = step < 0 ? e.Row(f) < e.Row(e.field) : e.Row(f) > e.Row(e.field);
    if (!beyond) continue;
    // The first row met in layout order becomes the target, which is the nearest one only when the
    // layout lists its rows from top to bottom.
    if (targetRow == 0) {
      targetRow = e.Row(f);
      found = f;
    }
    if (e.Row(f) == targetRow && Overlaps(e, f, e.field)) {
      found = f;
      break;
    }
  }
  MakeCurrent(e, found != 0 ? found : fallback);
}

void Finish(Editor& e) {
  // All fields are overwritten here. In digits mode FieldText(2) already holds the terminating
  // key, so such a form may have only one field.
  for (int f = 1; f <= e.Count(); ++f) FieldText(f) = ReadFieldFromScreen(f);
  Unmark(e, e.field);
  platform::SetCursorPosition(1, 1);
  platform::SetCursorVisible(false);
}

void BlankAtCursor(Editor& e) {
  std::string text = RawField(e, e.field);
  size_t pos = static_cast<size_t>(e.col - e.First(e.field));
  text.erase(pos, 1);
  RedrawField(e, e.field, RTrim(text));
}

// In the file-name field a "." ends the name: the rest of the field is
// blanked and what is typed after it, or past the field's end, is not
// taken (a tone), so that an extension typed out of habit never reaches
// the next field. True when the key was dealt with so.
bool EndOfFileName(Editor& e, char key) {
  if (!G.Layout.FileNameFields.test(static_cast<size_t>(e.field))) return false;
  if (e.nameEnded) {
    platform::Tone(1000, 1);
    return true;
  }
  if (key != '.') return false;
  const std::string text =
      RawField(e, e.field).substr(0, static_cast<size_t>(e.col - e.First(e.field)));
  RedrawField(e, e.field, RTrim(text));
  e.nameEnded = true;
  return true;
}

void TypeCharacter(Editor& e, char key) {
  if (!e.typing || EndOfFileName(e, key)) return;
  if (e.col == e.First(e.field))
    PrintAtColours(std::string(static_cast<size_t>(e.Width(e.field)), ' '), e.Row(e.field),
                   e.First(e.field), 0, 7);
  if (G.Config.InsertMode == 1) {
    std::string text = RawField(e, e.field);
    size_t pos = static_cast<size_t>(e.col - e.First(e.field));
    text.insert(pos, 1, key == ' ' ? static_cast<char>(kTypedBlank) : key);
    text = RTrim(text.substr(0, static_cast<size_t>(e.Width(e.field))));
    PrintAt(text, e.Row(e.field), e.First(e.field), kFieldColours);
  } else {
    PrintAt(std::string(1, key), e.Row(e.field), e.col, kFieldColours);
  }
  if (e.col < e.Last(e.field)) {
    ++e.col;
  } else if (G.Layout.FileNameFields.test(static_cast<size_t>(e.field))) {
    e.nameEnded = true;
  } else if (e.field < e.Count()) {
    MakeCurrent(e, e.field + 1);
  } else {
    platform::SetCursorVisible(false);
    PrintAt(kPressEnter, 25, kStatusCol, kFieldColours);
    e.typing = false;
  }
}

void Backspace(Editor& e) {
  e.nameEnded = false;
  if (e.col > e.First(e.field)) {
    std::string text = RawField(e, e.field);
    text.erase(static_cast<size_t>(e.col - e.First(e.field) - 1), 1);
    RedrawField(e, e.field, RTrim(text));
    --e.col;
    e.typing = true;
  } else if (e.field == 1) {
    PreviousFieldOnRow(e);
  } else {
    MakeCurrent(e, e.field - 1);
    e.col = e.Last(e.field);
    PrintAt(" ", e.Row(e.field), e.col, kNormalColours);
  }
}

// Text fields take every printable character of the code page: ASCII and
// the letters, symbols and box characters 128..254 (the files store
// code-page bytes, so a payee named Café is kept as typed). 255 is the
// code page's non-breaking blank.
bool Accepted(const Editor& e, char key) {
  // char may be signed, so codes from 128 up would compare as negative.
  auto code = static_cast<uint8_t>(key);
  // Minus is not accepted as part of a number, because it ends the number as an operator.
  if (e.mode == kDigits) return (key >= '0' && key <= '9') || key == '.';
  return code >= 32 && code <= 254;
}

Outcome OrdinaryKey(Editor& e, char key) {
  // One key answers these modes, unchanged in case; the screen is not read.
  if (e.mode == kSingleKey || e.mode == kMenuKey) {
    // Esc reads as "▀" in every mode, so callers test for it one way.
    FieldText(1) = key == '\x1b' ? kEscResult : std::string(1, key);
    return Outcome::Return;
  }
  // Small letters match too, but the key is stored as typed. Testing this before the switch lets
  // Enter end the input from any field.
  if (e.mode == kDigits && (key == '\r' || kDigitModeKeys.find(static_cast<char>(
                                              key >= 'a' && key <= 'z' ? key - 32 : key)) !=
                                              std::string_view::npos)) {
    FieldText(2) = std::string(1, key);
    return Outcome::Finish;
  }
  switch (key) {
    case '\b':
      Backspace(e);
      return Outcome::Continue;
    case '\t':
      NextFieldOnRow(e);
      return Outcome::Continue;
    case '\r':
      if (e.field == e.Count()) return Outcome::Finish;
      MakeCurrent(e, e.field + 1);
      return Outcome::Continue;
    case '\x1b':
      FieldText(e.mode == kDigits ? 2 : 1) = kEscResult;
      Unmark(e, e.field);
      return Outcome::Return;
    default:
      if (Accepted(e, key)) TypeCharacter(e, key);
      return Outcome::Continue;
  }
}

// The range test relies on the scan codes of F1 to F8 being consecutive. F7 alone is left to the
// later tests in ExtendedKey.
bool IsGlobalKey(int code) {
  return (code >= key::F1 && code <= key::F8 && code != key::F7) || code == key::F10 ||
         code == key::ShiftF7;
}

Outcome PagingKey(Editor& e, int code) {
  const std::string& result =
      code == key::PgUp ? kPgUpResult : code == key::PgDn ? kPgDnResult : kHomeResult;
  // Paging mode takes PgUp, PgDn and Home, single-key mode only the first two; text and digits
  // modes ignore all three.
  bool returned = e.mode == kPaging || (e.mode == kSingleKey && code != key::Home);
  if (e.mode == kMenuKey && code == key::Home) {
    // The menu bar starts over on Home, so the menu reader hands it back.
    FieldText(1) = platform::ExtendedKey(code);
    return Outcome::Return;
  }
  if (!returned) return Outcome::Continue;
  FieldText(1) = result;
  return Outcome::Return;
}

Outcome ExtendedKey(Editor& e, int code) {
  e.nameEnded = false;  // moved within the file name: it may be typed over
  if (IsGlobalKey(code)) {
    DispatchGlobalKey({code, e.mode == kDigits, e.templ, e.field, e.col});
    if (code == key::F10) {
      e.col = e.First(e.field);
      e.typing = true;
    }
    return Outcome::Continue;
  }
  if (code == key::PgUp || code == key::PgDn || code == key::Home) return PagingKey(e, code);
  if (code == key::Ins) {
    G.Config.InsertMode = G.Config.InsertMode == 1 ? 0 : 1;
    ShowInsertMode();
    return Outcome::Continue;
  }
  if (code == key::Del) {
    if (e.Width(e.field) >= 2) BlankAtCursor(e);
    return Outcome::Continue;
  }
  if (e.mode == kMenuKey) {
    FieldText(1) = platform::ExtendedKey(code);
    return Outcome::Return;
  }
  switch (code) {
    case key::Up:
      e.typing = true;
      if (e.field == 1) {
        e.col = e.First(e.field);
        platform::Tone(100, 2);
      } else {
        SearchVertical(e, -1);
      }
      break;
    case key::Left:
      if (!e.typing) {
        e.typing = true;
        e.col = e.Last(e.field);
      } else if (e.col == e.First(e.field)) {
        PreviousFieldOnRow(e);
      } else {
        --e.col;
      }
      break;
    case key::Right:
      if (e.col == e.Last(e.field)) NextFieldOnRow(e);
      else ++e.col;
      break;
    case key::Down:
      if (e.field == e.Count()) {
        e.col = e.Last(e.field);
        platform::Tone(300, 2);
      } else {
        SearchVertical(e, +1);
      }
      break;
    case key::End:
    case key::F9:
      if (e.mode == kDigits) FieldText(2) = kEnterKey;
      return Outcome::Finish;
    case key::CtrlLeft:
      PreviousFieldOnRow(e);
      break;
    case key::CtrlRight:
      NextFieldOnRow(e);
      break;
    default:
      e.col = e.First(e.field);
      e.typing = true;
      break;
  }
  return Outcome::Continue;
}

Mode ModeOf(const std::string& templ) {
  if (templ.empty()) return kText;
  // A prompt such as BAD DATE must not begin with one of these four characters, or it would change
  // the mode.
  switch (templ[0]) {
    case '!': return kSingleKey;
    case '@': return kMenuKey;
    case '#': return kDigits;
    case '$': return kPaging;
    default: return kText;
  }
}

std::string AccountNameShown() {
  int account = CInt(Val(G.Names.FileNumberText));
  if (account > store::kAccounts) account -= store::kAccounts;
  if (account < 1 || account > store::kAccounts) return "";
  return G.AccountNames[static_cast<size_t>(account)];
}

// Shows the template (or the account name) in the status area at entry.
void ShowPrompt(Editor& e, const std::string& templ) {
  const std::string fillTemplate = "░"_cp;
  if (!templ.empty() && templ[0] == fillTemplate[0]) e.fill = fillTemplate[0];
  if (templ == fillTemplate) return;
  std::string text = templ;
  if (e.mode == kMenuKey) text = AccountNameShown();
  if (e.mode == kDigits || e.mode == kPaging) text = std::string(kStatusWidth, ' ');
  // A message too long for its frame is shown without it, so that it never
  // spills over the neighbouring parts of the status row.
  const std::string frameLeft = "█▐│"_cp, frameRight = "│▌█"_cp;
  const bool fitsFramed =
      text.size() + frameLeft.size() + frameRight.size() <= static_cast<size_t>(kStatusWidth);
  if (e.mode != kMenuKey && !Trim(text).empty())
    text = fitsFramed ? frameLeft + text + frameRight
                      : LSet(Trim(text), static_cast<size_t>(kStatusWidth));
  CentreText(kStatusWidth, text);
  if (e.mode != kSingleKey) PrintAt(text, 25, kStatusCol, kFieldColours);
}

// The time of day on row 2 when the minute has changed; the title row's
// date follows the day, with or without the clock.
void ShowClock(Editor& e) {
  std::string time = platform::SystemTime().substr(0, 5);
  int minute = CInt(Val(time.substr(3, 2)));
  if (minute == e.lastMinute) return;
  RefreshTitleDate();
  if (G.Config.ClockOption != "Y" || G.StatusLineOn != 1) return;
  PrintAt(time, 2, 64, kNormalColours);
  e.lastMinute = minute;
}

std::string NextKey(Editor& e) {
  for (;;) {
    platform::SetCursorPosition(e.Row(e.field), e.col);
    platform::SetCursorVisible(e.typing);
    // Polling instead of waiting keeps the clock running between keys.
    std::string key = platform::PollKey();
    if (!key.empty()) return key;
    ShowClock(e);
    platform::IdlePause();
  }
}

}  // namespace

void EditForm(std::string& templ, int& field) {
  Editor e;
  e.templ = templ;
  e.mode = ModeOf(templ);
  ShowInsertMode();
  ShowPrompt(e, templ);
  G.ErrorState = state::kNoError;
  if (field < 1 || field > e.Count()) field = 1;
  e.field = field;
  MarkCurrent(e);
  e.col = e.First(e.field);

  Outcome outcome = Outcome::Continue;
  while (outcome == Outcome::Continue) {
    std::string key = NextKey(e);
    if (e.mode != kSingleKey) ClearStatusArea(e);
    // An extended key arrives as a zero byte and its scan code.
    if (key.size() == 2 && key[0] == '\0')
      outcome = ExtendedKey(e, static_cast<uint8_t>(key[1]));
    else
      outcome = OrdinaryKey(e, key[0]);
  }
  if (outcome == Outcome::Finish) Finish(e);
  field = e.field;
  // The template comes back as fill characters, so a caller that reuses the variable gets text
  // mode unless it sets the prompt again.
  templ = std::string(kStatusWidth, e.fill);
}

void LoadFieldLayoutLine(const std::string& line) {
  std::vector<int> numbers;
  for (const std::string& item : SplitCommas(line)) numbers.push_back(CInt(Val(item)));
  auto& layout = G.Layout;
  int count = numbers.empty() ? 0 : numbers[0];
  if (count < 1 || count > state::kMaxFields || numbers.size() < static_cast<size_t>(1 + 3 * count))
    return;  // a broken layout line is a programming error; keep the old layout
  layout.FieldCount = static_cast<int16_t>(count);
  layout.FileNameFields.reset();
  for (int i = 1; i <= count; ++i) {
    auto k = static_cast<size_t>(i);
    layout.FieldRow[k] = static_cast<int16_t>(numbers[k * 3 - 2]);
    layout.FieldFirstCol[k] = static_cast<int16_t>(numbers[k * 3 - 1]);
    layout.FieldLastCol[k] = static_cast<int16_t>(numbers[k * 3]);
  }
}

void SetSingleField(int row, int firstCol, int lastCol) {
  G.Layout.FieldCount = 1;
  G.Layout.FileNameFields.reset();
  G.Layout.FieldRow[1] = static_cast<int16_t>(row);
  G.Layout.FieldFirstCol[1] = static_cast<int16_t>(firstCol);
  G.Layout.FieldLastCol[1] = static_cast<int16_t>(lastCol);
}

std::string FieldAnswer(int field) { return Upper(Trim(FieldText(field))); }

bool AnsweredYes(int field) { return FieldAnswer(field) == "Y"; }

bool FieldAmount(int field, double& value) {
  const AmountReading typed = ReadAmount(FieldText(field), '.', G.Config.CurrencySymbol);
  value = typed.value;
  return typed.ok;
}

bool FieldAmount(int field, double& value, const std::string& shownText, double stored) {
  if (Trim(FieldText(field)) != Trim(shownText)) return FieldAmount(field, value);
  value = stored;
  return true;
}

std::string BlankTemplate() { return std::string(kStatusWidth, ' '); }

void RunForm(const std::string& layoutLine) {
  LoadFieldLayoutLine(layoutLine);
  int start = G.Layout.FieldLastCol[1] - G.Layout.FieldFirstCol[1] + 1 == 8 ? 2 : 1;
  int field = start;
  EditForm(BlankTemplate(), field);
  G.Layout.CurrentField = static_cast<int16_t>(field);
}

std::string ReadKey(int row, int col) {
  // This replaces the current layout, and the key replaces FieldText(1), so a form used afterwards
  // has to be loaded again.
  SetSingleField(row, col, col);
  int field = 1;
  EditForm("!", field);
  return FieldText(1);
}

}  // namespace ui
