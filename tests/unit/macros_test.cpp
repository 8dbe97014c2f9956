/*
 * Checks how a macro name is cleaned in place: letters upper-cased, the tried punctuation dropped
 * except the underscore.
 */
#include "reports/macros.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/wiring.h"

namespace {

TEST(FieldChecks, CleanMacroName) {
  frame::ResetProgram();
  struct Case {
    std::string name;
    bool empty;
    std::string cleaned;
  };
  // The split literal keeps the 9 out of the hex escape.
  for (const auto& c : {Case{"", true, ""}, Case{"        ", true, "        "},
                        Case{"my-rep 1", false, "MYREP1"}, Case{"a_b[c]^~", false, "A_BC"},
                        Case{"caf\x82"
                             "9",
                             false, "CAF9"},
                        Case{"@`{", false, ""}}) {
    std::string name = c.name;
    // True means blank beforehand: "@`{" gives false though nothing remains.
    EXPECT_EQ(reports::CleanMacroName(name), c.empty) << c.name;
    EXPECT_EQ(name, c.cleaned) << c.name;
  }
}

}  // namespace
