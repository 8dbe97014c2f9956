/*
 * Drives the error box and its recovery helpers against a headless console and checks what the
 * user would see. A test scripts the keys, triggers an error number, then reads back the screen,
 * the tone log, the unused keys and state::G.ErrorState. The message kind decides the outcome:
 * after handling, ErrorState is 0 for Error, 1 for Warning or Silent and 2 for Retry, while a
 * Guarded action that succeeds leaves 3. Keys must be scripted before the call, since a box that
 * finds none throws ScriptEnded.
 */
#include "ui/errors.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/wiring.h"
#include "state/runstate.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "store/channels.h"
#include "tests/support/headless.h"
#include "ui/windows.h"

namespace {

using ui::ErrorMessage;

// The CP437 text of `length` cells from (row, col).
std::string ScreenAt(int row, int col, size_t length) {
  // Converting first makes one byte equal one cell, so the 1-based column becomes offset col - 1.
  // In UTF-8 a box-drawing character takes three bytes and would shift every later column.
  std::string line = platform::ToCp437(platform::ScreenLine(row));
  return line.substr(static_cast<size_t>(col - 1), length);
}

// Runs the handler with no key to dismiss the box, so the box stays on the
// screen for the test to read.
void ShowAndKeep(int number, int location = 0) {
  // The empty script makes the wait for a key throw ScriptEnded, which leaves the handler before
  // it can put the old screen back.
  platform::StartHeadless("");
  EXPECT_THROW(ui::ErrorHandler(number, location), platform::ScriptEnded);
}

class ErrorHandlerTest : public ::testing::Test {
 protected:
  // state::G outlives a test, so each one starts from a reset program and not from its
  // predecessor's paths or ErrorState.
  void SetUp() override { frame::ResetProgram(); }
};

TEST_F(ErrorHandlerTest, TableGivesKindAndLines) {
  struct Case {
    int number;
    ErrorMessage::Kind kind;
    const char* line1;
    const char* line2;
  };
  // The last three rows pin the fallback: a number without text is still an Error, with two empty
  // lines. Strings are compared exactly, so the trailing spaces for 155 count.
  const Case cases[] = {
      {5, ErrorMessage::Error, "ILLEGAL OPERATION. SEE MANUAL", "FOR CORRECT METHOD"},
      {14, ErrorMessage::Error, "OUT OF MEMORY, CAN'T CONTINUE", "ADD MEMORY/REMOVE UTILITIES"},
      {11, ErrorMessage::Error, "DIVIDE BY ZERO", ""},
      {25, ErrorMessage::Error, "PRINTER IS OFF, JAMMED", "OR NOT SELECTED."},
      {27, ErrorMessage::Retry, "PRINTER IS OUT OF PAPER", ""},
      {71, ErrorMessage::Retry, "DRIVE DOOR OPEN", ""},
      {75, ErrorMessage::Error, "BAD DRIVE, PATH OR FILE NAME", "RESET SYSTEM & DATA PATHS"},
      {67, ErrorMessage::Error, "BAD PATH OR TOO MANY FILES", "RESET SYSTEM &DATA PATHS"},
      {55, ErrorMessage::Error, "SYSTEM DISK IS WRITE PROTECTED", "OR OTHER FILE ERROR"},
      {61, ErrorMessage::Error, "DISK FULL.  START NEW DISK", "OR ARCHIVE SOME DATA"},
      {72, ErrorMessage::Error, "BAD DISK. PW-7 CAN'T FIX. USE", "CHKDSK. BACK UP YOUR DATA!"},
      {53, ErrorMessage::Silent, "", ""},
      {62, ErrorMessage::Silent, "", ""},
      {64, ErrorMessage::Silent, "", ""},
      {70, ErrorMessage::Silent, "", ""},
      {76, ErrorMessage::Silent, "", ""},
      {150, ErrorMessage::Warning, "Can't change main rec. amount.", "Change the split rec. instead."},
      {152, ErrorMessage::Error, "This operation has failed.", "Please notify Quillbrook."},
      {153, ErrorMessage::Warning, "Transaction is post-dated and", "may not print on some reports."},
      {155, ErrorMessage::Warning, "Help file wasn't found.  Please", "check the configuration.       "},
      {156, ErrorMessage::Warning, "Printing will start here. Align", "check in printer if necessary."},
      {0, ErrorMessage::Error, "", ""},
      {99, ErrorMessage::Error, "", ""},
      {151, ErrorMessage::Error, "", ""},
  };
  for (const Case& c : cases) {
    ErrorMessage m = ui::MessageFor(c.number);
    EXPECT_EQ(m.kind, c.kind) << c.number;
    EXPECT_EQ(m.line1, c.line1) << c.number;
    EXPECT_EQ(m.line2, c.line2) << c.number;
  }
}

TEST_F(ErrorHandlerTest, SilentErrorShowsNothing) {
  platform::StartHeadless("");  // a box would wait for a key and end the script
  std::string before = platform::ScreenText();
  // A return without ScriptEnded is itself part of the check, as it shows that no key was awaited.
  ui::ErrorHandler(53);
  EXPECT_EQ(state::G.ErrorState, 1);
  EXPECT_EQ(platform::ScreenText(), before);
  EXPECT_TRUE(platform::ToneLog().empty());
}

TEST_F(ErrorHandlerTest, WarningBoxShowsTitleAndLines) {
  // Location 40 is passed on purpose: row 9 must stay blank for a warning even when a location is
  // known.
  ShowAndKeep(155, 40);
  EXPECT_EQ(state::G.ErrorState, 1);
  // The title is 29 cells wide, so it fills columns 29 to 57; _cp gives the expected text the same
  // one-byte cells as ScreenAt.
  EXPECT_EQ(ScreenAt(7, 29, 29), "■ ■ ■  Warning Message  ■ ■ ■"_cp);
  EXPECT_EQ(ScreenAt(11, 28, 31), "Help file wasn't found.  Please");
  EXPECT_EQ(ScreenAt(12, 28, 31), "check the configuration.       ");
  EXPECT_EQ(ScreenAt(9, 28, 20), std::string(20, ' '));  // no error line on warnings
  // These two corners fix the frame at rows 6 to 13 and columns 26 to 60.
  EXPECT_EQ(ScreenAt(6, 26, 1), "╔"_cp);
  EXPECT_EQ(ScreenAt(13, 60, 1), "╝"_cp);
  EXPECT_EQ(platform::AttributeAt(11, 28), ui::SlotAttribute(ui::kMessageColours));
  EXPECT_NE(platform::ScreenLine(25).find("PRESS ANY KEY TO CONTINUE"), std::string::npos);
}

TEST_F(ErrorHandlerTest, ErrorBoxShowsNumberAndLocation) {
  ShowAndKeep(99);
  EXPECT_EQ(state::G.ErrorState, 0);
  EXPECT_EQ(ScreenAt(7, 28, 29), "■ ■ ■ ■ ERROR MESSAGE ■ ■ ■ ■"_cp);
  // The location defaults to 0 and is still printed, so an unknown number yields this line above
  // two blank text rows.
  EXPECT_EQ(ScreenAt(9, 28, 19), "Error 99 in line 0 ");
  EXPECT_EQ(ScreenAt(11, 28, 32), std::string(32, ' '));
  EXPECT_EQ(ScreenAt(12, 28, 32), std::string(32, ' '));

  ShowAndKeep(57, 1230);
  EXPECT_EQ(ScreenAt(9, 28, 22), "Error 57 in line 1230 ");
  EXPECT_EQ(ScreenAt(11, 28, 26), "FAULTY DEVICE INPUT/OUTPUT");
  EXPECT_EQ(ScreenAt(12, 28, 24), "(EITHER DISK OR PRINTER)");
}

TEST_F(ErrorHandlerTest, BoxSoundsTwoTonesAndRestoresTheScreen) {
  platform::StartHeadless("{Enter}");
  // Row 9, column 30 lies inside the frame, so the box overwrites this text and the comparison
  // fails unless it is restored.
  ui::PrintAt("underneath the box", 9, 30, ui::kNormalColours);
  std::string before = platform::ScreenText();
  ui::ErrorHandler(61);
  EXPECT_EQ(platform::ScreenText(), before);
  EXPECT_EQ(platform::KeysLeft(), 0u);
  const auto& tones = platform::ToneLog();
  // ASSERT stops the test here if the count is wrong, because indexing a shorter log would be
  // undefined.
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].frequency, 2000);
  EXPECT_EQ(tones[0].ticks, 1);
  EXPECT_EQ(tones[1].frequency, 1000);
  EXPECT_EQ(tones[1].ticks, 1);
}

