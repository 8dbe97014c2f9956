#pragma once
// The investment file for the end-to-end tests of the investment screens:
// its records laid out and read back by offset, without the code under
// test, and a fixture that runs a screen over a data directory holding the
// file and two investment accounts.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/wiring.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "tests/support/data_dir.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"
#include "ui/dates.h"

namespace testdata {

// The fields of a 64-byte record that investments use: kind at 0, date at
// 1..3, account at 10, value (double) at 11, remark at 19..43, link mark at
// 44, shares (double) at 45.
struct Inv {
  char kind = ' ';
  int month = 1, day = 5, year = 3;
  int account = 0;
  double value = 0;
  std::string remark;
  char link = ' ';
  double shares = 0;
  bool operator==(const Inv&) const = default;
};

inline void PrintTo(const Inv& r, std::ostream* os) {
  *os << "{" << r.kind << " " << r.month << "/" << r.day << "/" << r.year << " acct " << r.account
      << " value " << r.value << " '" << r.remark << "' link '" << r.link << "' shares "
      << r.shares << "}";
}

inline Inv Decode(const std::string& r) {
  Inv s;
  s.kind = r[0];
  s.month = static_cast<uint8_t>(r[1]);
  s.day = static_cast<uint8_t>(r[2]);
  s.year = static_cast<uint8_t>(r[3]);
  s.account = static_cast<uint8_t>(r[10]);
  s.value = std::bit_cast<double>(GetLittleEndian(r, 11, 8));
  s.remark = r.substr(19, 25);
  s.link = r[44];
  s.shares = std::bit_cast<double>(GetLittleEndian(r, 45, 8));
  return s;
}

inline std::string Encode(const Inv& s) {
  std::string r(64, '\0');
  r[0] = s.kind;
  r[1] = static_cast<char>(s.month);
  r[2] = static_cast<char>(s.day);
  r[3] = static_cast<char>(s.year);
  r[10] = static_cast<char>(s.account);
  PutLittleEndian(r, 11, std::bit_cast<uint64_t>(s.value), 8);
  r.replace(19, 25, Pad(s.remark, 25));
  r[44] = s.link;
  PutLittleEndian(r, 45, std::bit_cast<uint64_t>(s.shares), 8);
  return r;
}

// A record as entered on 1/5/03 (today in these tests).
inline Inv Made(char kind, double value, const std::string& remark, int account, double shares) {
  Inv s;
  s.kind = kind;
  s.value = value;
  s.remark = Pad(remark, 25);
  s.account = account;
  s.shares = shares;
  return s;
}

// Base of the investment screen tests: a fresh data directory with the
// accounts "Broker" (1) and "Fund" (2); 7INVEST.DAT is set up anew for each
// run of a screen.
class InvestFileTest : public ::testing::Test {
 protected:
  std::string dir = testing_support::TempDirectory();
  // What 7INVEST.DAT holds at the start of each run (none: left alone).
  std::optional<std::string> startFile = "";

  void SetUp() override {
    frame::ResetProgram();
    testing_support::WriteFileBytes(dir + "7INVCAT.DAT", NameFile({"Broker", "Fund"}));
  }
  void TearDown() override { store::CloseAllFiles(); }

  // Starts the headless console with `keys` on 01-05-2003 and runs
  // `command`. True when the command returned by itself.
  bool RunCommand(const std::string& keys, void (*command)()) {
    store::CloseAllFiles();
    if (startFile) testing_support::WriteFileBytes(dir + "7INVEST.DAT", *startFile);
    testing_support::StartWithKeys(keys);
    state::G.DataPath = dir;
    ui::TodayDate(state::G.TodayMonth, state::G.TodayDay, state::G.TodayYear, 0);
    return testing_support::RunUntilKeysEnd(command);
  }

  std::string File() const { return testing_support::ReadFileBytes(dir + "7INVEST.DAT"); }
  int RecordCount() const { return static_cast<int>(File().size() / 64); }
  // File record n (1 = the first).
  Inv Record(int n) const {
    std::string bytes = File();
    size_t at = static_cast<size_t>(n - 1) * 64;
    return bytes.size() >= at + 64 ? Decode(bytes.substr(at, 64)) : Inv{};
  }
  // The investment file each run starts from: reserved records 1 and 2,
  // then `records`.
  void StartWithRecords(const std::vector<Inv>& records) {
    std::string bytes(128, '\0');
    for (const Inv& r : records) bytes += Encode(r);
    startFile = bytes;
  }
  static std::string Status() { return testing_support::ScreenText(25, 33, 55); }
};

}  // namespace testdata
