#include "ui/calculator.h"

#include <cmath>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "state/runstate.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/globalkeys.h"
#include "ui/windows.h"

namespace ui {
namespace {

constexpr int kInputRow = 4, kTotalRow = 8, kMemoryRow = 10, kMessageRow = 19;
constexpr int kValueCol = 14, kInputLastCol = 31, kRegisterWidth = 20;
constexpr double kOutOfRange = 1e100;
constexpr double kLargestPlain = 999999999;
// e^230 is about 7.7e99, just under kOutOfRange.
constexpr double kPowerLimit = 230;  // ln of the largest power taken
constexpr const char* kHelpPage = "06";

struct Calc {
  double total = 0;
  double memory = 0;
  int decimals = 2;
  char pending = ' ';         // + - * / or blank
  std::string nextInput;      // text put into the input line for the next step
  bool totalOutOfRange = false;
};

// The text a register shows, and whether it was out of range (the value is
// then cleared and the decimals go back to 2).
std::string RegisterText(Calc& c, double& value, bool& outOfRange) {
  // Negating the test makes NaN count as out of range as well.
  outOfRange = !(std::fabs(value) <= kOutOfRange);
  if (outOfRange) {
    value = 0;
    c.decimals = 2;
    return "Out of Range";
  }
  // At most nine digits are shown, so a large value costs decimals: 12345678 is not below 10^7,
  // and 2 decimals become 1. The lower setting stays in c and applies to later values of both
  // registers.
  if (std::fabs(value) <= kLargestPlain) {
    while (c.decimals > 0 && std::fabs(value) >= std::pow(10.0, 9 - c.decimals)) --c.decimals;
    std::string mask = std::string(static_cast<size_t>(11 - c.decimals), '#') + "." +
                       std::string(static_cast<size_t>(c.decimals), '#');
    return Using(mask, value);
  }
  return Using("##." + std::string(static_cast<size_t>(c.decimals), '#') + "^^^^", value);
}

void ShowRegister(Calc& c, double& value, int row, bool* outOfRangeFlag = nullptr) {
  bool outOfRange = false;
  std::string text = RegisterText(c, value, outOfRange);
  // The flag is rewritten at each display, so the next valid total clears it.
  if (outOfRangeFlag != nullptr) *outOfRangeFlag = outOfRange;
  PrintAt(Space(kRegisterWidth), row, kValueCol, kCalculatorColours);
  PrintAt(text, row, kValueCol, kCalculatorColours);
}

void ShowTotal(Calc& c) { ShowRegister(c, c.total, kTotalRow, &c.totalOutOfRange); }
void ShowMemory(Calc& c) { ShowRegister(c, c.memory, kMemoryRow); }

void DrawCalculator() {
  DrawWindow(1, 20, 3, 34, kCalculatorColours);
  PrintAt("CALCULATOR", 2, 14, kCalculatorColours);
  PrintAt("INPUT:   ", kInputRow, 5, SlotPair{2, 7});
  PrintAt("(+ - * / =)", 6, 5, kCalculatorColours);
  PrintAt("TOTAL:   ", kTotalRow, 5, SlotPair{2, 7});
  PrintAt("MEMORY:  ", kMemoryRow, 5, SlotPair{2, 7});
  const char* const commands[] = {
      "A clear All   │S store + mem.", "M clear Memory│N store - mem.",
      "T clear Total │I store * mem.", "C Change sign │V store / mem.",
      "D set Decimal │R Recall mem.",  "Q sQuare root │E Exponent",
      "X eXit & put  │Esc to exit",
  };
  int row = 12;
  for (const char* line : commands) PrintAt(platform::ToCp437(line), row++, 5, kCalculatorColours);
}

void ApplyPending(Calc& c, double input) {
  switch (c.pending) {
    case '+': c.total += input; break;
    case '-': c.total -= input; break;
    case '*': c.total *= input; break;
    case '/':
      if (input != 0) c.total /= input;
      break;
    default:
      if (input != 0) c.total = input;  // an operator on an empty input keeps the total
      break;
  }
}

// Total to the power of the input. 0 stays 0; a power that has no real
// value (a negative total to a fraction) sounds the tone and changes nothing.
void Power(Calc& c, double input) {
  if (c.total == 0) return;
  // Comparing logarithms finds the overflow before pow runs: 10 to the 101st gives 2.3026 * 101 =
  // 232.6, above 230. The 1e110 stored then makes ShowTotal report it and clear the total.
  if (std::log(std::fabs(c.total)) * input > kPowerLimit) {
    c.total = kOutOfRange * 1e10;
    return;
  }
  if (c.total < 0 && input != std::floor(input)) {
    platform::Tone(1000, 1);
    return;
  }
  c.total = std::pow(c.total, input);
}

// One input step: edits the input line and returns its terminating key
// (upper-cased; "▀" for Esc) with the input's text.
std::string ReadInput(Calc& c, std::string& text) {
  PrintAt(LSet(c.nextInput, kInputLastCol - kValueCol + 1), kInputRow, kValueCol, kFieldColours);
  // Text left by R or C is used once; otherwise the field starts blank.
  c.nextInput.clear();
  SetSingleField(kInputRow, kValueCol, kInputLastCol);
  int field = 1;
  EditForm(std::string("#"), field);
  // Clearing the message only after the edit keeps it readable while the next number is typed.
  PrintAt(Space(kRegisterWidth + 9), kMessageRow, 5, kCalculatorColours);
  text = state::FieldText(1);
  // The one-field layout leaves FieldText(2) to the terminating key. After Esc, FieldText(1) is
  // not refreshed from the screen, so its text must not be used then.
  return Upper(state::FieldText(2));
}

// Runs the commands until X or Esc; returns the result text.
std::string RunCalculator(Calc& c) {
  for (;;) {
    std::string text;
    std::string key = ReadInput(c, text);
    double input = Val(text);
    if (key == kEscResult) return "";
    char k = key.empty() ? '\r' : key[0];
    switch (k) {
      case '\r': case '=':
        ApplyPending(c, input);
        c.pending = ' ';
        ShowTotal(c);
        break;
      case '+': case '-': case '*': case '/':
        ApplyPending(c, input);
        c.pending = k;
        ShowTotal(c);
        break;
      case 'E':
        // The input is the exponent, and a waiting operator is dropped: 2 + followed by 3 E gives
        // 8.
        Power(c, input);
        c.pending = ' ';
        ShowTotal(c);
        break;
      case 'Q':
        // The root is taken of the input, not of the total; a negative input is ignored.
        if (input >= 0) {
          c.total = std::sqrt(input);
          c.pending = ' ';
          ShowTotal(c);
        }
        break;
      case 'A':
        c.total = c.memory = 0;
        c.decimals = 2;
        c.pending = ' ';
        ShowTotal(c);
        ShowMemory(c);
        break;
      case 'T':
        c.total = 0;
        c.totalOutOfRange = false;
        // The row is left blank instead of showing 0, so X straight after T returns empty text.
        PrintAt(Space(kRegisterWidth), kTotalRow, kValueCol, kCalculatorColours);
        break;
      case 'M': c.memory = 0; ShowMemory(c); break;
      case 'S': c.memory += c.total; ShowMemory(c); break;
      case 'N': c.memory -= c.total; ShowMemory(c); break;
      case 'I': c.memory *= c.total; ShowMemory(c); break;
      case 'V':
        if (c.total != 0) {
          c.memory /= c.total;
          ShowMemory(c);
        }
        break;
      case 'R': {
        bool unused = false;
        // A copy, because RegisterText clears an out-of-range value. The recalled number is the
        // displayed text, rounded to the current decimals.
        double memory = c.memory;
        c.nextInput = Trim(RegisterText(c, memory, unused));
        break;
      }
      case 'C': {
        std::string shown = Trim(text);
        // The sign is changed in the text: 5 becomes -5, and -5 loses its first character. The
        // total is not touched.
        c.nextInput = Val(shown) > 0 ? "-" + shown : Mid(shown, 2);
        break;
      }
      case 'D':
        if (input >= 0 && input <= 9) {
          // ShowTotal may lower the setting again: with a total of 12345678, asking for 4 decimals
          // ends at 1.
          c.decimals = CInt(input);
          ShowTotal(c);
          ShowMemory(c);
        } else {
          PrintAt("Must be 0 to 9", kMessageRow, 5, kMessageColours);
        }
        break;
      case 'X':
        if (c.totalOutOfRange) return "";
        return Trim(ScreenRowText(kTotalRow, kValueCol, kInputLastCol));
      default:
        break;
    }
  }
}

}  // namespace

std::string Calculator() {
  auto& g = state::G;
  std::string savedTopics = g.HelpTopics;
  g.HelpTopics = kHelpPage;
  SaveScreen(3);
  DrawCalculator();
  Calc c;
  std::string result = RunCalculator(c);
  RestoreScreen(3);
  g.HelpTopics = savedTopics;
  return result;
}

void CalculatorKey() {
  std::string result = Calculator();
  int first = GlobalKeyFieldFirstCol(), last = GlobalKeyFieldLastCol();
  int width = last - first + 1;
  if (result.empty() || width < 2) return;
  if (static_cast<int>(result.size()) > width || !ReadAmount(result).ok) {
    // Cut digits would be a different number, and a total in the exponent
    // form is not a number a field takes: leave the field as it is.
    platform::Tone(1000, 1);
    return;
  }
  PrintAt(LSet(result, static_cast<size_t>(width)), GlobalKeyFieldRow(), first, kFieldColours);
}

}  // namespace ui
