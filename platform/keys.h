#pragma once
// The PC key codes every backend delivers: an ordinary key is one CP437
// character, an extended key is character 0 followed by its scan code.
#include <string>

namespace platform {

// PC scan codes of the extended keys.
namespace scan {
constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67,
              F10 = 68, ShiftF7 = 90, Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77,
              End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83, CtrlLeft = 115, CtrlRight = 116;
}
// The two-character key text of an extended key.
inline std::string ExtendedKey(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

}  // namespace platform
