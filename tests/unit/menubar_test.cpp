/*
 * Runs the menu bar on scripted keys and checks what it leaves behind: the code in FieldText(1),
 * the menu letter and help topics in G, and the characters and colours on the screen. A call to
 * MenuBar with mode 1 sets the current menu letter, and a call with mode 0 then opens that menu
 * and reads keys. RunMenu does both in order after setting up the keys and the backdrop. Its
 * result tells the two kinds of test apart: true when a choice ended the menu, false when the keys
 * ran out and the menu can be looked at while open.
 */
#include "frame/menubar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/runstate.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "tests/support/headless.h"
#include "ui/windows.h"

namespace {

using state::FieldText;
using state::G;
using testing_support::ScreenText;

// Runs the menu with `letter` as its current menu and the key script; true
// when the menu returned by itself, false when the keys ran out first.
bool RunMenu(const std::string& letter, const std::string& keys) {
  // The keys and the backdrop have to be in place before the menu runs, because it draws over the
  // backdrop and restores it when a box closes. The owner and sub-account names differ so that a
  // test can tell which of them the screen title shows.
  testing_support::StartWithKeys(keys);
  ui::PaintBackdrop(1);
  G.OwnerName = "Owner Name";
  G.SubAccountName = "Household";
  // Mode 1 stores the letter without drawing or reading a key; the drawing starts with the mode 0
  // call below.
  frame::MenuBar(letter, 1);
  return testing_support::RunUntilKeysEnd([] { frame::MenuBar("", 0); });
}

// The colours are looked up at each call, not kept in constants, so they follow the colour slots
// as they stand when the check is made.
uint8_t Lit() { return ui::SlotAttribute(ui::kHighlightColours); }
uint8_t Plain() { return ui::SlotAttribute(ui::kNormalColours); }
uint8_t AttrAt(int row, int col) { return platform::GetCell(row, col).attr; }

// True when every cell of the rectangle shows the backdrop in (0, 1).
::testing::AssertionResult IsBackdrop(int top, int left, int bottom, int right) {
  // Both ends of each range belong to the rectangle, and rows and columns count from 1 as on the
  // screen.
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) {
      platform::Cell cell = platform::GetCell(row, col);
      // The cell holds a CP437 code as an unsigned byte. Without the cast, the shade character
      // could be negative where char is signed, and would then match no cell. The colour is
      // compared as well, since a leftover shadow may differ in that alone.
      if (cell.ch != static_cast<uint8_t>("░"_cp[0]) || cell.attr != Plain())
        return ::testing::AssertionFailure() << "row " << row << " col " << col;
    }
  return ::testing::AssertionSuccess();
}

// One run from start letter to returned code; keys is a script with special keys in braces.
struct CodeCase {
  const char* letter;  // current menu letter at the start
  const char* keys;
  const char* code;
};

