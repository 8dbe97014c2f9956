#include "frame/commands.h"

#include <cstring>

#include "checking/bills.h"
#include "checking/editdelete.h"
#include "checking/entry.h"
#include "forms/picklist.h"
#include "frame/config.h"
#include "frame/dosportal.h"
#include "frame/framecommands.h"
#include "invest/change.h"
#include "invest/entry.h"
#include "names/accounts.h"
#include "names/namelists.h"
#include "names/sort.h"
#include "reconcile/balance.h"
#include "reports/options.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "ui/windows.h"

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

int NameListKindFor(char menu) {
  if (menu == 'G') return state::kGroupNames;
  if (menu == 'A') return state::kInvestAccountNames;
  return state::kSubAccountNames;
}

// Items A, E, I and R of the G, A and M menus. Editing, inserting and
// renumbering work on the list shown from row 12, with the transaction
// file the list classifies open.
void NameListCommand(char menu, char item) {
  PrepareNameList(menu);
  if (item == 'A') {
    names::AddNames(NameListKindFor(menu));
    return;
  }
  ui::DrawMainFrame(0);
  forms::NamePickList(12, G.NameFileNumber);
  int account = store::IsSubAccountNamesCode(G.NameFileNumber) ? G.NameFileNumber - store::kAccounts
                                                                 : G.NameFileNumber;
  store::OpenEntryFile(account, G.ActiveSubAccount);
  if (item == 'E') names::EditName();
  if (item == 'I') names::InsertName();
  if (item == 'R') names::RenumberName();
  // The next start is to find the same sub-account active.
  if (menu == 'M') FollowSubAccountNote(false);
}

// A new active account is kept in the configuration at once, with the
// sub-account 1 it starts on.
void ChangeAccountCommand(char, char) {
  if (!names::ChangeAccount()) return;
  std::string noMenuCode;
  ConfigFile(kConfigSaveNewAccount, noMenuCode);
}

constexpr bool kWrites = true;
constexpr Program kUtilities = Program::Utilities;
constexpr Program kSetup = Program::Setup;

// Rows are looked up in order; the first row of the menu letter whose
// items hold the item letter serves it.
const CommandRow kCommands[] = {
    {'~', "", [](char, char) { ErrorTest(); }},
    {'C', "A", [](char, char) { checking::CheckingEntry(); }, kWrites},
    {'C', "E", [](char, char) { checking::EditChecking(); }, kWrites},
    {'C', "B", [](char, char) { reconcile::BalanceAccount(); }, kWrites},
    {'C', "P", [](char, char) { checking::PayBills(); }, kWrites},
    {'O', "C", [](char, char) { names::SortChecking(); }, kWrites},
    {'O', "U", [](char, char) { names::SortUnpaid(); }, kWrites},
    {'I', "O", [](char, char) { names::SortInvestments(); }, kWrites},
    {'C', "R", [](char, char) { reports::RunCheckingReports(); }},
    {'I', "R", [](char, char) { reports::RunInvestmentReports(); }},
    {'C', "W", [](char, char) { names::SetWarningLevel(); }, kWrites},
    {'I', "A", [](char, char) { invest::AddInvestmentData(); }, kWrites},
    {'I', "E", [](char, char) { invest::ChangeInvestmentData(); }, kWrites},
    {'U', "iT", nullptr, kWrites, kUtilities},
    {'U', "E", nullptr, false, kUtilities},
    {'U', "N", [](char, char) { ChangeDataFloppy(); }},
    {'P', "CI", nullptr, false, kUtilities},
    {'W', "BSC", nullptr, kWrites, kUtilities},  // printed checks are marked; CHECKS.PW7
    {'W', "T", nullptr, false, kUtilities},
    {'D', "DdPpE", [](char, char item) { DosPortal(item); }},
    {'S', "R", nullptr, kWrites, kSetup},  // check and repair, restore
    {'S', "SOP", nullptr, false, kSetup},  // CONFIG.PW7 only, or nothing
    {'S', "N", [](char, char) { names::ChangeOwnerName(); }, kWrites},
    {'Q', "", [](char, char) { QuitProgram(); }},
    {'G', "AEIR", NameListCommand, kWrites},
    {'A', "AEIR", NameListCommand, kWrites},
    {'M', "AEIR", NameListCommand, kWrites},
    {'M', "S",
     [](char menu, char) {
       PrepareNameList(menu);
       names::SelectSubAccount();
     }},
    {'N', "", ChangeAccountCommand, kWrites},  // saves the account names
};

}  // namespace

const CommandRow* FindCommandIn(std::span<const CommandRow> table, char menu, char item) {
  for (const CommandRow& row : table) {
    if (row.menu != menu) continue;
    if (row.items[0] == '\0' || (item != '\0' && std::strchr(row.items, item) != nullptr)) return &row;
  }
  return nullptr;
}

std::span<const CommandRow> PennwiseCommands() { return kCommands; }

const CommandRow* FindCommand(char menu, char item) { return FindCommandIn(kCommands, menu, item); }

}  // namespace frame
