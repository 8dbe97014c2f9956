#pragma once
// The MenuCode table: which command serves which menu item. A new command
// adds one row to the table in frame/commands.cpp.

namespace frame {

// A command gets the menu letter and the item letter of its MenuCode.
using Command = void (*)(char menu, char item);

struct CommandRow {
  char menu;
  const char* items;  // the item letters the row serves; "" serves every item
  Command command;
  // The command changes the data (read-only data refuses it).
  bool writes = false;
};

// The row serving a MenuCode, or nullptr when no command serves it (the
// loop then simply goes on with its next pass).
const CommandRow* FindCommand(char menu, char item);

}  // namespace frame