// Two letters choose in two steps, the menu and then the item, unless the first already picks an
// item of the open menu. In ns{Up}{Enter}e the n and s open two submenus, Up wraps to Quit, Enter
// goes back to Checking, and e then chooses CE.
TEST(MenuBar, ReturnsTheMenuCodeOfTheChosenItem) {
  const std::vector<CodeCase> cases = {
      {"C", "ge", "GE"},                // hot letter opens Group names at once
      {"U", "M", "Ui"},                 // item letter is the text's first character
      {"C", "um", "Ui"},                // menu letter U, then hot letter
      {"D", "a", "Dd"},
      {"D", "r", "Dp"},
      {"C", "{Enter}", "CA"},
      {"C", "{End}", "CA"},
      {"C", "{F9}", "CA"},
      {"C", "{Up}{Enter}", "CW"},       // Up wraps to the last item
      {"C", "{Down}{Down}{Enter}", "CR"},
      {"C", "{Up}{Down}{Enter}", "CA"}, // and Down wraps back
      {"Q", "{Enter}", "QP"},
      {"C", "{Esc}{Enter}", "QP"},      // Esc in a pull-down opens Quit
      {"C", "{Esc}{Esc}{Enter}", "QP"}, // Esc in Quit keeps it open
      {"Q", "{Right}{Enter}", "CA"},
      {"C", "{Left}{Enter}", "QP"},
      {"S", "{Left}{Left}e", "UE"},
      {"C", "g{Esc}b", "CB"},           // Esc in a submenu is its Quit
      {"C", "g{Up}{Enter}{Enter}", "CA"},
      {"C", "gu{Down}{Enter}", "GE"},   // menu letters do nothing in a submenu
      {"C", "g{Right}{Enter}", "GA"},   // nor do Right and Left
      {"C", "g{Home}{Enter}", "CA"},
      {"C", "{Down}{Down}{Home}{Enter}", "CA"},
      {"C", "xz{Enter}", "CA"},
      {"C", "ii{Esc}a", "IA"},
      {"I", "ia", "AA"},
      {"C", "nm", "NM"},
      {"C", "nsa", "MA"},
      {"C", "ns{Up}{Enter}e", "CE"},
      {"C", "oc", "OC"},
      {"C", "cb", "WB"},
      {"U", "gi", "PI"},
      {"U", "n", "UN"},
      {"S", "n", "SN"},
      {"G", "{Enter}", "CA"},           // a submenu letter reopens its top-level menu
      {"A", "{Enter}", "IA"},
      {"P", "{Enter}", "Ui"},
      {"X", "{Enter}", "CA"},
      {"", "{Enter}", "CA"},
      {"C", "~", "~"},
      {"C", "g~", "~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.letter) + " " + c.keys);
    // The menu has to return by itself here. If the script ran out first, FieldText(1) would not
    // hold the result of a choice.
    ASSERT_TRUE(RunMenu(c.letter, c.keys));
    EXPECT_EQ(FieldText(1), c.code);
  }
}

// Describes a menu that is still open: the pull-down, the place and text of its lit item, and the
// help topics that go with that item.
struct OpenCase {
  const char* letter;
  const char* keys;
  const char* menuLetter;  // the open pull-down afterwards
  int row, col;            // its highlighted item
  const char* item;
  const char* helpTopics;
};

// The keys stop short of a choice, so the open menu can be inspected. Three Ups in Checking go
// from row 7 round to 16, then 15 and 14; Right four times from Investment passes Utilities, DOS
// Portal and Setup and ends at Quit.
TEST(MenuBar, HighlightedItemAfterKeys) {
  const std::vector<OpenCase> cases = {
      {"C", "", "C", 7, 5, "Add account data", "030405"},
      {"C", "{Up}", "C", 16, 5, "Warning flag", "53"},
      {"C", "{Down}", "C", 8, 5, "Edit/delete data", "10"},
      {"C", "{Down}{CtrlLeft}", "C", 8, 5, "Edit/delete data", "10"},
      {"C", "{Up}{Up}{Up}", "C", 14, 5, "Organize (sort)", ""},
      {"C", "{Esc}", "Q", 7, 60, "Press Enter to quit", ""},
      {"C", "{Esc}{Esc}", "Q", 7, 60, "Press Enter to quit", ""},
      {"Q", "{Right}", "C", 7, 5, "Add account data", "030405"},
      {"C", "{Left}", "Q", 7, 60, "Press Enter to quit", ""},
      {"C", "i{Right}{Right}{Right}{Right}", "Q", 7, 60, "Press Enter to quit", ""},
      {"C", "i", "I", 7, 18, "Add data", "3536"},
      {"C", "u", "U", 7, 31, "iMport data", "404142"},
      {"C", "d", "D", 7, 44, "Data path change", "30"},
      {"C", "s", "S", 7, 59, "Set colors", "60"},
      {"S", "{Up}", "S", 11, 59, "Name disk", "54"},
      {"C", "{Down}x", "C", 8, 5, "Edit/delete data", "10"},
      {"C", "g", "G", 13, 19, "Add new name", "565758"},
      {"C", "g{Up}", "G", 17, 19, "Quit", "565758"},
      {"C", "g{Esc}", "C", 7, 5, "Add account data", "030405"},
      {"C", "gu", "G", 13, 19, "Add new name", "565758"},
      {"C", "g{Home}", "C", 7, 5, "Add account data", "030405"},
      {"C", "o", "O", 14, 19, "Checking account", ""},
      {"C", "c", "W", 15, 19, "Batch check print", "2627282967"},
      {"C", "c{Down}", "W", 16, 19, "Selected check print", "26"},
      {"C", "c{Up}", "W", 19, 19, "Quit", "2627282967"},
      {"C", "n", "N", 12, 19, "Main Account- change and rename", "171819"},
      {"C", "ns", "M", 12, 19, "Add account", "171819"},
      {"C", "ns{Esc}", "C", 7, 5, "Add account data", "030405"},
      {"C", "ii", "A", 10, 36, "Add new name", "685758"},
      {"C", "ii{Esc}", "I", 7, 18, "Add data", "3536"},
      {"C", "ug", "P", 10, 46, "Checking account", "13141516"},
      {"C", "ug{Esc}", "U", 7, 31, "iMport data", "404142"},
      {"G", "", "C", 7, 5, "Add account data", "030405"},
      {"A", "", "I", 7, 18, "Add data", "3536"},
      {"P", "", "U", 7, 31, "iMport data", "404142"},
      {"X", "", "C", 7, 5, "Add account data", "030405"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.letter) + " " + c.keys);
    // False is the expected result: a script that made a choice would have closed the state this
    // test wants to see.
    ASSERT_FALSE(RunMenu(c.letter, c.keys));
    EXPECT_EQ(G.MenuLetter, c.menuLetter);
    // Both columns are included, so the last one is the start plus the length less 1: a
    // 16-character item at column 5 is read from 5 to 20.
    EXPECT_EQ(ScreenText(c.row, c.col, c.col + static_cast<int>(std::string(c.item).size()) - 1),
              c.item);
    // The lit bar starts one column left of the text, so this cell shows that the whole bar is lit
    // and not just the words.
    EXPECT_EQ(AttrAt(c.row, c.col - 1), Lit());
    EXPECT_EQ(AttrAt(c.row - 1, c.col), Plain());  // the row above is not lit
    EXPECT_EQ(G.HelpTopics, c.helpTopics);
  }
}