TEST_F(ErrorHandlerTest, BadPathErrorsEmptyThePaths) {
  // Each pass needs a new key and refilled paths, since the previous call used up the one and
  // emptied the other.
  for (int number : {52, 67, 75}) {
    platform::StartHeadless("{Enter}");
    state::G.DataPath = "/data/";
    state::G.SystemPath = "/sys/";
    ui::ErrorHandler(number);
    EXPECT_EQ(state::G.DataPath, "") << number;
    EXPECT_EQ(state::G.SystemPath, "") << number;
  }
  // Counter-example: 61 is also an Error, yet it must leave the path alone, so clearing depends on
  // the number and not on the kind.
  platform::StartHeadless("{Enter}");
  state::G.DataPath = "/data/";
  ui::ErrorHandler(61);
  EXPECT_EQ(state::G.DataPath, "/data/");
}

TEST_F(ErrorHandlerTest, WriteProtectErrorClosesAllFiles) {
  state::G.DataPath = testing_support::TempDirectory();
  platform::StartHeadless("{Enter}");
  // Both opens must succeed, or the closed-channel checks below would prove nothing.
  ASSERT_TRUE(store::OpenChannel(store::kEntryChannel, state::G.DataPath + "A.DAT",
                                 platform::OpenMode::Records));
  ASSERT_TRUE(store::OpenChannel(store::kStateChannel, state::G.DataPath + "B.DAT",
                                 platform::OpenMode::Records));
  ui::ErrorHandler(55);
  EXPECT_EQ(store::Channel(store::kEntryChannel), -1);
  EXPECT_EQ(store::Channel(store::kStateChannel), -1);
  // Counting open files as well catches a handle that leaks although its channel already reads -1.
  EXPECT_EQ(platform::OpenFileCount(), 0);
}

