#pragma once
// A form of plain fields for the tests of field checks: its values shown and
// in FieldText as a finished form leaves them, and what a refusal shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/runstate.h"
#include "tests/support/headless.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace testing_support {

// Starts the headless screen with `keys` and a form of one field per value
// (field i on row 2 + i, columns 10..19), each showing its value on the
// screen and in FieldText as a finished form leaves it.
inline void PrepareForm(const std::string& keys, const std::vector<std::string>& values) {
  StartWithKeys(keys);
  ui::ClearScreen();
  std::string layout = " " + std::to_string(values.size());
  for (size_t i = 1; i <= values.size(); ++i) layout += "," + std::to_string(2 + i) + ",10,19";
  ui::LoadFieldLayoutLine(layout);
  for (size_t i = 1; i <= values.size(); ++i) {
    std::string text = values[i - 1];
    text.resize(10, ' ');
    ui::PrintAt(text, static_cast<int>(2 + i), 10, ui::kFieldColours);
    state::FieldText(static_cast<int>(i)) = text;
  }
}

// The status area as a refused check leaves it while the form waits.
template <typename Check>
std::string StatusAfter(Check check) {
  bool returned = RunUntilKeysEnd(check);
  EXPECT_FALSE(returned) << "the check should wait in the form";
  return ScreenText(25, 33, 55);
}

inline std::string Framed(const std::string& message, int pad) {
  std::string blanks(static_cast<size_t>(pad), ' ');
  return blanks + "█▐│" + message + "│▌█" + blanks;
}

}  // namespace testing_support