// Each case is run twice from the start, first with the prefix alone and then with x added, and
// the two end states are compared.
TEST(MenuBar, UnknownLetterChangesNothing) {
  for (const char* prefix : {"", "g", "{Down}{Down}"}) {
    SCOPED_TRACE(prefix);
    RunMenu("C", prefix);
    // The cells are copied, because the second run draws on the same screen. A reference would
    // compare that screen with itself.
    platform::ScreenCells before = platform::AllCells();
    std::string letter = G.MenuLetter, topics = G.HelpTopics;
    RunMenu("C", std::string(prefix) + "x");
    // Row 25 is left out: the key reader rewrites its status area at every key.
    const platform::ScreenCells& after = platform::AllCells();
    // 24 rows of 80 columns make 1920 cells. The index counts from 0, so cell 80 is reported as
    // row 2, column 1.
    for (size_t i = 0; i < 24 * 80; ++i)
      EXPECT_EQ(after[i], before[i]) << "row " << i / 80 + 1 << " col " << i % 80 + 1;
    EXPECT_EQ(G.MenuLetter, letter);
    EXPECT_EQ(G.HelpTopics, topics);
  }
}

// Text, blanks and tag must add up to 78 columns, which the two outer blanks bring to 80. For the
// first case that is 63 + 11 + 4. A tag of another width needs another number of blanks.
std::string Described(const std::string& text, int blanks, const std::string& tag) {
  return " " + text + std::string(static_cast<size_t>(blanks), ' ') + tag + " ";
}

struct DescriptionCase {
  const char* letter;
  const char* keys;
  std::string row22;
};

