// The register stays consistent whatever a user does to it: a random run of
// entries (plain and split), amount and sub-account changes, new memos,
// deletions and balancing walks, typed through the headless console. After
// every step each sub-account's stored balance equals the sum of the signed
// amounts of its counted records, and the file is whole records.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "checking/editdelete.h"
#include "checking/entry.h"
#include "frame/wiring.h"
#include "reconcile/balance.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "tests/support/headless.h"
#include "tests/support/register_files.h"
#include "tests/support/register_fixture.h"
#include "ui/dates.h"

namespace {

using state::G;
using namespace testing_support;
using namespace register_files;

constexpr int kSubAccounts = 3;
constexpr int kOperations = 240;

class RegisterPropertyTest : public RegisterTest {
 protected:
  std::mt19937 rng{20261221};

  void SetUp() override {
    RegisterTest::SetUp();
    SetBalances(std::vector<double>(kSubAccounts, 0));
  }
  template <typename Command>
  bool Run(const std::string& keys, Command command) {
    return RunCommand(keys, command);
  }

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
  std::string Money() { return std::to_string(Pick(1, 500)) + "." + std::to_string(Pick(10, 99)); }
  std::string Sub() { return std::to_string(Pick(1, kSubAccounts)); }

  // ---- the operations: each types one complete action and leaves ----------

  std::string PlainEntryKeys() {
    const char kind = "CDW"[Pick(0, 2)];
    std::string keys = std::string(1, kind) + "{Enter}" + (kind == 'C' ? "{Enter}" : "");
    return keys + "{Enter}{Enter}{Enter}Payee{Enter}" + Money() + "{Enter}{Enter}1{Enter}" + Sub() +
           "{End}{Esc}";
  }

  std::string SplitEntryKeys() {
    return "C{Enter}{Enter}{Enter}{Enter}{Enter}Market{Enter}{Enter}{Enter}1{Enter}" + Sub() +
           "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}Y{Enter}"
           "Food{Enter}" + Money() + "{Enter}{Enter}1{Enter}{Enter}{Enter}"
           "Soap{Enter}" + Money() + "{Enter}{Enter}1{Enter}{Enter}N{Enter}{Esc}";
  }

  // An edit of user record n chosen among what may be edited; "" when the
  // file has nothing to edit.
  std::string EditKeys() {
    std::vector<Seen> records = Records();
    std::vector<int> editable;
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].kind != 'Z' && records[i].kind != 'M') editable.push_back(static_cast<int>(i) + 1);
    if (editable.empty()) return "";
    int n = editable[static_cast<size_t>(Pick(0, static_cast<int>(editable.size()) - 1))];
    const Seen& r = records[static_cast<size_t>(n - 1)];
    std::string keys = "C" + std::to_string(n) + "{End}";
    const bool splitMain = r.link == 'S' || r.link == 'B';
    switch (r.kind == 'S' ? 0 : Pick(1, 4)) {
      case 0: return keys + "{Enter}" + Money() + "{End}{Esc}";  // a split line's amount
      case 1: return keys + "Y{End}{Esc}";                        // delete
      case 2:
        if (!splitMain) return keys + "{Enter}{Enter}{Enter}{Enter}{Enter}" + Money() + "{End}{Esc}";
        [[fallthrough]];
      case 3:  // another sub-account
        return keys + "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}" + Sub() +
               "{End}{Esc}";
      default:  // a memo: moves the entry when it has none
        return keys + "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}Note " +
               std::to_string(Pick(1, 99)) + "{End}{Esc}";
    }
  }

  // A walk over sub-account 1 answering Y to each entry shown, now and then
  // moving one to another sub-account; the closing choice 2.
  std::string BalanceKeys() {
    std::string keys = "Y{End}";
    for (const Seen& r : Records()) {
      bool counted = std::string("ZPBRMS").find(r.kind) == std::string::npos && r.sub == 1;
      if (!counted || r.kind == 'O' || r.clear == 'Y') continue;
      if (Pick(1, 5) == 1)
        keys += "Y{Enter}{Enter}{Enter}{Enter}" + std::to_string(Pick(2, kSubAccounts)) + "{End}";
      else
        keys += "Y{End}";
    }
    return keys + "2{Enter}";
  }

  void ExpectBalancesMatchTheRecords(int step) {
    std::array<double, kSubAccounts + 1> sums{};
    for (const Seen& r : Records()) {
      if (std::string("CDWIO").find(r.kind) == std::string::npos) continue;
      ASSERT_GE(r.sub, 1) << "step " << step;
      ASSERT_LE(r.sub, kSubAccounts) << "step " << step;
      sums[static_cast<size_t>(r.sub)] += (r.kind == 'C' || r.kind == 'W') ? -r.amount : r.amount;
    }
    for (int sub = 1; sub <= kSubAccounts; ++sub)
      ASSERT_NEAR(Balance(sub), sums[static_cast<size_t>(sub)], 1e-6) << "step " << step << " sub " << sub;
    ASSERT_EQ(File("7CHECK1.DAT").size() % 64, 0u) << "step " << step;
  }
};

TEST_F(RegisterPropertyTest, BalancesFollowEveryChange) {
  for (int step = 1; step <= kOperations; ++step) {
    int what = Pick(1, 10);
    std::string keys;
    bool ended = true;
    if (what <= 3) {
      keys = PlainEntryKeys();
      ended = Run(keys, [] { checking::CheckingEntry(); });
    } else if (what == 4) {
      keys = SplitEntryKeys();
      ended = Run(keys, [] { checking::CheckingEntry(); });
    } else if (what <= 9) {
      keys = EditKeys();
      if (!keys.empty()) ended = Run(keys, [] { checking::EditChecking(); });
    } else {
      keys = BalanceKeys();
      ended = Run(keys, [] { reconcile::BalanceAccount(); });
    }
    ASSERT_TRUE(ended) << "step " << step << ": the keys did not finish the action: " << keys
                       << "\n" << platform::ScreenText();
    ExpectBalancesMatchTheRecords(step);
  }
  EXPECT_GT(Records().size(), 50u);  // the run did build up a register
}

}  // namespace
