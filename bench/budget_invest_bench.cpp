// The budget and investment summaries over all groups or all accounts, on
// large generated files, written to a disk file: each reads the file once
// and gathers every group's (or account's) figures in that pass.
//   BM_MonthlyBudgetSummary: 100,000 checking records over 255 groups.
//   BM_MonthlyBudgetDetails: the same file, the details of every group.
//   BM_InvestmentSummary: 100,000 investment records over 255 accounts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/scratch.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "reports/budget.h"
#include "reports/engine.h"
#include "reports/invest.h"
#include "state/runstate.h"
#include "store/records.h"

namespace {

// GroupNo is one byte, so 255 is the highest number it can hold; numbers run from 1, and 0 is not
// given to any generated record.
constexpr int kGroups = 255;

std::string BenchDir(const std::string& name) { return bench::ScratchDirectory(name); }

// The 40-byte head fills two 20-byte slots, so the name of group g starts at byte 20 * (g + 1).
// The head's number is one more than the slots written: 2 + 255 slots give 258.
void WriteNames(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::string first(" ");
  first += std::to_string(kGroups + 3);
  first.resize(40, ' ');
  std::fwrite(first.data(), 1, first.size(), file);
  for (int g = 1; g <= kGroups; ++g) {
    std::string name = (g % 10 == 0 ? "^Income " : "Group ") + std::to_string(g);
    name.resize(20, ' ');
    std::fwrite(name.data(), 1, name.size(), file);
  }
  std::fclose(file);
}

// Writes `count` records made by `make` after the two reserved records.
template <typename Make>
void WriteRecords(const std::string& path, int64_t count, Make make) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  store::RecordBytes blank{};
  std::fwrite(blank.data(), 1, blank.size(), file);
  std::fwrite(blank.data(), 1, blank.size(), file);
  // Record i becomes file record i + 3, counting from 1, because of the two blank ones before it.
  for (int64_t i = 0; i < count; ++i) {
    store::RecordBytes bytes = store::EncodeEntry(make(i));
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  std::fclose(file);
}

// Through 2003 in date order: a monthly budget for every group first, then
// checks and deposits spread over the groups.
store::EntryRecord CheckingRecord(int64_t i, int64_t count) {
  store::EntryRecord r;
  // The first 255 records run through i % kGroups exactly once, which gives each group one budget,
  // dated January 1 so that the date order holds.
  const bool budget = i < kGroups;
  r.Kind = budget ? 'B' : (i % 4 == 0 ? 'D' : 'C');
  r.Month = static_cast<uint8_t>(budget ? 1 : 1 + i * 12 / count);
  // The year is cut into 12 * 28 equal steps, so the day stays within 1 to 28 and is valid in
  // every month. With 100,000 records, i = 50,000 gives month 1 + 6 = 7 and day 1 + 168 % 28 = 1,
  // July 1.
  r.Day = static_cast<uint8_t>(budget ? 1 : 1 + (i * 12 * 28 / count) % 28);
  r.Year = 3;
  r.TaxFlag = budget ? 'M' : 'N';
  r.ClearFlag = 'N';
  r.GroupNo = static_cast<uint8_t>(1 + i % kGroups);
  r.Amount = budget ? 500.0 : 10.0 + static_cast<double>(i % 500);
  r.SetRemark("Payee " + std::to_string(i % 997));
  r.SubAcct = 1;
  return r;
}

store::EntryRecord InvestmentRecord(int64_t i, int64_t count) {
  store::EntryRecord r;
  constexpr const char* kKinds = "PPCSDVFEIN";
  r.Kind = kKinds[i % 10];
  r.Month = static_cast<uint8_t>(1 + i * 12 / count);
  r.Day = static_cast<uint8_t>(1 + (i * 12 * 28 / count) % 28);
  r.Year = 3;
  // Dividing by 10 first keeps ten records in a row in one account, so it gets the whole run of
  // kKinds: records 0 to 9 go to account 1, 10 to 19 to account 2, and 2,550 starts again at 1.
  // With i % kGroups alone, an account would meet only two of the ten positions, as 10 and 255
  // share the factor 5.
  r.GroupNo = static_cast<uint8_t>(1 + (i / 10) % kGroups);
  r.Amount = 5.0 + static_cast<double>(i % 50) / 10;
  r.SeqNo = r.Kind == 'P' || r.Kind == 'C' || r.Kind == 'S' || r.Kind == 'D' ? 1 + static_cast<double>(i % 7) : 0;
  r.SetRemark("Trade " + std::to_string(i));
  return r;
}

// Opening, preparing and producing are all timed, with a new context and body each round, so no
// round reuses gathered figures. `dir` must end in "/", since file names are appended directly.
void RunToDisk(benchmark::State& state, const std::string& dir, reports::ReportParams p, int64_t count,
               void (*prepare)(reports::ReportContext&, reports::ReportBody&)) {
  frame::ResetProgram();
  platform::StartHeadless("");
  state::G.DataPath = dir;
  p.device = dir + "OUT.PWP";
  p.startYear = 3;
  p.endYear = 3;
  for (auto _ : state) {
    reports::ReportContext ctx;
    ctx.params = p;
    reports::OpenReportData(ctx);
    reports::ReportBody body;
    prepare(ctx, body);
    benchmark::DoNotOptimize(reports::ProduceReport(ctx, body));
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// Both budget benchmarks use this directory and rewrite the same contents. The files are made
// while RunToDisk's arguments are evaluated, outside the timed loop.
std::string CheckingDir(int64_t count) {
  const std::string dir = BenchDir("budget_bench_" + std::to_string(count));
  WriteNames(dir + "7GROUP1.DAT");
  WriteRecords(dir + "7CHECK1.DAT", count, [&](int64_t i) { return CheckingRecord(i, count); });
  return dir;
}

void BM_MonthlyBudgetSummary(benchmark::State& state) {
  const int64_t count = state.range(0);
  reports::ReportParams p;
  p.kind = "CM";
  p.startMonth = 6, p.startDay = 15;
  RunToDisk(state, CheckingDir(count), p, count, reports::PrepareBudgetReport);
}
BENCHMARK(BM_MonthlyBudgetSummary)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MonthlyBudgetDetails(benchmark::State& state) {
  const int64_t count = state.range(0);
  reports::ReportParams p;
  // This kind differs from the summary's "CM" only in the case of its second letter.
  p.kind = "Cm";
  p.startMonth = 6, p.startDay = 1;
  p.group = reports::kAllGroups;
  p.typeLetters = "BCRDIWPOSM";
  RunToDisk(state, CheckingDir(count), p, count, reports::PrepareBudgetReport);
}
BENCHMARK(BM_MonthlyBudgetDetails)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_InvestmentSummary(benchmark::State& state) {
  const int64_t count = state.range(0);
  const std::string dir = BenchDir("invest_bench_" + std::to_string(count));
  WriteNames(dir + "7INVCAT.DAT");
  WriteRecords(dir + "7INVEST.DAT", count, [&](int64_t i) { return InvestmentRecord(i, count); });
  reports::ReportParams p;
  p.kind = "Is";
  // RunToDisk fills in the years, so the period ends on December 31 of year 3.
  p.endMonth = 12, p.endDay = 31;
  RunToDisk(state, dir, p, count, reports::PrepareInvestmentReport);
}
BENCHMARK(BM_InvestmentSummary)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