// The tag stands at the right edge whatever the length of the text, in submenus too. The cases
// take in tags of three, four and seven columns.
TEST(MenuBar, DescriptionEndsInItsTagOnRow22) {
  const std::vector<DescriptionCase> cases = {
      {"C", "",
       Described("Add checks, deposits, unpaid bills, etc., to active SubAccount.", 11, "▌PW▐")},
      {"C", "{Up}",
       Described("Set minimum balance warning. Highlights balance on reports and data entry.", 0, "▌PW▐")},
      {"C", "{Up}{Up}",
       Described("Write form-feed checks.", 51, "■UT■")},
      {"U", "{Up}",
       Described("Use this option to close all data files prior to changing data disks.", 2, "▌PW&UT▐")},
      {"D", "{Up}",
       Described("Execute DOS commands, run programs.  ██ TYPE EXIT TO RETURN TO PENNWISE ██", 0, "▌ANY")},
      {"D", "{Down}",
       Described("Display a DOS DIR of the current default Pennwise data disk:\\path.", 8, "▌ANY")},
      {"S", "",
       Described("Set default colors.", 55, "≡SU≡")},
      {"Q", "",
       Described("Press ENTER or END key to save all data, quit Pennwise and return to DOS.", 1, "▌ANY")},
      {"C", "g{Down}",
       Described("Change or delete a Group name. DELETION REMOVES ALL DATA IN THAT GROUP!", 3, "▌PW▐")},
      {"C", "ns{Down}{Down}",
       Described("Insert new SubAacc't between 2 old SubAacc'ts, renumber data as necessary.", 0, "▌PW▐")},
      {"C", "g{Up}",
       Described("Quit submenu and return to main menu.", 38, "ANY")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.letter) + " " + c.keys);
    RunMenu(c.letter, c.keys);
    EXPECT_EQ(platform::ScreenLine(22), c.row22);
    // The first and last cells are blank, so their colour is what shows that the lit line runs the
    // full width of the screen.
    EXPECT_EQ(AttrAt(22, 1), Lit());
    EXPECT_EQ(AttrAt(22, 80), Lit());
  }
}

// Pins the columns and rows on which the other tests rely: the title row 5, the description rows,
// the box, the lit bar inside it and the shadow around it.
TEST(MenuBar, ScreenLayoutWithCheckingOpen) {
  RunMenu("C", "");
  EXPECT_EQ(ScreenText(5, 1, 80),
            "░░░ Checking     Investment   Utilities    DOS Portal     Setup         Quit   ░");
  EXPECT_EQ(platform::ScreenLine(23),
            " Hit first capital letter to choose, or use cursor →↓↑← then press Enter or End.");
  // The right and left arrows have the codes 26 and 27, which are control codes elsewhere. The raw
  // cells are checked to make sure they were stored as characters and not acted on.
  EXPECT_EQ(platform::GetCell(23, 52).ch, 26);
  EXPECT_EQ(platform::GetCell(23, 55).ch, 27);
  EXPECT_EQ(ScreenText(2, 3, 23), "Household            ");  // the sub-account under Checking

  // The Checking title is lit over its 11 columns.
  EXPECT_EQ(AttrAt(5, 4), Lit());
  EXPECT_EQ(AttrAt(5, 14), Lit());
  EXPECT_EQ(AttrAt(5, 15), Plain());

  // The box: rows 6..17, columns 3..24, the items from column 5.
  EXPECT_EQ(ScreenText(6, 3, 24), "╔════════════════════╗");
  EXPECT_EQ(ScreenText(7, 3, 24), "║ Add account data   ║");
  EXPECT_EQ(ScreenText(12, 3, 24), "║ New/change account ║");
  EXPECT_EQ(ScreenText(16, 3, 24), "║ Warning flag       ║");
  EXPECT_EQ(ScreenText(17, 3, 24), "╚════════════════════╝");
  // The bar fills the 20 columns between the borders, 4 to 23, and leaves the border cells at 3
  // and 24 in the normal colour.
  EXPECT_EQ(AttrAt(7, 3), Plain());
  EXPECT_EQ(AttrAt(7, 4), Lit());
  EXPECT_EQ(AttrAt(7, 23), Lit());
  EXPECT_EQ(AttrAt(7, 24), Plain());
  EXPECT_EQ(AttrAt(8, 5), Plain());

  // Its shadow: two columns to the left, one row below.
  const uint8_t shade = ui::AttributeOf(8, 0);
  // The shadow starts a row below the top of the box, so column 1 is plain on row 6 and shaded on
  // row 7. Along the bottom it runs from column 1 to 22, two short of the box's right edge at 24.
  EXPECT_EQ(AttrAt(6, 1), Plain());
  EXPECT_EQ(AttrAt(7, 1), shade);
  EXPECT_EQ(AttrAt(17, 2), shade);
  EXPECT_EQ(AttrAt(18, 1), shade);
  EXPECT_EQ(AttrAt(18, 22), shade);
  EXPECT_EQ(AttrAt(18, 23), Plain());
}

struct TitleCase {
  const char* letter;
  int first;  // columns of the lit title
  const char* title;
};

