// Matching a bank's download of 32,699 lines against a checking file of
// 32,699 typed entries: the index of the candidates by amount and the
// matching of every line, once over amounts as varied as a year's payments
// and once with every entry of one amount (the most a bucket can hold).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <set>
#include <string>

#include "store/entryfiles.h"
#include "store/records.h"
#include "utilities/matching.h"

namespace {

constexpr int kRecords = 32699;

store::EntryRecord Typed(int i, bool oneAmount) {
  store::EntryRecord r;
  const bool check = i % 3 == 0;
  r.Kind = check ? 'C' : i % 5 == 0 ? 'D' : 'W';
  const int dayOfYear = i * 365 / kRecords;
  r.Month = static_cast<uint8_t>(1 + dayOfYear / 31);
  r.Day = static_cast<uint8_t>(1 + dayOfYear % 28);
  r.Year = 24;
  r.ClearFlag = 'N';
  r.CheckNo = check ? static_cast<float>(1000 + i) : 0.0f;
  r.Amount = oneAmount ? 10.0 : 1.0 + static_cast<double>((i * 7919) % 250000) / 100;
  r.SubAcct = 1;
  return r;
}

// The bank's line of typed entry i: a few days later, the check's number
// given for most checks.
utilities::ImportLine BankLine(const store::EntryRecord& r, int i) {
  utilities::ImportLine line;
  line.date = {2024, r.Month, std::min(28, r.Day + i % 5)};
  line.amount = store::BalanceChange(r.Kind, r.Amount);
  line.checkNo = r.Kind == 'C' && i % 4 != 0 ? static_cast<int64_t>(r.CheckNo) : 0;
  return line;
}

void MatchAll(benchmark::State& state, bool oneAmount) {
  std::vector<store::EntryRecord> typed;
  utilities::ImportFile download;
  for (int i = 0; i < kRecords; ++i) {
    typed.push_back(Typed(i, oneAmount));
    download.lines.push_back(BankLine(typed.back(), i));
  }
  const utilities::ImportedEntries imported;
  int matched = 0;
  for (auto _ : state) {
    utilities::Matcher matcher;
    for (int i = 0; i < kRecords; ++i)
      utilities::AddCandidate(matcher, typed[static_cast<size_t>(i)], 3 + i, imported);
    utilities::SortCandidates(matcher);
    utilities::MatchLines(download, matcher, 1);
    matched = static_cast<int>(utilities::RecordsToClear(download).size());
    benchmark::DoNotOptimize(matched);
  }
  state.counters["matched"] = matched;
}

void BM_MatchDownloadAgainstTypedEntries(benchmark::State& state) { MatchAll(state, false); }
void BM_MatchDownloadAllOfOneAmount(benchmark::State& state) { MatchAll(state, true); }

BENCHMARK(BM_MatchDownloadAgainstTypedEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchDownloadAllOfOneAmount)->Unit(benchmark::kMillisecond);

}  // namespace
