#pragma once
// Base of the end-to-end tests that run one command by its MenuCode in a
// data directory of hand-made files, as the dispatch loop runs it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "frame/dispatch.h"
#include "frame/wiring.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "tests/support/headless.h"
#include "ui/dates.h"

namespace testing_support {

class CommandTest : public ::testing::Test {
 protected:
  std::string dir = TempDirectory();  // the data path and the start directory
  int startSub = 1;                   // the active sub-account when a command starts
  std::function<void()> armed;        // run when the command is about to start (a fault armed)

  void SetUp() override { frame::ResetProgram(); }
  void TearDown() override {
    platform::InjectFileFault(0, 0, 0);
    store::CloseAllFiles();
  }

  void Write(const std::string& name, const std::string& bytes) const {
    WriteFileBytes(dir + name, bytes);
  }
  std::string File(const std::string& name) const { return ReadFileBytes(dir + name); }

  // Starts the run state as start-up leaves it and runs `menuCode` (none:
  // one pass of the dispatch loop, from the menu bar). True when the
  // command returned by itself before the keys ran out.
  bool Run(const std::string& menuCode, const std::string& keys) {
    StartWithKeys(keys);
    auto& g = state::G;
    g.DataPath = dir;
    g.StartDirectory = dir;
    g.ActiveSubAccount = static_cast<int16_t>(startSub);
    ui::TodayDate(g.TodayMonth, g.TodayDay, g.TodayYear, 0);
    store::LoadAccountNames(g.ActiveSubAccount);
    store::LoadOwnerAndSubName(g.ActiveAccount, g.ActiveSubAccount);
    if (armed) armed();
    if (menuCode.empty()) return RunUntilKeysEnd([] { frame::DispatchPass(); });
    return RunUntilKeysEnd([&] { frame::RunCommand(menuCode); });
  }
  static std::string Status() { return ScreenText(25, 33, 55); }
};

}  // namespace testing_support