// Each title lights 11 columns, blanks included. Setup ends at column 68 and Quit begins at 69, so
// for these two the cell just past the first belongs to the second and must stay plain.
TEST(MenuBar, TitleOfTheOpenMenuIsLit) {
  const std::vector<TitleCase> cases = {{"C", 4, " Checking  "}, {"I", 17, " Investment"},
                                        {"U", 30, " Utilities "}, {"D", 43, " DOS Portal"},
                                        {"S", 58, " Setup     "}, {"Q", 69, "    Quit   "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    RunMenu(c.letter, "");
    EXPECT_EQ(ScreenText(5, c.first, c.first + 10), c.title);
    EXPECT_EQ(AttrAt(5, c.first - 1), Plain());
    EXPECT_EQ(AttrAt(5, c.first), Lit());
    EXPECT_EQ(AttrAt(5, c.first + 10), Lit());
    EXPECT_EQ(AttrAt(5, c.first + 11), Plain());
    // Only one title is lit.
    int lit = 0;
    // Each comparison adds 1 or 0. A total of 11 over the whole row rules out a second title still
    // lit from an earlier menu.
    for (int col = 1; col <= 80; ++col) lit += AttrAt(5, col) == Lit();
    EXPECT_EQ(lit, 11);
  }
}

// The submenu lies over part of Checking, which stays on the screen underneath with its Group
// names item still lit.
TEST(MenuBar, SubmenuBoxIsDrawnOverItsMenu) {
  RunMenu("C", "g");
  EXPECT_EQ(ScreenText(12, 17, 32), "╔══════════════╗");
  EXPECT_EQ(ScreenText(13, 17, 32), "║ Add new name ║");
  EXPECT_EQ(ScreenText(17, 17, 32), "║ Quit         ║");
  EXPECT_EQ(ScreenText(18, 17, 32), "╚══════════════╝");
  // The parent keeps its highlighted item where the box leaves it visible.
  EXPECT_EQ(ScreenText(13, 5, 15), "Group names");
  EXPECT_EQ(AttrAt(13, 5), Lit());
  // Column 15 holds the last letter of Group names. It lies two columns left of the submenu's
  // border at 17, so the shadow takes over its colour but leaves the letter readable.
  EXPECT_EQ(AttrAt(13, 15), ui::AttributeOf(8, 0));  // under the submenu's shadow
}

// Each check covers the part of the old box and its shadow that the new menu does not draw over.
// Anything left there would stay on the screen until the next full repaint.
TEST(MenuBar, OpeningAnotherMenuErasesTheOldBoxAndShadow) {
  RunMenu("D", "{Right}");  // DOS Portal rows 6..12, shadow to row 13 and column 40
  EXPECT_TRUE(IsBackdrop(6, 40, 13, 54));
  RunMenu("C", "{Right}");  // Checking rows 6..17, shadow to row 18 and column 1
  EXPECT_TRUE(IsBackdrop(6, 1, 18, 13));
  // Investment now covers the upper part of these columns, so they can be checked only below it,
  // from row 14 down to Checking's old shadow on row 18.
  EXPECT_TRUE(IsBackdrop(14, 14, 18, 24));
  RunMenu("Q", "{Left}");
  EXPECT_TRUE(IsBackdrop(6, 75, 9, 80));
}

TEST(MenuBar, LeavingASubmenuErasesEveryBoxItOpened) {
  // New/change account opens a wide box; its Subaccount item a narrower one
  // over it. Quit there reopens Checking with nothing of either left.
  RunMenu("C", "ns{Esc}");
  // Checking is open again and reaches to column 24, so the search for remains of the two submenus
  // starts at column 25.
  EXPECT_TRUE(IsBackdrop(11, 25, 19, 52));
  EXPECT_EQ(ScreenText(7, 5, 20), "Add account data");
  // Esc and Home are two ways out of a submenu, and both have to clear its box.
  RunMenu("C", "g{Esc}");
  EXPECT_TRUE(IsBackdrop(12, 25, 19, 32));
  RunMenu("C", "g{Home}");
  EXPECT_TRUE(IsBackdrop(12, 25, 19, 32));
}

// The window is pinned at its right edge, so its first column depends on the length of the text.
struct ReminderCase {
  std::string reminder;
  int left;  // first column of the window, 0 none
};

// The right border is at column 79 and the text ends at 78. The 22 characters of the first
// reminder start at 57, with the border at 56. The long one has 45 characters and is cut to 37,
// which puts the border at 41. Text that is empty or just says Bills due opens no window.
TEST(MenuBar, BillReminderWindow) {
  const std::string longText = "Pay Bills, Account 1 2 3 4 5 6 7 8 9 10 11 12";
  const std::vector<ReminderCase> cases = {
      {"Pay Bills, Account 1 3", 56}, {longText, 41}, {"Bills due", 0}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reminder);
    testing_support::StartWithKeys("");
    ui::PaintBackdrop(1);
    G.BillReminder = c.reminder;
    testing_support::RunUntilKeysEnd([] { frame::MenuBar("", 0); });
    if (c.left == 0) {
      // The area searched starts at column 30, left of the widest window, so a window of any width
      // shown here would be noticed.
      EXPECT_TRUE(IsBackdrop(17, 30, 20, 80));
      continue;
    }
    std::string shown = c.reminder.substr(0, 37);
    EXPECT_EQ(ScreenText(17, c.left, c.left), "╔");
    EXPECT_EQ(ScreenText(17, 79, 79), "╗");
    EXPECT_EQ(ScreenText(18, c.left, 79), "║" + shown + "║");
    EXPECT_EQ(ScreenText(19, 79, 79), "╝");
    EXPECT_EQ(AttrAt(18, c.left + 1), ui::SlotAttribute(ui::kMessageColours));
    EXPECT_EQ(AttrAt(18, 78), ui::SlotAttribute(ui::kMessageColours));
  }
}

