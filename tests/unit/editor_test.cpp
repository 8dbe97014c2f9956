/*
 * Drives the form editor with scripted keys on a headless screen and checks field texts, screen
 * cells, tones and the cursor. PrepareForm loads the keys and the layout and prints starting
 * values, then Edit runs the editor. Where the script finishes the form, tests read FieldText;
 * where the keys run out first, RunUntilKeysEnd stops the edit and the screen shows how far it
 * got. A layout text holds the number of fields, then row, first column and last column for each.
 */
#include "ui/editor.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "tests/support/headless.h"
#include "ui/windows.h"

namespace {

using state::FieldText;
using state::G;
using testing_support::RunUntilKeysEnd;
using testing_support::ScreenText;
using testing_support::StartWithKeys;

// Starts the headless screen with `keys`, lays out `layout` and shows the
// initial field values.
void PrepareForm(const std::string& keys, const std::string& layout,
                 const std::vector<std::string>& values = {}) {
  StartWithKeys(keys);
  ui::ClearScreen();
  ui::LoadFieldLayoutLine(layout);
  // Values count from 0 and fields from 1. They are only printed, not put in FieldText: the editor
  // picks up what stands on the screen.
  for (size_t i = 0; i < values.size(); ++i) {
    auto f = i + 1;
    ui::PrintAt(values[i], G.Layout.FieldRow[f], G.Layout.FieldFirstCol[f], ui::kFieldColours);
  }
}

// Edits the form with `templ` from field `start`; returns the field where it
// was left.
int Edit(const std::string& templ = std::string(23, ' '), int start = 1) {
  // EditForm changes this variable as the user moves, so it ends as the field that was left. The
  // default template is 23 blanks, the width of the status area in columns 33 to 55.
  int field = start;
  ui::EditForm(std::string(templ), field);
  return field;
}

// One script for a single field four columns wide; the expected text includes the blanks that pad
// it to that width.
struct TypingCase {
  const char* name;
  const char* keys;
  const char* initial;
  const char* expected;
};

class Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Typing, FieldReadsBackAsExpected) {
  const auto& c = GetParam();
  PrepareForm(c.keys, " 1,5,10,13", {c.initial});
  Edit();
  EXPECT_EQ(FieldText(1), c.expected);
}

