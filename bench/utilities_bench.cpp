// Export of the largest checking file the program allows (32,699 records)
// to a ledger journal, and the import of an OFX download of as many
// transactions into an empty account: read, preview (duplicates against the
// register) and the writing of every entry with its posting; the same
// import from a CSV and a QIF download.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/scratch.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/records.h"
#include "utilities/export.h"
#include "utilities/importer.h"

namespace {

// Sets the length of the generated file and of the three downloads alike, and is the multiplier
// for the items-per-second figures, so these have to keep using the same count.
constexpr int64_t kRecords = 32699;

store::EntryRecord GeneratedRecord(int64_t i) {
  store::EntryRecord r;
  const bool deposit = i % 4 == 0;
  r.Kind = deposit ? 'D' : 'C';
  // The quotient runs from 0 to 11, so the months rise from 1 to 12 in file order. Multiplying
  // first matters: `i / kRecords` alone would be 0 throughout.
  r.Month = static_cast<uint8_t>(1 + i * 12 / kRecords);
  // Stays within 1 to 28, a day each month has. Record 16350 gives 168 % 28 = 0, hence the 1st,
  // and with month 7 the date is 1 July.
  r.Day = static_cast<uint8_t>(1 + (i * 12 * 28 / kRecords) % 28);
  r.Year = 3;
  r.TaxFlag = 'N';
  r.ClearFlag = i % 3 == 0 ? 'Y' : 'N';
  r.CheckNo = deposit ? 0.0f : static_cast<float>(1000 + i);
  r.GroupNo = 1;
  // Positive for both kinds; the download builders put the minus sign on checks.
  r.Amount = deposit ? 1000.0 + static_cast<double>(i % 300) : 10.0 + static_cast<double>(i % 500);
  r.SetRemark("Payee " + std::to_string(i % 997));
  r.LinkMark = '*';
  r.SubAcct = 1;
  return r;
}

std::string BenchDirectory(const std::string& name) {
  return bench::ScratchDirectory("utilities_bench_" + name, true);
}

// Entries begin at record 3, so two blank records have to come first. `dir` is joined to the file
// name as it stands and must bring its own trailing separator.
void WriteCheckingFile(const std::string& dir) {
  std::FILE* file = std::fopen((dir + "7CHECK1.DAT").c_str(), "wb");
  store::RecordBytes blank{};
  std::fwrite(blank.data(), 1, blank.size(), file);
  std::fwrite(blank.data(), 1, blank.size(), file);
  for (int64_t i = 0; i < kRecords; ++i) {
    store::RecordBytes bytes = store::EncodeEntry(GeneratedRecord(i));
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  std::fclose(file);
}

// The data path is assigned last, so it holds whatever the reset and the headless start leave
// behind.
void Start(const std::string& dir) {
  frame::ResetProgram();
  platform::StartHeadless("");
  state::G.DataPath = dir;
}

// The file is built once, outside the timed loop; opening the account, exporting it and writing
// the journal are timed in each iteration.
void BM_ExportLedgerJournal(benchmark::State& state) {
  const std::string dir = BenchDirectory("export");
  WriteCheckingFile(dir);
  Start(dir);
  size_t bytes = 0;
  for (auto _ : state) {
    utilities::AccountData data;
    utilities::OpenAccount(1, data);
    utilities::ExportChoice choice;
    choice.format = utilities::ExportFormat::Ledger;
    const utilities::ExportResult result = utilities::ExportAccount(choice, data);
    platform::WriteTextFileAtomic(dir + "out.journal", result.text);
    bytes = result.text.size();
    benchmark::DoNotOptimize(result.entries);
  }
  state.counters["journal_bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ExportLedgerJournal)->Unit(benchmark::kMillisecond);

// Tags are left unclosed, as OFX 1.x SGML permits. Record 5 becomes a DEBIT posted 20030101 for
// -15.00 with FITID T5; the index in the FITID keeps the ids distinct.
std::string OfxDownload() {
  std::string text = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKTRANLIST>\n";
  char line[256];
  for (int64_t i = 0; i < kRecords; ++i) {
    const store::EntryRecord r = GeneratedRecord(i);
    std::snprintf(line, sizeof line,
                  "<STMTTRN>\n<TRNTYPE>%s\n<DTPOSTED>2003%02d%02d\n<TRNAMT>%.2f\n<FITID>T%lld\n<NAME>Payee %lld\n"
                  "</STMTTRN>\n",
                  r.Kind == 'D' ? "CREDIT" : "DEBIT", r.Month, r.Day, r.Kind == 'D' ? r.Amount : -r.Amount,
                  static_cast<long long>(i), static_cast<long long>(i % 997));
    text += line;
  }
  return text + "</BANKTRANLIST></OFX>\n";
}

// The same transactions as a bank's CSV download (header, signed amounts)
// and as a QIF file.
std::string CsvDownload() {
  std::string text = "Date,Check Number,Description,Amount\r\n";
  char line[256];
  for (int64_t i = 0; i < kRecords; ++i) {
    const store::EntryRecord r = GeneratedRecord(i);
    // The check number column stays empty, even for checks. Record 5 reads 01/01/2003,,"Payee
    // 5",-15.00.
    std::snprintf(line, sizeof line, "%02d/%02d/2003,,\"Payee %lld\",%.2f\r\n", r.Month, r.Day,
                  static_cast<long long>(i % 997), r.Kind == 'D' ? r.Amount : -r.Amount);
    text += line;
  }
  return text;
}

std::string QifDownload() {
  std::string text = "!Type:Bank\n";
  char line[256];
  for (int64_t i = 0; i < kRecords; ++i) {
    const store::EntryRecord r = GeneratedRecord(i);
    std::snprintf(line, sizeof line, "D%d/%d'03\nT%.2f\nPPayee %lld\n^\n", r.Month, r.Day,
                  r.Kind == 'D' ? r.Amount : -r.Amount, static_cast<long long>(i % 997));
    text += line;
  }
  return text;
}

// Read, preview (duplicates against the register) and write of a download
// into an empty account, as the command line does it.
template <typename Read>
void ImportIntoAnEmptyAccount(benchmark::State& state, const std::string& name, Read read) {
  // `read` runs inside the timed part, while its text is built by the caller beforehand.
  const std::string dir = BenchDirectory(name);
  int written = 0;
  for (auto _ : state) {
    // Cleaning up and restarting are not timed. Without them the second iteration would find the
    // entries of the first in the register. Removing a missing file is no error, so the first pass
    // works too.
    state.PauseTiming();
    std::filesystem::remove(dir + "7CHECK1.DAT");
    std::filesystem::remove(dir + "7INITC1.DAT");
    std::filesystem::remove(dir + "IMPORT1.PW7");
    Start(dir);
    state.ResumeTiming();
    utilities::ImportFile file = read();
    utilities::AccountData data;
    utilities::OpenAccount(1, data);
    utilities::ImportMemory memory;
    utilities::PrepareLines(file, data, 1, memory);
    written = utilities::WriteImport(file, 1, 1, memory);
  }
  // Taken from the last iteration; a value below kRecords shows that some lines were not written.
  state.counters["entries_written"] = written;
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ImportOfxIntoAnEmptyAccount(benchmark::State& state) {
  const std::string text = OfxDownload();
  ImportIntoAnEmptyAccount(state, "import", [&] { return utilities::ReadOfx(text); });
}
BENCHMARK(BM_ImportOfxIntoAnEmptyAccount)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportCsvIntoAnEmptyAccount(benchmark::State& state) {
  const std::string text = CsvDownload();
  utilities::CsvMapping mapping;
  // The mapping is worked out once, untimed, from the header line; the substring ends before the
  // line feed but still holds the carriage return.
  utilities::MappingFromHeader(text.substr(0, text.find('\n')), mapping);
  ImportIntoAnEmptyAccount(state, "import_csv", [&] { return utilities::ReadCsv(text, mapping); });
}
BENCHMARK(BM_ImportCsvIntoAnEmptyAccount)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportQifIntoAnEmptyAccount(benchmark::State& state) {
  const std::string text = QifDownload();
  ImportIntoAnEmptyAccount(state, "import_qif", [&] { return utilities::ReadQif(text); });
}
BENCHMARK(BM_ImportQifIntoAnEmptyAccount)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
