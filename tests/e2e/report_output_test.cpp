// The checking reports of a small hand-made account, printed to disk files
// and compared byte for byte with the golden files in tests/golden/reports
// (set PENNWISE_UPDATE_GOLDEN=1 to write them again after a deliberate
// change, then read the difference).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame/wiring.h"
#include "reports/engine.h"
#include "state/runstate.h"
#include "tests/support/data_dir.h"
#include "tests/support/headless.h"
#include "tests/support/report_fixture.h"

namespace {

using reportdata::QuarterReport;
using state::G;

const std::string kGoldenDir = std::string(PENNWISE_SOURCE_DIR) + "/tests/golden/reports/";

class ReportGoldenTest : public ::testing::Test {
 protected:
  // One key for the out-of-order warning the fixture raises.
  void SetUp() override { testing_support::StartWithKeys("{Enter}"); }

  std::string Run(reports::ReportParams params, const std::string& name) {
    G.DataPath = dir_.path();
    reportdata::WriteFixture(dir_);
    params.device = dir_ / (name + ".PWP");
    reports::RunReport(params);
    return testdata::ReadFileText(dir_ / (name + ".PWP"));
  }

  void ExpectGolden(const std::string& produced, const std::string& name) {
    const std::string path = kGoldenDir + name + ".PWP";
    if (std::getenv("PENNWISE_UPDATE_GOLDEN") != nullptr) testdata::WriteFileText(path, produced);
    ASSERT_TRUE(testing_support::FileExists(path)) << path;
    EXPECT_EQ(testdata::ReadFileText(path), produced) << name;
  }

  testdata::DataDir dir_;
};

TEST_F(ReportGoldenTest, RegisterOfAllGroupsOnShortPages) {
  auto p = QuarterReport("CD", "REGISTER");
  p.linesPerPage = 20;
  p.formLength = 24;
  ExpectGolden(Run(p, "REGISTER"), "REGISTER");
}

TEST_F(ReportGoldenTest, RegisterOfOneGroupWithNames) {
  auto p = QuarterReport("CD", "GROUP1");
  p.group = 1;
  p.typeLetters += "GX";
  ExpectGolden(Run(p, "GROUP1"), "GROUP1");
}

TEST_F(ReportGoldenTest, ChecksInNumberOrder) {
  auto p = QuarterReport("CC", "CHECKS");
  p.typeLetters = "CSM";
  ExpectGolden(Run(p, "CHECKS"), "CHECKS");
}

TEST_F(ReportGoldenTest, ActivitySummaryOfFebruaryWithFormFeed) {
  G.Config.FormFeedFlag = "Y";
  testing_support::StartWithKeys("{Enter}{Enter}");  // the warning and the closing pause
  G.Config.FormFeedFlag = "Y";
  auto p = QuarterReport("CS", "SUMMARY");
  p.startMonth = 2;
  p.endMonth = 2, p.endDay = 28;
  p.typeLetters.clear();
  ExpectGolden(Run(p, "SUMMARY"), "SUMMARY");
}

TEST_F(ReportGoldenTest, UnpaidBills) {
  auto p = QuarterReport("CU", "BILLS");
  p.typeLetters.clear();
  ExpectGolden(Run(p, "BILLS"), "BILLS");
}

}  // namespace
