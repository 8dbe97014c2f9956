#pragma once
// The MenuCode table: every command of Pennwise and of its companion
// programs, one row each, with the program that runs it and whether it
// changes the data. Pennwise runs its own rows and hands the others to their
// program (RunCompanion); a companion serves the MenuCodes handed to it from
// a table of its own of the same rows (utilities/companion.cpp,
// setup/setup.cpp), which a test holds to this one.
#include <span>

#include "frame/programs.h"

namespace frame {

// A command gets the menu letter and the item letter of its MenuCode.
using Command = void (*)(char menu, char item);

struct CommandRow {
  char menu;
  const char* items;  // the item letters the row serves; "" serves every item
  Command command;    // none in Pennwise's table for a companion's command
  // The command changes the data (read-only data refuses it).
  bool writes = false;
  Program program = Program::Pennwise;
};

// The row of `table` serving a MenuCode: the first of the menu letter whose
// items hold the item letter; nullptr when no row serves it.
const CommandRow* FindCommandIn(std::span<const CommandRow> table, char menu, char item);

// Pennwise's table: every MenuCode of the three programs.
std::span<const CommandRow> PennwiseCommands();

// The row of Pennwise's table serving a MenuCode, or nullptr when no
// command serves it (the loop then simply goes on with its next pass).
const CommandRow* FindCommand(char menu, char item);

}  // namespace frame
