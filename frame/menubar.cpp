#include "frame/menubar.h"

#include <optional>
#include <string_view>
#include <vector>

#include "state/runstate.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace frame {

using state::FieldText;
using state::G;
namespace {

// One item of a pull-down. Texts are written with their real characters and
// converted to CP437 when shown.
struct MenuItem {
  const char* text;
  char hot;                 // the key that picks the item (upper case)
  const char* description;  // shown on row 22, padded so that it ends in the tag
  const char* tag;          // the program that serves the item
  const char* helpTopics;   // F1 pages while the item is highlighted
  char opens = 0;           // letter of the submenu the item opens, 0 for a command
};

// One pull-down: a top-level menu under its title, or a submenu.
struct Menu {
  char letter;
  char owner;    // the top-level menu it belongs to (itself for a top-level one)
  int titleCol;  // first column of its title on row 5; 0 for a submenu
  int firstRow;
  int column;    // column of the item texts
  int width;     // width of the text area of the box
  std::vector<MenuItem> items;
};

constexpr int kTitleRow = 5;
constexpr int kTitleWidth = 11;
constexpr int kDescriptionRow = 22;
constexpr int kDescriptionWidth = 78;
constexpr int kPromptRow = 23;

constexpr const char* kPW = "▌PW▐";
constexpr const char* kUT = "■UT■";
constexpr const char* kSU = "≡SU≡";
constexpr const char* kANY = "▌ANY";
constexpr const char* kPWUT = "▌PW&UT▐";

constexpr std::string_view kTopLevelLetters = "CIUDSQ";

MenuItem QuitItem(const char* helpTopics) {
  return {"Quit", 'Q', "Quit submenu and return to main menu.", "ANY", helpTopics};
}

// The name-list submenus of purchase groups and investment accounts.
std::vector<MenuItem> NameListItems(const char* helpTopics, const char* add, const char* edit,
                                    const char* insert, const char* renumber) {
  return {{"Add new name", 'A', add, kPW, helpTopics},
          {"Edit names", 'E', edit, kPW, helpTopics},
          {"Insert name", 'I', insert, kPW, helpTopics},
          {"Renumber", 'R', renumber, kPW, helpTopics},
          QuitItem(helpTopics)};
}

// Every pull-down; the top-level ones first, in the order of their titles.
const std::vector<Menu>& Menus() {
  static const std::vector<Menu> menus = {
      {'C', 'C', 4, 7, 5, 18,
       {{"Add account data", 'A', "Add checks, deposits, unpaid bills, etc., to active SubAccount.",
         kPW, "030405"},
        {"Edit/delete data", 'E', "Browse files, change or delete any entry.", kPW, "10"},
        {"Report printer", 'R',
         "Print checking account, budget and tax reports to screen, disk or printer.", kPW,
         "20212223"},
        {"Balance account", 'B',
         "Balance the active checking account.  Enter interest and charges first!", kPW, "0708"},
        {"Pay bills", 'P', "Automatic selection and display (for editing) of bills to be paid.",
         kPW, "55"},
        {"New/change account", 'N',
         "Activate a new main or SubAccount.  Add or change names of accounts.", kPW, "171819",
         'N'},
        {"Group names", 'G',
         "Purchase/Deposit Groups--add, change, etc.--must exist to enter purchases.", kPW,
         "565758", 'G'},
        {"Organize (sort)", 'O',
         "Organize (sort) entries by date.  Use Reports to print by check number.", kPW, "", 'O'},
        {"Check writer", 'C', "Write form-feed checks.", kUT, "26", 'W'},
        {"Warning flag", 'W',
         "Set minimum balance warning. Highlights balance on reports and data entry.", kPW,
         "53"}}},
      {'I', 'I', 17, 7, 18, 16,
       {{"Add data", 'A',
         "Add new investment purchases, savings deposits, share value updates, etc.", kPW, "3536"},
        {"Edit data", 'E', "Change any part of, or delete existing entries.", kPW, "37"},
        {"Reports", 'R', "Print investment reports to disk, screen, or printer.", kPW, "4344"},
        {"Investment names", 'I',
         "Account names--add, change, etc.  These must exist to accept data.", kPW, "685758", 'A'},
        {"Organize data", 'O', "Organize (sort) entries by date.", kPW, ""}}},
      {'U', 'U', 30, 7, 31, 13,
       {{"iMport data", 'M', "Import data from data bases and spreadsheets.", kUT, "404142"},
        {"Export data", 'E', "Export data to data bases and spreadsheets.", kUT, "313233"},
        {"Transfer data", 'T',
         "Transfer between accounts, block delete, speeds up reports and searches.", kUT, "636434"},
        {"Graphing", 'G', "Print graphs on disk, printer or screen.", kUT, "13141516", 'P'},
        {"New data disk", 'N',
         "Use this option to close all data files prior to changing data disks.", kPWUT, ""}}},
      {'D', 'D', 43, 7, 44, 20,
       {{"Data path change", 'D', "TEMPORARILY change the Pennwise data drive:\\path.", kANY, "30"},
        {"dAta directory", 'A',
         "Display a DOS DIR of the current default Pennwise data disk:\\path.", kANY, "30"},
        {"Program path change", 'P',
         "TEMPORARILY change the Pennwise system (program & help) disk:\\path.", kANY, "30"},
        {"pRogram directory", 'R',
         "Display a DOS DIR of the current default Pennwise system disk:\\path.", kANY, "30"},
        {"Execute DOS commands", 'E',
         "Execute DOS commands, run programs.  ██ TYPE EXIT TO RETURN TO PENNWISE ██", kANY,
         "30"}}},
      {'S', 'S', 58, 7, 59, 14,
       {{"Set colors", 'S', "Set default colors.", kSU, "60"},
        {"Other defaults", 'O', "Set default drives, paths, currency, date format, accounts, etc.",
         kSU, "616269"},
        {"Print manual", 'P',
         "Print Pennwise manual to disk or printer, when manual is provided on disk.", kSU, "59"},
        {"Reformat data", 'R',
         "Convert pre-version 7 data to version 7 format (or data will be ignored).", kSU, "09"},
        {"Name disk", 'N', "Name the current data disk or directory for identification purposes.",
         kPW, "54"}}},
      {'Q', 'Q', 69, 7, 60, 19,
       {{"Press Enter to quit", 'P',
         "Press ENTER or END key to save all data, quit Pennwise and return to DOS.", kANY, ""}}},
      {'G', 'C', 0, 13, 19, 12,
       NameListItems("565758",
                     "Add a new Purchase Group name. Group names must exist prior to data entry.",
                     "Change or delete a Group name. DELETION REMOVES ALL DATA IN THAT GROUP!",
                     "Insert new Group between two old Groups. Renumbers data as necessary.",
                     "Renumber all checking transactions in one Group to another Group.")},
      {'A', 'I', 0, 10, 36, 12,
       NameListItems("685758",
                     "Add Investment Account name. Account names must exist prior to data entry.",
                     "Change or delete Account name. DELETION REMOVES ALL DATA IN THAT ACCOUNT!",
                     "Insert new Account between two old Groups. Renumbers data as necessary.",
                     "Reassign all transactions in one Account to another Account.")},
      {'O', 'C', 0, 14, 19, 16,
       {{"Checking account", 'C', "Sort checking account first by date, then by transaction.",
         kPW, ""},
        {"Unpaid bills", 'U', "Sort unpaid bills by date and transaction type.", kPW, ""},
        QuitItem("")}},
      {'W', 'C', 0, 15, 19, 20,
       {{"Batch check print", 'B', "Write all checks between any two check numbers, inclusive.",
         kUT, "2627282967"},
        {"Selected check print", 'S',
         "Select and write any check that has first been entered from Add data menu.", kUT, "26"},
        {"Test print", 'T', "Print a test check according to the existing check configuration.",
         kUT, "2627282967"},
        {"Change configuration", 'C',
         "Change the check format to any form. Add printer control strings.", kUT, "27282967"},
        QuitItem("2627282967")}},
      {'N', 'C', 0, 12, 19, 31,
       {{"Main Account- change and rename", 'M',
         "Change to another main (independent) account, or rename accounts.", kPW, "171819"},
        {"Subaccount- change and rename", 'S',
         "Make one or more SubAccounts active, or rename accounts.", kPW, "171819", 'M'},
        QuitItem("171819")}},
      {'M', 'C', 0, 12, 19, 18,
       {{"Add account", 'A', "Add a new SubAccount name. Names must exist prior to data entry.",
         kPW, "171819"},
        {"Edit name", 'E',
         "Change/delete SubAccount name. DELETE REMOVES ALL DATA IN THAT SubACCOUNT!", kPW,
         "171819"},
        {"Insert name", 'I',
         "Insert new SubAacc't between 2 old SubAacc'ts, renumber data as necessary.", kPW,
         "171819"},
        {"Renumber account", 'R',
         "Renumber all checking transactions in one SubAcc't to another SubAcc't.", kPW, "171819"},
        {"Select Sub-account", 'S',
         "Select the SubAccount to be active within the main checking account.", kPW, "171819"},
        QuitItem("171819")}},
      {'P', 'U', 0, 10, 46, 18,
       {{"Checking account", 'C',
         "Graph checking account data for any account, record type and Group.", kUT, "13141516"},
        {"Investment account", 'I',
         "Graph investments; any Account, record type, or composite of entire file.", kUT,
         "13141516"},
        QuitItem("13141516")}},
  };
  return menus;
}

const Menu& MenuAt(size_t index) { return Menus()[index]; }

size_t IndexOf(char letter) {
  const auto& menus = Menus();
  for (size_t i = 0; i < menus.size(); ++i)
    if (menus[i].letter == letter) return i;
  return 0;
}

// The top-level pull-down that opens for a menu letter; submenus other than
// those of Investment and Utilities belong to Checking, as does anything
// unknown.
char TopLevelFor(const std::string& letter) {
  char c = letter.empty() ? 'C' : letter[0];
  switch (c) {
    case 'I':
    case 'A': return 'I';
    case 'U':
    case 'P': return 'U';
    case 'D':
    case 'S':
    case 'Q': return c;
    default: return 'C';
  }
}

// The row-22 text: the description padded with blanks so that it ends in
// its tag at the 78th character.
std::string Description(const MenuItem& item) {
  std::string tag = platform::ToCp437(item.tag);
  std::string text = platform::ToCp437(item.description);
  int room = kDescriptionWidth - static_cast<int>(tag.size());
  return ui::Left(text, room) + ui::Space(room - static_cast<int>(text.size())) + tag;
}

// What the menu keeps while it runs.
struct MenuState {
  size_t open = 0;          // the pull-down that takes the keys
  int item = -1;            // its highlighted item, 0-based; -1 none yet
  int litTitle = 0;         // column of the highlighted title, 0 none
  std::vector<size_t> shown;  // pull-downs on the screen, top-level one first
};

int ItemRow(const Menu& menu, int item) { return menu.firstRow + item; }

void HighlightItem(const Menu& menu, int item, ui::SlotPair slots) {
  int row = ItemRow(menu, item);
  ui::Highlight(row, menu.column - 1, row, menu.column + menu.width, slots);
}

// Moves the highlight to `item` of the open pull-down and describes it.
void SelectItem(MenuState& s, int item) {
  const Menu& menu = MenuAt(s.open);
  if (s.item >= 0) HighlightItem(menu, s.item, ui::kNormalColours);
  s.item = item;
  HighlightItem(menu, item, ui::kHighlightColours);
  const MenuItem& chosen = menu.items[static_cast<size_t>(item)];
  ui::PrintAt(" " + Description(chosen) + " ", kDescriptionRow, 1, ui::kHighlightColours);
  G.HelpTopics = chosen.helpTopics;
}

void DrawPullDown(const Menu& menu) {
  int count = static_cast<int>(menu.items.size());
  ui::DrawWindow(menu.firstRow - 1, menu.firstRow + count, menu.column - 2,
                 menu.column + menu.width + 1, ui::kNormalColours);
  for (int i = 0; i < count; ++i)
    ui::PrintAt(menu.items[static_cast<size_t>(i)].text, ItemRow(menu, i), menu.column, ui::kNormalColours);
}

// Paints the backdrop over a pull-down's box and its shadow, which falls two
// columns left of the box and one row below it.
void ErasePullDown(const Menu& menu) {
  int count = static_cast<int>(menu.items.size());
  const std::string backdrop(static_cast<size_t>(menu.width + 6), "░"_cp[0]);
  for (int row = menu.firstRow - 1; row <= menu.firstRow + count + 1; ++row)
    ui::PrintAt(backdrop, row, menu.column - 4, ui::kNormalColours);
}

// Draws a pull-down over what is shown and highlights its first item.
void OpenPullDown(MenuState& s, size_t index) {
  const Menu& menu = MenuAt(index);
  DrawPullDown(menu);
  s.shown.push_back(index);
  s.open = index;
  s.item = -1;
  G.MenuLetter = std::string(1, menu.letter);
  SelectItem(s, 0);
}

void HighlightTitle(int col, ui::SlotPair slots) {
  ui::Highlight(kTitleRow, col, kTitleRow, col + kTitleWidth - 1, slots);
}

void OpenTopLevel(MenuState& s, char letter) {
  size_t index = IndexOf(letter);
  if (s.litTitle != 0) HighlightTitle(s.litTitle, ui::kNormalColours);
  s.litTitle = MenuAt(index).titleCol;
  HighlightTitle(s.litTitle, ui::kHighlightColours);
  // Every pull-down on the screen goes, so that no part of an earlier
  // submenu stays beside the new box.
  for (size_t shown : s.shown) ErasePullDown(MenuAt(shown));
  s.shown.clear();
  OpenPullDown(s, index);
}

void ShowBillReminder() {
  if (G.BillReminder.empty() || G.BillReminder[0] != 'P') return;
  std::string reminder = ui::Left(G.BillReminder, 37);
  int v = static_cast<int>(reminder.size());
  ui::DrawWindow(17, 19, 78 - v, 79, ui::kMessageColours);
  ui::PrintAt(reminder, 18, 79 - v, ui::kMessageColours);
}

// The whole menu screen, with the current menu's pull-down open.
void StartOver(MenuState& s) {
  ui::DrawMainFrame(3);
  ShowBillReminder();
  ui::PrintAt(
      " Hit first capital letter to choose, or use cursor →↓↑← then press Enter or End."_cp,
      kPromptRow, 1, ui::kNormalColours);
  ui::PrintAt(
      " Checking     Investment   Utilities    DOS Portal     Setup         Quit   "_cp,
      kTitleRow, 4, ui::kNormalColours);
  s.shown.clear();
  s.litTitle = 0;
  char top = TopLevelFor(G.MenuLetter);
  OpenTopLevel(s, top);
  if (top == 'C') G.ScreenTitle = G.SubAccountName;
}

// Opens the top-level menu `step` places on in the order of the titles.
void OpenNeighbour(MenuState& s, int step) {
  auto count = static_cast<int>(kTopLevelLetters.size());
  auto position = static_cast<int>(kTopLevelLetters.find(MenuAt(s.open).letter));
  OpenTopLevel(s, kTopLevelLetters[static_cast<size_t>((position + step + count) % count)]);
}

void MoveHighlight(MenuState& s, int step) {
  auto count = static_cast<int>(MenuAt(s.open).items.size());
  SelectItem(s, (s.item + step + count) % count);
}

// Takes the highlighted item: opens its submenu, closes a submenu on its
// Quit item, or gives the MenuCode to return.
std::optional<std::string> Accept(MenuState& s) {
  const Menu& menu = MenuAt(s.open);
  const MenuItem& item = menu.items[static_cast<size_t>(s.item)];
  std::string code =
      G.MenuLetter + static_cast<char>(platform::GetCell(ItemRow(menu, s.item), menu.column).ch);
  if (item.opens != 0) {
    OpenPullDown(s, IndexOf(item.opens));
    return std::nullopt;
  }
  if (menu.titleCol == 0 && code[1] == 'Q') {
    OpenTopLevel(s, menu.owner);
    return std::nullopt;
  }
  return code;
}

std::string ReadMenuKey() {
  ui::SetSingleField(kPromptRow, 1, 1);
  int field = 1;
  ui::EditForm("@", field);
  return FieldText(1);
}

std::optional<std::string> ExtendedKey(MenuState& s, int code) {
  namespace scan = platform::scan;
  bool topLevel = MenuAt(s.open).titleCol != 0;
  switch (code) {
    case scan::End:
    case scan::F9: return Accept(s);
    case scan::Down: MoveHighlight(s, 1); break;
    case scan::Up: MoveHighlight(s, -1); break;
    case scan::Right:
      if (topLevel) OpenNeighbour(s, 1);
      break;
    case scan::Left:
      if (topLevel) OpenNeighbour(s, -1);
      break;
    case scan::Home: StartOver(s); break;
    default: break;
  }
  return std::nullopt;
}

std::optional<std::string> OrdinaryKey(MenuState& s, char key) {
  if (key == '\x1b' || std::string(1, key) == ui::kEscResult) key = 'Q';
  if (key == '\r') return Accept(s);
  if (key == '~') return std::string("~");
  const Menu& menu = MenuAt(s.open);
  for (size_t i = 0; i < menu.items.size(); ++i) {
    if (menu.items[i].hot == key) {
      SelectItem(s, static_cast<int>(i));
      return Accept(s);
    }
  }
  if (menu.titleCol != 0 && kTopLevelLetters.find(key) != std::string_view::npos)
    OpenTopLevel(s, key);
  return std::nullopt;
}

// Padded to the 21 columns the frame gives it, so that a shorter title does
// not leave the end of a longer one behind.
void ShowScreenTitle() {
  const std::string& title = G.ScreenTitle;
  ui::PrintAt(ui::Left(title, 21) + ui::Space(21 - static_cast<int>(title.size())), 2, 3, ui::kNormalColours);
}

void RunMenu() {
  G.HelpTopics = "464748";
  G.ScreenTitle = G.OwnerName;
  G.NameListKind = state::kSubAccountNames;  // no data form here: F6 and F8 stay quiet
  MenuState s;
  StartOver(s);
  for (;;) {
    ShowScreenTitle();
    std::string key = ReadMenuKey();
    G.ScreenTitle = MenuAt(s.open).owner == 'C' ? G.SubAccountName : G.OwnerName;
    std::optional<std::string> code;
    if (key.size() == 2 && key[0] == '\0')
      code = ExtendedKey(s, static_cast<uint8_t>(key[1]));
    else if (!key.empty())
      code = OrdinaryKey(s, ui::Upper(key)[0]);
    if (code) {
      FieldText(1) = *code;
      return;
    }
  }
}

}  // namespace

void MenuBar(const std::string& text, int mode) {
  if (mode != 0) {
    G.MenuLetter = ui::Left(text, 1);
    return;
  }
  RunMenu();
}

}  // namespace frame
