#pragma once
// The pop-up chain calculator of F2: an input line, a running total, a
// memory register, one-letter commands and a settable number of decimals.
#include <string>

namespace ui {

// Runs the calculator over the current screen and returns the total's text
// when it is left with "X" (empty after Esc or when the total is out of
// range). The screen and HelpTopics are as before afterwards.
std::string Calculator();

// F2: the calculator, its result pasted into the field the key was pressed
// in when that field is at least two columns wide and the result fits it.
void CalculatorKey();

}  // namespace ui
