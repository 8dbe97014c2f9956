// The check register of the largest checking file the program allows
// (32,699 records) and of a larger one (100,000 records), written to a
// disk file: reading in blocks, formatting every line, one buffered writer.
// bench/compare-peers.py runs this beside `ledger reg` and `hledger reg`
// on the same transactions.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/heap_counter.h"
#include "bench/scratch.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "reports/checkreports.h"
#include "reports/engine.h"
#include "state/runstate.h"
#include "store/records.h"

namespace {

// Record i of the generated file (the compare script writes the same
// transactions as a journal): every fourth a deposit, the others checks,
// dated through 2003 in order.
store::EntryRecord GeneratedRecord(int64_t i, int64_t count) {
  store::EntryRecord r;
  const bool deposit = i % 4 == 0;
  r.Kind = deposit ? 'D' : 'C';
  r.Month = static_cast<uint8_t>(1 + i * 12 / count);
  r.Day = static_cast<uint8_t>(1 + (i * 12 * 28 / count) % 28);
  r.Year = 3;
  r.TaxFlag = 'N';
  r.ClearFlag = 'N';
  r.CheckNo = deposit ? 0.0f : static_cast<float>(1000 + i);
  r.GroupNo = 1;
  r.Amount = deposit ? 1000.0 + static_cast<double>(i % 300) : 10.0 + static_cast<double>(i % 500);
  r.SetRemark("Payee " + std::to_string(i % 997));
  r.LinkMark = '*';
  r.SubAcct = 1;
  return r;
}

std::string MakeFile(int64_t count) {
  const std::string dir = bench::ScratchDirectory("report_bench_" + std::to_string(count));
  std::FILE* file = std::fopen((dir + "7CHECK1.DAT").c_str(), "wb");
  store::RecordBytes blank{};
  std::fwrite(blank.data(), 1, blank.size(), file);
  std::fwrite(blank.data(), 1, blank.size(), file);
  for (int64_t i = 0; i < count; ++i) {
    store::RecordBytes bytes = store::EncodeEntry(GeneratedRecord(i, count));
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  std::fclose(file);
  return dir;
}

void BM_CheckRegisterToDisk(benchmark::State& state) {
  const int64_t count = state.range(0);
  const std::string dir = MakeFile(count);
  frame::ResetProgram();
  platform::StartHeadless("");
  state::G.DataPath = dir;
  reports::ReportParams p;
  p.kind = "CD";
  p.device = dir + "REGISTER.PWP";
  p.startYear = 3;
  p.endMonth = 12, p.endDay = 31, p.endYear = 3;
  p.typeLetters = "BCRDIWPOSM";
  int64_t held = 0;  // the most heap memory one report held at once
  for (auto _ : state) {
    const int64_t before = bench::HeapInUse();
    bench::ResetHeapPeak();
    reports::ReportContext ctx;
    ctx.params = p;
    reports::OpenReportData(ctx);
    reports::ReportBody body;
    reports::PrepareCheckingReport(ctx, body);
    benchmark::DoNotOptimize(reports::ProduceReport(ctx, body));
    held = std::max(held, bench::HeapPeak() - before);
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["heap_peak_kb"] = static_cast<double>(held) / 1024;
}
BENCHMARK(BM_CheckRegisterToDisk)->Arg(32699)->Arg(100000)->Unit(benchmark::kMillisecond);

// The lower bound of the register on this machine: the same file read in
// blocks and a line of the same length per record written by a formatter
// written for this one layout (record number, date, check number, remark,
// amount and balance in cents), in 64 KB writes to a new file made in place
// of the last one (as the program makes its report file).
void AppendDigits(char*& p, uint64_t value, int width) {
  char* end = p + width;
  for (char* q = end; q > p; value /= 10)
    *--q = value == 0 && q < end - 1 ? ' ' : static_cast<char>('0' + value % 10);
  p = end;
}

void BM_RegisterLowerBound(benchmark::State& state) {
  const std::string dir = MakeFile(32699);
  const std::string in = dir + "7CHECK1.DAT", out = dir + "BOUND.PWP";
  std::vector<char> block(64 * 1024), pending;
  pending.reserve(block.size() + 128);
  for (auto _ : state) {
    ::unlink(out.c_str());
    const int from = ::open(in.c_str(), O_RDONLY),
              to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    int64_t balance = 0, record = 0;
    for (ssize_t got; (got = ::read(from, block.data(), block.size())) > 0;) {
      for (ssize_t at = 0; at + 64 <= got; at += 64, ++record) {
        if (record < 2) continue;
        const char* r = block.data() + at;
        double amount = 0;
        float check = 0;
        std::memcpy(&amount, r + 12, 8);
        std::memcpy(&check, r + 7, 4);
        const auto cents = static_cast<int64_t>(amount * 100 + 0.5);
        balance += r[0] == 'D' ? cents : -cents;
        char line[82];
        char* p = line;
        AppendDigits(p, static_cast<uint64_t>(record - 1), 5);
        *p++ = ' ';
        AppendDigits(p, static_cast<uint64_t>(r[1]), 2), *p++ = '/';
        AppendDigits(p, static_cast<uint64_t>(r[2]), 2), *p++ = '/';
        AppendDigits(p, static_cast<uint64_t>(r[3]), 2), *p++ = ' ';
        AppendDigits(p, static_cast<uint64_t>(check), 6);
        std::memcpy(p, " N N   1 ", 9), p += 9;
        std::memcpy(p, r + 20, 25), p += 25;
        *p++ = ' ';
        AppendDigits(p, static_cast<uint64_t>(cents), 11);
        *p++ = ' ';
        AppendDigits(p, static_cast<uint64_t>(balance < 0 ? -balance : balance), 11);
        *p++ = '\r', *p++ = '\n';
        pending.insert(pending.end(), line, p);
        if (pending.size() >= block.size()) {
          benchmark::DoNotOptimize(::write(to, pending.data(), pending.size()));
          pending.clear();
        }
      }
    }
    benchmark::DoNotOptimize(::write(to, pending.data(), pending.size()));
    pending.clear();
    ::close(from);
    ::close(to);
  }
  state.SetItemsProcessed(state.iterations() * 32699);
}
BENCHMARK(BM_RegisterLowerBound)->Unit(benchmark::kMillisecond);

}  // namespace
