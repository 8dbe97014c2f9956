// A whole-file rewrite of the largest checking file the sort takes (32,700
// records, about 2 MB): read through the block reader, written through the
// buffered writer, flushed and renamed over the old file. The buffers are
// fixed (32 KB each), whatever the size of the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/scratch.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "store/rewrite.h"

namespace {

constexpr int kRecords = 32700;

std::string BenchDirectory() { return bench::ScratchDirectory("rewrite_bench", true); }

void WriteOldFile(const std::string& path) {
  std::vector<uint8_t> bytes(static_cast<size_t>(kRecords) * store::kEntrySize);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void BM_RewriteWholeFile(benchmark::State& state) {
  frame::ResetProgram();
  platform::StartHeadless("");
  const std::string dir = BenchDirectory();
  WriteOldFile(dir + "7CHECK1.DAT");
  store::RecordBytes record{};
  for (auto _ : state) {
    store::RecordReader old;
    old.Open(dir + "7CHECK1.DAT", store::kEntrySize);
    store::Rewrite change(dir);
    store::RecordWriter* out = change.Add("7CHECK1.DAT", store::kEntrySize);
    for (int64_t r = old.Count(); r >= 1; --r) {  // backwards: every record moves
      old.Read(r, record);
      out->Put(record);
    }
    old.Close();
    benchmark::DoNotOptimize(change.Commit());
  }
  state.SetBytesProcessed(state.iterations() * kRecords * store::kEntrySize);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RewriteWholeFile)->Unit(benchmark::kMillisecond);

}  // namespace