// A character typed first replaces the old value, but moving the cursor first keeps it. Typing
// inserts until Ins is pressed, and what is pushed past the width is lost: "1234" with 7 and 8
// typed at the second column becomes 1723, then 1782. The code page literal is split before "b"
// because a hex escape would otherwise take the b as another digit.
INSTANTIATE_TEST_SUITE_P(
    EditForm, Typing,
    ::testing::Values(
        TypingCase{"FirstKeyReplacesValue", "7{Enter}", "123", "7   "},
        TypingCase{"InsertInMiddle", "{Right}7{Enter}", "123", "1723"},
        TypingCase{"InsertCutToWidth", "{Right}78{Enter}", "1234", "1782"},
        TypingCase{"TypedBlankSurvivesTrimming", "ab{Space}c{Enter}", "", "ab c"},
        TypingCase{"BlankInsertedInMiddle", "{Right}{Space}{Enter}", "abc", "a bc"},
        TypingCase{"OverwriteAfterIns", "{Ins}{Right}9{Enter}", "1234", "1934"},
        TypingCase{"BackspaceAfterTyping", "ab{Bksp}c{Enter}", "xyz", "ac  "},
        TypingCase{"BackspaceInField", "{Right}{Right}{Bksp}{Enter}", "abcd", "acd "},
        TypingCase{"DelRemovesUnderCursor", "{Right}{Del}{Enter}", "abcd", "acd "},
        // Letters of the code page (é 130, ñ 164, ü 129) are typed as they come.
        TypingCase{"CodePageLettersAreTyped", "{#130}{#164}{#129}b{Enter}", "", "\x82\xA4\x81" "b"},
        TypingCase{"CodePageBlank255Ignored", "a{#255}b{Enter}", "", "ab  "},
        TypingCase{"EndFinishesAnywhere", "x{End}", "abcd", "x   "}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(EditForm, LastColumnOfLastFieldAsksForEnterAndIgnoresKeys) {
  PrepareForm("abc", " 1,5,10,12");
  // The script has no key that finishes the form, so the edit is still waiting when the keys end
  // and the call returns false.
  bool returned = RunUntilKeysEnd([] { Edit(); });
  EXPECT_FALSE(returned);
  EXPECT_EQ(ScreenText(25, 33, 55), "    Press ENTER Key    ");
  EXPECT_FALSE(platform::GetCursor().visible);

  PrepareForm("abcXY", " 1,5,10,12");
  RunUntilKeysEnd([] { Edit(); });
  EXPECT_EQ(ScreenText(5, 10, 12), "abc");

  // Left re-enables typing on the last column; Backspace then deletes the "b".
  PrepareForm("abcX{Left}{Bksp}Z{Enter}", " 1,5,10,12");
  Edit();
  // Backspace pulls the "c" back one column, and Z is inserted before it.
  EXPECT_EQ(FieldText(1), "aZc");
}

// The only column is also the last column of the last field, so "n" fills the form and Y is
// ignored until Enter. The answer keeps its lower case.
TEST(EditForm, YesNoPromptOfOneColumn) {
  PrepareForm("nY{Enter}", " 1,12,52,52", {"Y"});
  Edit();
  EXPECT_EQ(FieldText(1), "n");
}

// Enter goes by field number, not by place on the screen, and finishes the form only in the last
// field.
TEST(EditForm, EnterFollowsLayoutOrderAcrossRows) {
  // Field 2 is on a later row, field 3 back on row 5 to the right.
  PrepareForm("a{Enter}b{Enter}c{Enter}", " 3,5,10,12,7,10,12,5,20,22");
  int left = Edit();
  EXPECT_EQ(FieldText(1), "a  ");
  EXPECT_EQ(FieldText(2), "b  ");
  EXPECT_EQ(FieldText(3), "c  ");
  EXPECT_EQ(left, 3);
}

// Same layout as the Enter test, but Tab goes from field 1 to field 3, since both are on row 5.
TEST(EditForm, TabPrefersLaterFieldOnSameRow) {
  PrepareForm("{Tab}x{Enter}", " 3,5,10,12,7,10,12,5,20,22", {"one", "two"});
  int left = Edit();
  EXPECT_EQ(left, 3);  // Tab skipped field 2 on the next row; Enter in the last field finished
  EXPECT_EQ(FieldText(1), "one");
  EXPECT_EQ(FieldText(2), "two");
  EXPECT_EQ(FieldText(3), "x  ");
}

// The marker replaces the typed "abc" in slot 1. Field 2 isn't read back from the screen, so its
// earlier text stays, and the highlight is taken off the field that was left.
TEST(EditForm, EscReturnsMarkerAndLeavesOtherTextsAlone) {
  PrepareForm("abc{Esc}", " 2,5,10,12,6,10,12");
  FieldText(2) = "before";
  Edit();
  EXPECT_EQ(FieldText(1), ui::kEscResult);
  EXPECT_EQ(FieldText(2), "before");
  EXPECT_EQ(platform::GetCell(5, 10).attr, ui::SlotAttribute(ui::kFieldColours));
}

TEST(EditForm, VerticalSearchTakesOverlappingFieldOnNearestRow) {
  // Row 5: fields 1 (10..12) and 2 (20..22); row 7: fields 3 (10..12), 4 (20..22).
  const char* layout = " 4,5,10,12,5,20,22,7,10,12,7,20,22";
  // Tab goes to field 2, Down to field 4 in the same columns, and Up back to field 2. Each typed
  // letter replaces the old value, so "f4" becomes "x" and "f2" becomes "y".
  PrepareForm("{Tab}{Down}x{Up}y", layout, {"f1", "f2", "f3", "f4"});
  RunUntilKeysEnd([] { Edit(); });
  EXPECT_EQ(ScreenText(7, 20, 22), "x  ");
  EXPECT_EQ(ScreenText(5, 20, 22), "y  ");
  EXPECT_EQ(ScreenText(5, 10, 12), "f1 ");  // the fields passed over keep their texts
  EXPECT_EQ(ScreenText(7, 10, 12), "f3 ");

  // Nothing above field 2: the previous field in layout order.
  PrepareForm("{Tab}{Up}z", layout);
  RunUntilKeysEnd([] { Edit(); });
  EXPECT_EQ(ScreenText(5, 10, 12), "z  ");
}

// A script that runs into one edge of the form, with the tone expected there.
struct ToneCase {
  const char* name;
  const char* keys;
  int frequency;
};

class EdgeTones : public ::testing::TestWithParam<ToneCase> {};

// Of two fields on two rows, the scripts for the far edge press Enter first to reach field 2.
TEST_P(EdgeTones, SoundAtTheEdges) {
  PrepareForm(GetParam().keys, " 2,5,10,12,6,10,12");
  RunUntilKeysEnd([] { Edit(); });
  // ASSERT ends the test here if the log is empty, before element 0 is read.
  ASSERT_EQ(platform::ToneLog().size(), 1u);
  EXPECT_EQ(platform::ToneLog()[0].frequency, GetParam().frequency);
  EXPECT_EQ(platform::ToneLog()[0].ticks, 2);
}

INSTANTIATE_TEST_SUITE_P(EditForm, EdgeTones,
                         ::testing::Values(ToneCase{"UpInFirstField", "{Up}", 100},
                                           ToneCase{"DownInLastField", "{Enter}{Down}", 300},
                                           ToneCase{"PreviousOnRowInFirst", "{CtrlLeft}", 400},
                                           ToneCase{"NextOnRowInLast", "{Enter}{CtrlRight}", 350},
                                           ToneCase{"BackspaceAtStartOfFirst", "{Bksp}", 400}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A single Backspace at the start of field 2 both moves to column 12 of field 1 and deletes the
// "c" there.
TEST(EditForm, BackspaceAtFieldStartMovesToPreviousLastColumn) {
  PrepareForm("{Enter}{Bksp}{Enter}{Enter}", " 2,5,10,12,6,10,12", {"abc", "def"});
  Edit();
  EXPECT_EQ(FieldText(1), "ab ");
  EXPECT_EQ(FieldText(2), "def");
}

// The template's character selects the editing mode, and the mode decides which keys are accepted
// and which slot gets the result.
struct ModeCase {
  const char* name;
  const char* templ;
  const char* keys;
  int slot;  // which FieldText holds the result
  // A std::string, because extended keys begin with a zero byte, where a plain C string would end.
  std::string result;
};

class ModeResults : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeResults, ResultSlot) {
  const auto& c = GetParam();
  PrepareForm(c.keys, " 1,23,1,1");
  // The shade character is several bytes in the source but one in the code page, so the template
  // is converted first.
  Edit(platform::ToCp437(c.templ));
  EXPECT_EQ(FieldText(c.slot), c.result);
}

// In "#" mode the number stays in field 1 and the key that ended it goes to slot 2, with End
// reported as Enter. Menu mode returns extended keys as a zero byte and a key code, 80 for Down.
// The braces matter there: with parentheses, std::string would take the zero as a repeat count and
// be empty. Keys a mode doesn't accept are skipped, so PgDn then x in "@" mode gives "x".
INSTANTIATE_TEST_SUITE_P(
    EditForm, ModeResults,
    ::testing::Values(
        ModeCase{"SingleKeyReturnsKey", "!", "q", 1, "q"},
        ModeCase{"SingleKeyPgUp", "!", "{PgUp}", 1, ui::kPgUpResult},
        ModeCase{"SingleKeyHomeIgnored", "!", "{Home}z", 1, "z"},
        ModeCase{"MenuKeyTilde", "@", "~", 1, "~"},
        ModeCase{"SingleKeyEsc", "!", "{Esc}", 1, ui::kEscResult},
        ModeCase{"MenuKeyEsc", "@", "{Esc}", 1, ui::kEscResult},
        ModeCase{"MenuKeyExtended", "@", "{Down}", 1, std::string{'\0', 80}},
        ModeCase{"MenuKeyHome", "@", "{Home}", 1, std::string{'\0', 71}},
        ModeCase{"MenuKeyPgDnIgnored", "@", "{PgDn}x", 1, "x"},
        ModeCase{"DigitsOperator", "#", "5+", 2, "+"},
        ModeCase{"DigitsLowerCommand", "#", "5q", 2, "q"},
        ModeCase{"DigitsEnter", "#", "5{Enter}", 2, "\r"},
        ModeCase{"DigitsEnd", "#", "5{End}", 2, "\r"},
        ModeCase{"DigitsEsc", "#", "{Esc}", 2, ui::kEscResult},
        ModeCase{"PagingPgDn", "$", "{PgDn}", 1, ui::kPgDnResult},
        ModeCase{"PagingHome", "$", "{Home}", 1, ui::kHomeResult},
        ModeCase{"TextPgUpIgnored", "░", "{PgUp}{Esc}", 1, ui::kEscResult}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The "b" is dropped without ending the entry, while the decimal point is kept.
TEST(EditForm, DigitModeTypesDigitsAndIgnoresOtherLetters) {
  PrepareForm("1b.5{Enter}", " 1,23,1,6");
  Edit("#");
  EXPECT_EQ(FieldText(1), "1.5   ");
}

TEST(EditForm, StatusAreaShowsFramedPromptThenClears) {
  PrepareForm("", " 1,5,10,12");
  // With no keys at all the edit stops at its first wait, while the prompt is still up.
  RunUntilKeysEnd([] { Edit("BAD DATE"); });
  // 14 characters centred in 23: four blanks before, four after, one left over.
  EXPECT_EQ(ScreenText(25, 33, 55), "    █▐│BAD DATE│▌█     ");
  EXPECT_EQ(platform::GetCell(25, 40).attr, ui::SlotAttribute(ui::kFieldColours));

  // The first key typed takes the prompt away.
  PrepareForm("x", " 1,5,10,12");
  RunUntilKeysEnd([] { Edit("BAD DATE"); });
  EXPECT_EQ(ScreenText(25, 33, 55), std::string(23, ' '));

  // A single shade character fills the whole area and, unlike a message, stays after a key is
  // typed.
  PrepareForm("x", " 1,5,10,12");
  RunUntilKeysEnd([] { Edit("░"_cp); });
  EXPECT_EQ(ScreenText(25, 33, 55), "░░░░░░░░░░░░░░░░░░░░░░░");
}

// "@" puts the account name in the status area instead of the template: 9 letters in 23 columns
// leave 7 blanks on each side.
TEST(EditForm, MenuModeShowsAccountName) {
  PrepareForm("", " 1,23,1,1");
  G.AccountNames[1] = "Household";
  RunUntilKeysEnd([] { Edit("@"); });
  EXPECT_EQ(ScreenText(25, 33, 55), "       Household       ");
}

// After Enter the highlight has moved on: field 1 is back in the normal colours. In 0x70 the high
// digit is the background, 7, and the low digit the text, 0.
TEST(EditForm, CurrentFieldIsHighlightedBlackOnWhite) {
  PrepareForm("{Enter}", " 2,5,10,12,6,10,12");
  RunUntilKeysEnd([] { Edit(); });
  EXPECT_EQ(platform::GetCell(5, 10).attr, ui::SlotAttribute(ui::kFieldColours));
  EXPECT_EQ(platform::GetCell(6, 10).attr, 0x70);
}

// The clock is drawn while the editor waits for a key, and needs both StatusLineOn and a
// ClockOption other than "N". The three parts change one condition at a time.
TEST(EditForm, ClockShownWhileWaiting) {
  PrepareForm("{Idle}", " 1,5,10,12");
  RunUntilKeysEnd([] { Edit(); });
  EXPECT_EQ(ScreenText(2, 64, 68), "     ");  // the status row is still off

  PrepareForm("{Idle}", " 1,5,10,12");
  G.StatusLineOn = 1;  // as the dispatch loop has it
  RunUntilKeysEnd([] { Edit(); });
  EXPECT_EQ(ScreenText(2, 64, 68), "10:30");

  PrepareForm("{Idle}", " 1,5,10,12");
  G.StatusLineOn = 1;
  G.Config.ClockOption = "N";
  RunUntilKeysEnd([] { Edit(); });
  EXPECT_EQ(ScreenText(2, 64, 68), "     ");
}

TEST(EditForm, InsToggleShowsLetterAndShape) {
  PrepareForm("{Ins}", " 1,5,10,12");
  G.StatusLineOn = 1;
  RunUntilKeysEnd([] { Edit(); });
  EXPECT_EQ(G.Config.InsertMode, 0);
  EXPECT_EQ(ScreenText(25, 2, 2), "O");
  EXPECT_EQ(platform::GetCursor().startLine, 6);
}

TEST(RunForm, StartsInSecondFieldWhenFirstIsEightWide) {
  // PrepareForm isn't used here, because RunForm takes the layout text itself.
  StartWithKeys("x{End}");
  ui::ClearScreen();
  // Field 1 of the form is 8 columns wide.
  ui::RunForm(" 6,6,20,27,6,40,45,8,20,44,10,20,22,10,24,26,10,28,30");
  // Columns 20 to 27 make field 1 eight wide, so editing starts in field 2. Finishing reads back
  // the skipped field too, as eight blanks.
  EXPECT_EQ(G.Layout.CurrentField, 2);
  EXPECT_EQ(FieldText(1), std::string(8, ' '));  // never entered
  EXPECT_EQ(FieldText(2), "x     ");
  EXPECT_EQ(ScreenText(25, 33, 55), std::string(23, ' '));
}

}  // namespace