// Investment shows the owner's name and Checking the sub-account's. Going back with Left must
// bring the sub-account's name back, and a submenu keeps the title of the menu it belongs to.
TEST(MenuBar, ScreenTitleFollowsTheOpenMenu) {
  RunMenu("C", "i{Down}");
  EXPECT_EQ(ScreenText(2, 3, 23), "Owner Name           ");
  RunMenu("C", "i{Left}{Down}");
  EXPECT_EQ(ScreenText(2, 3, 23), "Household            ");
  RunMenu("C", "g{Down}");  // a submenu of Checking
  EXPECT_EQ(ScreenText(2, 3, 23), "Household            ");
}

TEST(MenuBar, AfterAGroupNameCommandCheckingOpens) {
  ASSERT_TRUE(RunMenu("C", "ge"));
  EXPECT_EQ(FieldText(1), "GE");
  EXPECT_EQ(G.MenuLetter, "G");
  // The first run used up its script, so the next key is added to the running session. Starting
  // afresh with StartWithKeys would not show what the first command left behind.
  platform::AddKeys("{Enter}");
  // No letter is passed, so the menu starts from the G left in G.MenuLetter. That letter names a
  // submenu, and its parent Checking opens with the first item lit.
  frame::MenuBar("", 0);
  EXPECT_EQ(FieldText(1), "CA");
}

TEST(MenuBar, NonZeroModeOnlySetsTheMenuLetter) {
  testing_support::StartWithKeys("");
  ui::PaintBackdrop(1);
  platform::ScreenCells before = platform::AllCells();
  // A value the menu would not produce, so any write to the field by the mode 1 call would show.
  FieldText(1) = "zz";
  // Of the two letters passed, the first alone becomes the menu letter.
  frame::MenuBar("UA", 1);
  EXPECT_EQ(G.MenuLetter, "U");
  EXPECT_EQ(FieldText(1), "zz");
  EXPECT_EQ(platform::AllCells(), before);
  // The mode 0 call has an empty letter and still opens Utilities, which shows that the stored
  // letter is what decides.
  testing_support::RunUntilKeysEnd([] { frame::MenuBar("", 0); });
  EXPECT_EQ(G.MenuLetter, "U");
  EXPECT_EQ(ScreenText(7, 31, 41), "iMport data");
}

// The kind and the topics are first set to values that Quit does not use. Opening the menu must
// replace both, even where the new topics are empty, or the help of an earlier screen would stay
// in force.
TEST(MenuBar, OpeningSetsTheMenuState) {
  testing_support::StartWithKeys("");
  ui::PaintBackdrop(1);
  G.NameListKind = 1;
  G.HelpTopics = "6566";
  testing_support::RunUntilKeysEnd([] { frame::MenuBar("Q", 1); frame::MenuBar("", 0); });
  EXPECT_EQ(G.NameListKind, 3);
  EXPECT_EQ(G.HelpTopics, "");  // the Quit item has no help pages
}

}  // namespace
