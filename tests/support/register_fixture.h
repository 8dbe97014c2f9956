#pragma once
// The base of the register tests that run a command over hand-made files of
// account 1: purchase groups Food, Rent and ^Salary, sub-accounts
// Household, Savings and Travel, balances 100, 0 and 50 (last check 1041).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/wiring.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "tests/support/headless.h"
#include "tests/support/register_files.h"
#include "ui/dates.h"

namespace register_files {

class RegisterTest : public ::testing::Test {
 protected:
  std::string dir = testing_support::TempDirectory();

  void SetUp() override {
    frame::ResetProgram();
    testing_support::WriteFileBytes(dir + "7GROUP1.DAT", NameFile({"Food", "Rent", "^Salary"}));
    testing_support::WriteFileBytes(dir + "7SUBNM1.DAT",
                                    NameFile({"Household", "Savings", "Travel"}));
    SetBalances({100, 0, 50});
  }
  void TearDown() override { store::CloseAllFiles(); }

  void SetBalances(const std::vector<double>& balances, float lastCheckNo = 1041) {
    std::string bytes;
    for (double balance : balances) bytes += StateRecord(balance, lastCheckNo);
    testing_support::WriteFileBytes(dir + "7INITC1.DAT", bytes);
  }
  // The checking file: records 1 and 2 blank, then `records` from record 3.
  void SetRecords(const std::vector<Seen>& records) {
    std::string bytes(128, '\0');
    for (const Seen& s : records) bytes += RecordBytes(s);
    testing_support::WriteFileBytes(dir + "7CHECK1.DAT", bytes);
  }

  // Starts the headless console with `keys` on 01-05-2003 and runs
  // `command`; true when it returned by itself.
  template <typename Command>
  bool RunCommand(const std::string& keys, Command command) {
    testing_support::StartWithKeys(keys);
    state::G.DataPath = dir;
    ui::TodayDate(state::G.TodayMonth, state::G.TodayDay, state::G.TodayYear, 0);
    return testing_support::RunUntilKeysEnd(command);
  }

  std::string File(const std::string& name) const {
    return testing_support::ReadFileBytes(dir + name);
  }
  // The records of the checking file from record 3 on.
  std::vector<Seen> Records() const {
    std::string bytes = File("7CHECK1.DAT");
    std::vector<Seen> records;
    for (size_t at = 128; at + 64 <= bytes.size(); at += 64)
      records.push_back(Decode(bytes.substr(at, 64)));
    return records;
  }
  // User record n (file record n + 2); blank past the end.
  Seen Rec(int n) const {
    std::vector<Seen> records = Records();
    return n >= 1 && n <= static_cast<int>(records.size()) ? records[static_cast<size_t>(n - 1)]
                                                            : Seen{};
  }
  int UserRecords() const { return static_cast<int>(Records().size()); }
  std::string StateOf(int sub) const {
    std::string bytes = File("7INITC1.DAT");
    size_t at = static_cast<size_t>(sub - 1) * 64;
    return bytes.size() >= at + 64 ? bytes.substr(at, 64) : std::string(64, '\0');
  }
  double Balance(int sub) const { return BalanceIn(StateOf(sub)); }
  float LastCheck(int sub) const { return LastCheckIn(StateOf(sub)); }
  std::string BalanceDate(int sub) const { return StateOf(sub).substr(19, 8); }
};

}  // namespace register_files
