// Data files damaged or cut short must never crash the program or be made
// worse by reading them: every screen that reads them still comes up.
#include <gtest/gtest.h>

#include <random>

#include "state/runstate.h"
#include "frame/config.h"
#include "frame/startup.h"
#include "platform/files.h"
#include "platform/console.h"
#include "tests/support/headless.h"

namespace {

using state::G;
using namespace testing_support;

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// A garbage CONFIG.PW7 may name paths that are not there; start-up reports
// each of them once, and a key goes on.
std::string KeysForMissingPaths() {
  StartWithKeys("");
  std::string unused;
  frame::ConfigFile(frame::kConfigLoad, unused);
  std::string keys;
  for (const std::string& path : {state::G.DataPath, state::G.SystemPath})
    if (!path.empty() && !platform::DirectoryExists(path)) keys += "{Enter}";
  return keys;
}

TEST(DamagedFiles, GarbageEverywhereStillShowsEveryScreen) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    std::string dir = TempDirectory();
    ScopedDirectory here(dir);
    // Odd lengths: records cut short at the end as well.
    for (const char* name : {"7CHECK1.DAT", "7INITC1.DAT", "7GROUP1.DAT", "7SUBNM1.DAT",
                             "7UNPDB1.DAT", "ACCOUNT.PW7", "CONFIG.PW7"})
      WriteFileBytes(dir + name, RandomBytes(64 * 7 + seed * 13, seed));
    std::string check = ReadFileBytes(dir + "7CHECK1.DAT");

    const std::string messages = KeysForMissingPaths();
    StartWithKeys(messages + "a{F6}");
    RunUntilKeysEnd([] { frame::RunSession("Q"); });
    EXPECT_NE(platform::ScreenText().find("Rec #   Date    Check"), std::string::npos)
        << "seed " << seed << "\n" << platform::ScreenText();

    // The menu, checking entry with its review list, the next page of the
    // group list, then Esc back to the menu and Quit.
    StartWithKeys(messages + "a{F6}x{F3}{Esc}q{Enter}");
    bool quit = RunUntilKeysEnd([] { frame::RunSession("Q"); });
    EXPECT_TRUE(quit) << "seed " << seed << "\n" << platform::ScreenText();
    EXPECT_EQ(ReadFileBytes(dir + "7CHECK1.DAT"), check) << "reading changed the file";
  }
}

TEST(DamagedFiles, EmptyAndTruncatedFilesReadAsNew) {
  std::string dir = TempDirectory();
  ScopedDirectory here(dir);
  WriteFileBytes(dir + "7CHECK1.DAT", std::string(130, 'C'));  // two records and a fragment
  WriteFileBytes(dir + "7INITC1.DAT", std::string(10, '\x1a'));
  WriteFileBytes(dir + "7GROUP1.DAT", std::string(7, ' '));
  WriteFileBytes(dir + "CONFIG.PW7", "\"");
  StartWithKeys("a");
  RunUntilKeysEnd([] { frame::RunSession("Q"); });
  EXPECT_NE(platform::ScreenLine(2).find("CHECKING DATA ENTRY"), std::string::npos);
  EXPECT_EQ(ScreenText(11, 62, 75), "$        0.00 ");
  EXPECT_NE(platform::ScreenText().find("Enter PURCHASE GROUPS prior to entering data"),
            std::string::npos);
}

}  // namespace
