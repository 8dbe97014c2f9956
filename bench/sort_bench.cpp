// The sort of the largest checking file the program sorts (32,699 data
// records, about 2 MB) written in reverse date order, so that every record
// moves: reading, the in-memory sort and the crash-safe rewrite. Beside it,
// in the same run, a plain copy of the same file (block reads, one write
// stream, flushed to the disk and renamed over the old file) as the yardstick.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/heap_counter.h"
#include "bench/scratch.h"
#include "frame/wiring.h"
#include "names/sort.h"
#include "platform/console.h"
#include "state/runstate.h"
#include "store/records.h"

namespace {

constexpr int32_t kRecords = names::kMostRecordsToSort;

std::string BenchDirectory() {
  static const std::string dir = bench::ScratchDirectory("sort_bench");
  return dir;
}

// Deposits on one day each, the latest first: day numbers fall by one from
// record to record over some ninety years.
const std::string& ReversedFile() {
  static const std::string bytes = [] {
    std::string file(2 * store::kEntrySize, '\0');
    std::tm date{};
    date.tm_year = 2060 - 1900;
    date.tm_mon = 0;
    date.tm_mday = 1;
    for (int32_t i = 0; i < kRecords; ++i) {
      date.tm_mday -= 1;
      std::mktime(&date);
      store::EntryRecord r;
      r.Kind = 'D';
      r.Month = static_cast<uint8_t>(date.tm_mon + 1);
      r.Day = static_cast<uint8_t>(date.tm_mday);
      r.Year = static_cast<uint8_t>(date.tm_year % 100);
      r.GroupNo = 1;
      r.Amount = 10.0 + i % 500;
      r.SetRemark("Deposit number " + std::to_string(i));
      r.LinkMark = '*';
      r.SeqNo = i + 3;
      r.SubAcct = 1;
      store::RecordBytes encoded = store::EncodeEntry(r);
      file.append(encoded.begin(), encoded.end());
    }
    return file;
  }();
  return bytes;
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void BM_SortReversedCheckingFile(benchmark::State& state) {
  const std::string dir = BenchDirectory();
  int64_t held = 0;  // the most heap memory one sort held at once
  for (auto _ : state) {
    state.PauseTiming();
    WriteWhole(dir + "7CHECK1.DAT", ReversedFile());
    frame::ResetProgram();
    platform::StartHeadless("1{Enter} ");  // account 1, then the key for the pause
    state::G.DataPath = dir;
    const int64_t before = bench::HeapInUse();
    bench::ResetHeapPeak();
    state.ResumeTiming();
    names::SortChecking();
    held = std::max(held, bench::HeapPeak() - before);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["heap_peak_kb"] = static_cast<double>(held) / 1024;
  state.counters["heap_bytes_per_record"] = static_cast<double>(held) / kRecords;
}
BENCHMARK(BM_SortReversedCheckingFile)->Unit(benchmark::kMillisecond);

// The copy: 64 KB blocks read and written, flushed, renamed over the file.
void BM_PlainCopyOfTheSameFile(benchmark::State& state) {
  const std::string dir = BenchDirectory();
  const std::string source = dir + "7CHECK1.DAT", copy = dir + "COPY.TMP";
  std::vector<char> block(64 * 1024);
  for (auto _ : state) {
    state.PauseTiming();
    WriteWhole(source, ReversedFile());
    state.ResumeTiming();
    int in = open(source.c_str(), O_RDONLY);
    int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t got = 0;
    while ((got = read(in, block.data(), block.size())) > 0)
      benchmark::DoNotOptimize(write(out, block.data(), static_cast<size_t>(got)));
    fsync(out);
    close(out);
    close(in);
    std::rename(copy.c_str(), source.c_str());
    int directory = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    fsync(directory);
    close(directory);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PlainCopyOfTheSameFile)->Unit(benchmark::kMillisecond);

}  // namespace
