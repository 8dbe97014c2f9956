// Renumbering a purchase group over the largest checking file (32,699
// records, about 2 MB) with its unpaid-bills and name files: every record
// goes through the reference rules once, in blocks, and the files are
// replaced together. Beside it the plain copy of the same file through the
// same rewrite, which the renumbering should cost about as much as.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/scratch.h"
#include "frame/wiring.h"
#include "names/renumbering.h"
#include "platform/console.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "store/records.h"
#include "store/rewrite.h"

namespace {

constexpr int kRecords = 32699;

std::string BenchDirectory() { return bench::ScratchDirectory("renumbering_bench", true); }

// Checks spread over groups 1..5, some of them split lines.
void WriteCheckingFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  store::RecordBytes reserved{};
  std::fwrite(reserved.data(), 1, reserved.size(), file);
  std::fwrite(reserved.data(), 1, reserved.size(), file);
  for (int i = 0; i < kRecords; ++i) {
    store::EntryRecord r;
    r.Kind = i % 10 == 0 ? 'S' : 'C';
    r.LinkMark = i % 10 == 1 ? 'S' : '*';
    r.Month = 1;
    r.Day = 5;
    r.Year = 3;
    r.GroupNo = static_cast<uint8_t>(1 + i % 5);
    r.Amount = 10.0 + i % 500;
    r.SubAcct = 1;
    store::RecordBytes bytes = store::EncodeEntry(r);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  std::fclose(file);
}

void WriteNameFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  for (const char* name : {" 8", "", "One", "Two", "Three", "Four", "Five"}) {
    auto bytes = store::EncodeName(name);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  std::fclose(file);
}

std::string SetUpFiles() {
  frame::ResetProgram();
  platform::StartHeadless("");
  const std::string dir = BenchDirectory();
  WriteCheckingFile(dir + "7CHECK1.DAT");
  WriteNameFile(dir + "7GROUP1.DAT");
  state::G.DataPath = dir;
  state::G.NameListLetter.assign(1, 'P');  // (a plain assignment trips a GCC 12 -Wrestrict false alarm)
  state::G.NameFileNumber = 1;
  store::OpenNameFile(1);
  return dir;
}

void BM_RenumberGroupInLargeFile(benchmark::State& state) {
  const std::string dir = SetUpFiles();
  // Back and forth, so every pass changes a fifth of the records.
  bool forth = true;
  for (auto _ : state) {
    names::NumberChange change{names::NumberChange::Renumber, forth ? 5 : 2, forth ? 2 : 5};
    benchmark::DoNotOptimize(names::RewriteForChange(change));
    forth = !forth;
  }
  state.SetBytesProcessed(state.iterations() * kRecords * store::kEntrySize);
  store::CloseAllFiles();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RenumberGroupInLargeFile)->Unit(benchmark::kMillisecond);

void BM_CopyLargeFile(benchmark::State& state) {
  const std::string dir = SetUpFiles();
  store::RecordBytes record{};
  for (auto _ : state) {
    store::RecordReader old;
    old.Open(dir + "7CHECK1.DAT", store::kEntrySize);
    store::Rewrite change(dir);
    store::RecordWriter* out = change.Add("7CHECK1.DAT", store::kEntrySize);
    for (int64_t r = 1; r <= old.Count(); ++r) {
      old.Read(r, record);
      out->Put(record);
    }
    old.Close();
    benchmark::DoNotOptimize(change.Commit());
  }
  state.SetBytesProcessed(state.iterations() * kRecords * store::kEntrySize);
  store::CloseAllFiles();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CopyLargeFile)->Unit(benchmark::kMillisecond);

}  // namespace