TEST_F(ErrorHandlerTest, FailedWritesAreReportedUnderANumberThatShows) {
  // Numbers whose kind is Silent become 54, so a failed write cannot pass unnoticed; numbers that
  // already show a box stay as they are, and 0 stays 0 for no failure.
  const std::pair<int, int> cases[] = {
      {0, 0},   {53, 54}, {62, 54}, {64, 54}, {70, 54}, {76, 54},
      {57, 57}, {61, 61}, {54, 54}, {27, 27},
  };
  for (auto [number, reported] : cases) {
    EXPECT_EQ(ui::WriteFailureNumber(number), reported) << number;
    if (number != 0) {
      EXPECT_NE(ui::MessageFor(reported).kind, ErrorMessage::Silent) << number;
    }
  }
}

TEST_F(ErrorHandlerTest, AbandonUnlessEndsTheCommandOnlyOnFailure) {
  EXPECT_NO_THROW(ui::AbandonUnless(true));
  EXPECT_THROW(ui::AbandonUnless(false), ui::AbandonCommand);
}

TEST_F(ErrorHandlerTest, RoutineRecoveryRepeatsRetryKinds) {
  platform::StartHeadless("{Enter}{Enter}");
  int runs = 0;
  // The action returns 27 on runs 1 and 2 and 0 on run 3, so two boxes appear, each taking one
  // Enter and sounding two tones.
  bool ok = ui::Guarded(ui::Recovery::Routine, [&] { return ++runs <= 2 ? 27 : 0; });
  EXPECT_TRUE(ok);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(platform::ToneLog().size(), 4u);  // the box twice
  EXPECT_EQ(platform::KeysLeft(), 0u);
  EXPECT_EQ(state::G.ErrorState, 3);
}

TEST_F(ErrorHandlerTest, RoutineRecoveryGoesOnAfterOtherKinds) {
  platform::StartHeadless("{Enter}");
  int runs = 0;
  // 53 shows no box and takes no key, which leaves the single Enter for 61 below. Neither is
  // repeated, hence two runs in total.
  EXPECT_FALSE(ui::Guarded(ui::Recovery::Routine, [&] { ++runs; return 53; }));
  EXPECT_EQ(state::G.ErrorState, 1);
  EXPECT_FALSE(ui::Guarded(ui::Recovery::Routine, [&] { ++runs; return 61; }));
  EXPECT_EQ(state::G.ErrorState, 0);
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(ui::Guarded(ui::Recovery::Routine, [] { return 0; }));
  EXPECT_EQ(state::G.ErrorState, 3);
}

TEST_F(ErrorHandlerTest, CommandRecoveryAbandonsOnErrors) {
  // Three keys serve four failures: 61, 153 and 27 each show a box, 53 does not.
  platform::StartHeadless("{Enter}{Enter}{Enter}");
  int runs = 0;
  EXPECT_THROW(ui::Guarded(ui::Recovery::Command, [&] { ++runs; return 61; }), ui::AbandonCommand);
  // A warning, a silent error and a retry kind let the command go on.
  EXPECT_FALSE(ui::Guarded(ui::Recovery::Command, [&] { ++runs; return 153; }));
  EXPECT_EQ(state::G.ErrorState, 1);
  EXPECT_FALSE(ui::Guarded(ui::Recovery::Command, [&] { ++runs; return 53; }));
  // Under Command a Retry kind is not repeated as it is under Routine: the action runs once and
  // Guarded returns false.
  EXPECT_FALSE(ui::Guarded(ui::Recovery::Command, [&] { ++runs; return 27; }));
  EXPECT_EQ(state::G.ErrorState, 2);
  EXPECT_EQ(runs, 4);
  EXPECT_EQ(platform::KeysLeft(), 0u);
}

TEST_F(ErrorHandlerTest, RaisedErrorsAbandonAndOutOfRangeCountsAsFive) {
  platform::StartHeadless("{Enter}");
  EXPECT_NO_THROW(ui::RaiseError(153));
  EXPECT_EQ(state::G.ErrorState, 1);

  ShowAndKeep(5);  // reference picture of error 5
  std::string five = platform::ScreenText();
  // Values below and above the accepted range must give the same picture as 5, including the
  // number printed in the box, so the number itself is replaced and not just its text.
  for (int number : {0, 256, -3}) {
    platform::StartHeadless("");
    // Without a key the box never finishes, so ScriptEnded arrives before AbandonCommand could be
    // thrown; the Enter scripted for 152 below lets that one through.
    EXPECT_THROW(ui::RaiseError(number), platform::ScriptEnded) << number;
    EXPECT_EQ(platform::ScreenText(), five) << number;
  }
  platform::StartHeadless("{Enter}");
  EXPECT_THROW(ui::RaiseError(152), ui::AbandonCommand);
  EXPECT_EQ(state::G.ErrorState, 0);
}

}  // namespace
