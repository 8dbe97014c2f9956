// The record search over the largest checking file the program allows
// (32,699 records, about 2 MB): a forward search that matches nothing and a
// backward search whose only match is the first record; and the investment
// search of the same size, by kind, account, shares and remark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/scratch.h"
#include "checking/search.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/records.h"
#include "ui/basic.h"

namespace {

constexpr int32_t kRecords = 32699;

// A data directory holding a generated checking file of kRecords checks;
// only the first (file record 3) is numbered 1.
std::string BenchDirectory() { return bench::ScratchDirectory("search_bench"); }

std::string MakeLargeFile() {
  std::string dir = BenchDirectory();
  std::FILE* file = std::fopen((dir + "7CHECK1.DAT").c_str(), "wb");
  store::RecordBytes blank{};
  std::fwrite(blank.data(), 1, blank.size(), file);
  std::fwrite(blank.data(), 1, blank.size(), file);
  for (int32_t i = 0; i < kRecords; ++i) {
    store::EntryRecord r;
    r.Kind = 'C';
    r.Month = 1;
    r.Day = static_cast<uint8_t>(1 + i % 28);
    r.Year = 3;
    r.CheckNo = static_cast<float>(i == 0 ? 1 : 1000 + i);
    r.GroupNo = 1;
    r.Amount = 10.0 + i % 500;
    r.SetRemark("Payee number " + std::to_string(i));
    r.LinkMark = '*';
    r.SubAcct = 1;
    store::RecordBytes bytes = store::EncodeEntry(r);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  std::fclose(file);
  return dir;
}

void OpenLargeFile() {
  static const std::string dir = MakeLargeFile();
  frame::ResetProgram();
  platform::StartHeadless("");
  state::G.DataPath = dir;
  store::OpenEntryFile(1, 1);
}

// The keyboard is polled every few hundred records; the headless console
// answers each poll with one script entry.
void AllowPolls() {
  platform::AddKeys(ui::Repeat("{Idle}", kRecords / checking::kSearchPollInterval + 2));
}

// Searches the whole open file for `wanted` once per iteration, forwards
// (step 1) or backwards (-1).
void SearchEachIteration(benchmark::State& state, const checking::SearchCriteria& wanted,
                         int step) {
  int32_t last = state::G.EntryFile.NextRecord - 1;
  checking::SearchRange range =
      step > 0 ? checking::ForwardRange(3, last) : checking::BackwardRange(last, 3);
  for (auto _ : state) {
    AllowPolls();
    int32_t found = checking::SearchFile(
        range, [&](const store::EntryRecord& r) { return checking::Matches(r, wanted); });
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ForwardSearchMatchingNothing(benchmark::State& state) {
  OpenLargeFile();
  checking::SearchCriteria wanted;
  wanted.Kind = 'C';
  wanted.Remark = "NOBODY";
  SearchEachIteration(state, wanted, 1);
}
BENCHMARK(BM_ForwardSearchMatchingNothing)->Unit(benchmark::kMillisecond);

void BM_BackwardSearchMatchingTheFirstRecord(benchmark::State& state) {
  OpenLargeFile();
  checking::SearchCriteria wanted;
  wanted.Kind = 'C';
  wanted.CheckNo = 1;
  SearchEachIteration(state, wanted, -1);
}
BENCHMARK(BM_BackwardSearchMatchingTheFirstRecord)->Unit(benchmark::kMillisecond);

// The lower bound of a search: the same file read in the same 64 KB
// blocks, each record's kind byte looked at.
void BM_ReadTheFileOnce(benchmark::State& state) {
  static const std::string dir = MakeLargeFile();
  const std::string path = dir + "7CHECK1.DAT";
  std::vector<char> block(64 * 1024);
  for (auto _ : state) {
    const int file = ::open(path.c_str(), O_RDONLY);
    int64_t kinds = 0;
    for (ssize_t got; (got = ::read(file, block.data(), block.size())) > 0;)
      for (ssize_t at = 0; at + 64 <= got; at += 64) kinds += block[static_cast<size_t>(at)] == 'X';
    ::close(file);
    benchmark::DoNotOptimize(kinds);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadTheFileOnce)->Unit(benchmark::kMillisecond);

// An investment file of kRecords purchases and sales over 9 accounts; none
// has the remark searched for.
std::string MakeLargeInvestmentFile() {
  std::string dir = BenchDirectory();
  std::FILE* file = std::fopen((dir + "7INVEST.DAT").c_str(), "wb");
  store::RecordBytes blank{};
  std::fwrite(blank.data(), 1, blank.size(), file);
  std::fwrite(blank.data(), 1, blank.size(), file);
  for (int32_t i = 0; i < kRecords; ++i) {
    store::EntryRecord r;
    r.Kind = i % 3 == 0 ? 'S' : 'P';
    r.Month = 1;
    r.Day = static_cast<uint8_t>(1 + i % 28);
    r.Year = 3;
    r.GroupNo = static_cast<uint8_t>(1 + i % 9);
    r.Amount = 10.0 + i % 500;
    r.SetRemark("Lot number " + std::to_string(i));
    r.SeqNo = 1 + i % 100;
    store::RecordBytes bytes = store::EncodeEntry(r);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  std::fclose(file);
  return dir;
}

void BM_InvestmentSearchMatchingNothing(benchmark::State& state) {
  static const std::string dir = MakeLargeInvestmentFile();
  frame::ResetProgram();
  platform::StartHeadless("");
  state::G.DataPath = dir;
  store::OpenEntryFile(store::kInvestmentFileCode, 1);
  checking::SearchCriteria wanted;
  wanted.Kind = 'P';
  wanted.GroupNo = 4;
  wanted.Shares = 50;
  wanted.Remark = "DIVIDEND";
  SearchEachIteration(state, wanted, 1);
}
BENCHMARK(BM_InvestmentSearchMatchingNothing)->Unit(benchmark::kMillisecond);

}  // namespace
