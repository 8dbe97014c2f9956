#include "frame/commands.h"

#include <cstring>

#include "checking/entry.h"
#include "frame/framecommands.h"
#include "frame/dosportal.h"
#include "invest/entry.h"
#include "state/runstate.h"
#include "store/namefiles.h"

namespace frame {
namespace {

using state::G;

// The settings of the name-list family: which name file, its help pages and
// the headings of its screens.
struct NameListSettings {
  char menu;
  const char* helpTopics;
  const char* numberHeading;
  const char* nameHeading;
  const char* listLetter;
};

const NameListSettings kNameLists[] = {
    {'G', "565758", "Group Number", "Group Name", "P"},
    {'A', "685758", "Account Number", "Account Name", "I"},
    {'M', "171819", "SubAcct Number", "SubAcct Name", "S"},
};

int NameFileNumberFor(char menu) {
  if (menu == 'G') return G.ActiveAccount;
  if (menu == 'M') return store::SubAccountNamesCode(G.ActiveAccount);
  return store::kInvestAccountNamesCode;
}

// Before any G, A or M command: opens the name file and hands its settings on.
void PrepareNameList(char menu) {
  for (const auto& settings : kNameLists) {
    if (settings.menu != menu) continue;
    G.NameFileNumber = static_cast<int16_t>(NameFileNumberFor(menu));
    store::OpenNameFile(G.NameFileNumber);
    G.HelpTopics = settings.helpTopics;
    G.NameNumberHeading = settings.numberHeading;
    G.NameHeading = settings.nameHeading;
    G.NameListLetter = settings.listLetter;
  }
}

// Adding, editing, inserting and renumbering names come with the name
// lists; until then the name file is opened and the loop goes on.
void NameListCommand(char menu, char) { PrepareNameList(menu); }

void Companion(char menu, char item) { RunCompanion(item, menu); }

// Rows are looked up in order; the first row of the menu letter whose
// items hold the item letter serves it.
const CommandRow kCommands[] = {
    {'~', "", [](char, char) { ErrorTest(); }},
    {'C', "A", [](char, char) { checking::CheckingEntry(); }},
    {'I', "A", [](char, char) { invest::AddInvestmentData(); }},
    {'U', "iET", Companion},
    {'U', "N", [](char, char) { ChangeDataFloppy(); }},
    {'P', "CI", Companion},
    {'W', "BSTC", Companion},
    {'D', "DdPpE", [](char, char item) { DosPortal(item); }},
    {'S', "SOPR", Companion},
    {'Q', "", [](char, char) { QuitProgram(); }},
    {'G', "", NameListCommand},
    {'A', "", NameListCommand},
    {'M', "", NameListCommand},
};

}  // namespace

const CommandRow* FindCommand(char menu, char item) {
  for (const CommandRow& row : kCommands) {
    if (row.menu != menu) continue;
    if (row.items[0] == '\0' || (item != '\0' && std::strchr(row.items, item) != nullptr)) return &row;
  }
  return nullptr;
}

}  // namespace frame
