/*
 * Checks that the command tables of Pennwise and its two companion programs agree on which program
 * runs each two-letter MenuCode, a menu letter followed by an item letter. The tables are compared
 * in both directions: from Pennwise's rows to the companion's, and from each companion's rows back
 * to Pennwise's. A list of known codes pins the program and the write flag, and a small table made
 * here pins the lookup rule the other tests rely on.
 */
#include "frame/commands.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "setup/setup.h"
#include "utilities/companion.h"

namespace {

using frame::CommandRow;
using frame::Program;

std::span<const CommandRow> CommandsOf(Program program) {
  if (program == Program::Utilities) return utilities::UtilityCommands();
  if (program == Program::Setup) return setup::SetupCommands();
  return frame::PennwiseCommands();
}

// The braces make a string of the two characters; with parentheses, 'C' and 'A' would mean 67
// copies of 'A'.
std::string Code(char menu, char item) { return std::string{menu, item}; }

// Pennwise hands a companion only MenuCodes it serves: a row added to
// Pennwise's table for a companion needs the companion's row too.
TEST(MenuCodes, EveryCodePennwiseHandsOverIsServedByItsProgram) {
  for (const CommandRow& row : frame::PennwiseCommands()) {
    // Pennwise runs these rows itself, so the row must carry its own function and there is no
    // companion table to search.
    if (row.program == Program::Pennwise) {
      EXPECT_NE(row.command, nullptr) << row.menu << row.items;
      continue;
    }
    // Each character of items is one item, so "BS" is looked up as 'B' and then as 'S'. A row with
    // empty items has none to walk.
    for (const char* item = row.items; *item != '\0'; ++item) {
      const CommandRow* served = frame::FindCommandIn(CommandsOf(row.program), row.menu, *item);
      // Stops the test here, since the next check reads through the pointer.
      ASSERT_NE(served, nullptr) << Code(row.menu, *item) << " is not served by "
                                 << ProgramFile(row.program);
      EXPECT_NE(served->command, nullptr) << Code(row.menu, *item);
    }
  }
}

// Which program runs a MenuCode, and whether read-only data refuses it.
TEST(MenuCodes, EachCodeGoesToItsProgram) {
  struct Case {
    const char* code;
    Program program;
    bool writes;
  };
  // One menu can be split between programs: UE goes to Utilities but UN stays in Pennwise. Letter
  // case counts, as in Ui.
  const Case cases[] = {
      {"CA", Program::Pennwise, true},   {"CR", Program::Pennwise, false},
      {"UE", Program::Utilities, false}, {"Ui", Program::Utilities, true},
      {"UT", Program::Utilities, true},  {"UN", Program::Pennwise, false},
      {"PC", Program::Utilities, false}, {"PI", Program::Utilities, false},
      {"WB", Program::Utilities, true},  {"WT", Program::Utilities, false},
      {"SR", Program::Setup, true},      {"SO", Program::Setup, false},
      {"SP", Program::Setup, false},     {"SN", Program::Pennwise, true},
  };
  for (const Case& c : cases) {
    const CommandRow* row = frame::FindCommand(c.code[0], c.code[1]);
    ASSERT_NE(row, nullptr) << c.code;
    EXPECT_EQ(row->program, c.program) << c.code;
    EXPECT_EQ(row->writes, c.writes) << c.code;
  }
  EXPECT_STREQ(frame::ProgramFile(Program::Utilities), "UTILPW7.OVL");
  EXPECT_STREQ(frame::ProgramFile(Program::Setup), "SETUPPW7.OVL");
}

// ...and a companion serves no MenuCode that Pennwise would run itself or
// hand to the other companion.
TEST(MenuCodes, EveryCompanionCommandIsHandedToItsProgram) {
  for (Program program : {Program::Utilities, Program::Setup}) {
    for (const CommandRow& row : CommandsOf(program)) {
      EXPECT_NE(row.command, nullptr) << row.menu << row.items;
      for (const char* item = row.items; *item != '\0'; ++item) {
        const CommandRow* pennwise = frame::FindCommand(row.menu, *item);
        ASSERT_NE(pennwise, nullptr) << Code(row.menu, *item);
        // The first matching row in Pennwise's table decides, so an earlier row for another
        // program would fail here.
        EXPECT_EQ(pennwise->program, program) << Code(row.menu, *item);
      }
    }
  }
}

TEST(MenuCodes, TheFirstRowOfTheMenuWhoseItemsHoldTheItemServesIt) {
  // Empty items match every item of that menu. Both W rows match 'S', so only their order gives it
  // to the first; 'T' falls through to the second.
  const CommandRow table[] = {
      {'W', "BS", nullptr, true},
      {'W', "", nullptr},
      {'Q', "", nullptr},
  };
  EXPECT_EQ(frame::FindCommandIn(table, 'W', 'S'), &table[0]);
  EXPECT_EQ(frame::FindCommandIn(table, 'W', 'T'), &table[1]);
  // A plain strchr would find the NUL that ends "BS" and wrongly pick the first row.
  EXPECT_EQ(frame::FindCommandIn(table, 'W', '\0'), &table[1])
      << "no item: only a row of every item";
  EXPECT_EQ(frame::FindCommandIn(table, 'Q', 'x'), &table[2]);
  EXPECT_EQ(frame::FindCommandIn(table, 'C', 'A'), nullptr);
  // With the span cut to the first row, no row of every item is left to catch the missing item.
  EXPECT_EQ(frame::FindCommandIn(std::span<const CommandRow>(table, 1), 'W', '\0'), nullptr);
}

}  // namespace
