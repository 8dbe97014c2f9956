// The readers with their lines handed on one at a time (StreamImport, the
// command line's import) against the same readers holding them
// (ReadImport): every download of the fixtures and the golden imports, and
// hand-made ones for what only the whole file tells (the decimal mark, a
// type column's signs, a balance column, unsigned amounts), with each
// setting of the decimal mark, must give the same lines, problems, notes
// and balances.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/utilities_fixture.h"
#include "utilities/importer.h"

namespace {

using utilities::ImportFile;
using utilities::ImportFormat;
using utilities::ImportLine;

// Every field of a line, as text.
std::string Described(const ImportLine& l) {
  char text[160];
  std::snprintf(text, sizeof text, "%d %04d-%02d-%02d %.17g %lld %d%d%d%d %d %c %d", l.line,
                l.date.year, l.date.month, l.date.day, l.amount, static_cast<long long>(l.checkNo),
                l.fileKind, l.cleared, l.taxable, l.rounded, l.sub, l.kind, l.group);
  return text + ("|" + l.payee + "|" + l.memo + "|" + l.bankId + "|" + l.bankAccount + "|" +
                 l.category + "|" + l.remark);
}

std::string Described(const ImportFile& file, const std::vector<ImportLine>& lines) {
  std::string text;
  for (const ImportLine& l : lines) text += Described(l) + "\n";
  for (const auto& p : file.problems)
    text += "problem " + std::to_string(p.line) + " " + p.message + "\n";
  for (const auto& p : file.notes)
    text += "note " + std::to_string(p.line) + " " + p.message + "\n";
  for (const auto& b : file.balances)
    text += "balance " + b.bankAccount + " " + std::to_string(b.cents) + " " +
            utilities::IsoDate(b.date) + "\n";
  return text;
}

struct Download {
  std::string name;
  ImportFormat format;
  std::string text;
  std::string columns;  // CSV: "" from its header line
};

std::vector<Download> Downloads() {
  std::vector<Download> downloads;
  const std::string source = PENNWISE_SOURCE_DIR;
  for (const char* folder : {"/tests/fixtures/import/", "/tests/golden/import/"}) {
    for (const auto& entry : std::filesystem::directory_iterator(source + folder)) {
      const std::string ext = entry.path().extension();
      const ImportFormat format = ext == ".ofx"   ? ImportFormat::Ofx
                                  : ext == ".qif" ? ImportFormat::Qif
                                                  : ImportFormat::Csv;
      if (ext != ".ofx" && ext != ".qif" && ext != ".csv" && ext != ".tsv") continue;
      downloads.push_back({entry.path().filename(), format,
                           testing_support::ReadFileBytes(entry.path().string()), ""});
    }
  }
  // What only the whole file tells.
  const Download handMade[] = {
      {"balance column, new to old", ImportFormat::Csv,
       "Date,Payee,Amount,Balance\n03/05/2024,B,-1.00,98.00\n03/05/2024,A,"
       "-1.00,99.00\n03/01/2024,C,100.00,100.00\n",
       ""},
      {"balance column, old to new, one unreadable", ImportFormat::Csv,
       "Date,Payee,Amount,Balance\n03/01/2024,C,\"1,000.00\",100\n03/05/2024,A,"
       "-1.00,\n03/05/2024,B,-1.00,x\n",
       ""},
      {"type column", ImportFormat::Csv,
       "Date,Payee,Amount,Type\n03/01/2024,A,1.50,DEBIT\n03/02/2024,B,2,CREDIT\n"
       "short\n03/03/2024,C,1.234,DEBIT\n",
       ""},
      {"unsigned amounts", ImportFormat::Csv,
       "Date,Payee,Amount\n03/01/2024,A,1.50\n03/02/2024,B,2.00\n", ""},
      {"marks both ways, a split line, a rounded amount", ImportFormat::Csv,
       "1/3/24,,A,\"-1.234,5\",S\n1/3/24,,B,-2.50,W\n1/4/24,,C,-1.2345,W\n1/5/24,,"
       "D,-5,D\n",
       "date,check,payee,amount,kind"},
      {"one ambiguous amount", ImportFormat::Csv,
       "Date,Payee,Amount\n03/01/2024,Caf\xC3\xA9,-1.234\n", ""},
  };
  downloads.insert(downloads.end(), std::begin(handMade), std::end(handMade));
  return downloads;
}

// A CSV download's columns: the ones it names, else its header line's.
void MappingOf(const Download& d, utilities::CsvMapping& mapping) {
  if (d.format != ImportFormat::Csv) return;
  std::string message;
  if (!d.columns.empty()) {
    ASSERT_TRUE(utilities::ParseColumns(d.columns, mapping, message)) << d.name;
  } else if (!utilities::MappingFromHeader(d.text.substr(0, d.text.find('\n')), mapping)) {
    ASSERT_TRUE(utilities::ParseColumns("date,payee,amount", mapping, message));
  }
}

TEST(ImportStream, HandsOnWhatTheReadersHold) {
  int compared = 0;
  for (const Download& d : Downloads()) {
    utilities::CsvMapping mapping;
    ASSERT_NO_FATAL_FAILURE(MappingOf(d, mapping));
    for (auto decimal : {utilities::DecimalMark::FromFile, utilities::DecimalMark::Comma,
                         utilities::DecimalMark::Point}) {
      utilities::ReadSettings settings;
      settings.decimal = decimal;
      const ImportFile held = utilities::ReadImport(d.format, d.text, mapping, settings);
      // A first reading, and a second with what the first found.
      utilities::ImportReading reading;
      for (int time = 1; time <= 2; ++time) {
        std::vector<ImportLine> lines;
        const ImportFile streamed = utilities::StreamImport(
            reading, d.format, d.text, mapping, settings,
            [&](ImportLine&& l) { lines.push_back(std::move(l)); }, [&] { lines.clear(); });
        if (reading.dropped) lines.clear();
        EXPECT_TRUE(streamed.lines.empty()) << d.name;
        EXPECT_EQ(Described(streamed, lines), Described(held, held.lines))
            << d.name << " decimal " << static_cast<int>(decimal) << " reading " << time;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 120);
}

// The command line's import packs the lines of its one reading small and
// writes them from there: every line of every download above, and lines
// at the edges of what a reader gives, must come back as they went in.
TEST(ImportStream, PackedLinesGiveBackTheLinesPacked) {
  std::vector<ImportLine> lines;
  for (const Download& d : Downloads()) {
    utilities::CsvMapping mapping;
    ASSERT_NO_FATAL_FAILURE(MappingOf(d, mapping));
    for (auto decimal : {utilities::DecimalMark::FromFile, utilities::DecimalMark::Comma}) {
      utilities::ReadSettings settings;
      settings.decimal = decimal;
      const ImportFile file = utilities::ReadImport(d.format, d.text, mapping, settings);
      lines.insert(lines.end(), file.lines.begin(), file.lines.end());
    }
  }
  const size_t read = lines.size();
  // Lines at the edges: the first and last storable dates, the largest
  // amounts, a six-digit check, a payee longer than a 16-bit length, every
  // flag, each text alone, and every text empty (also as the first line,
  // whose texts start the bytes).
  struct Edge {
    utilities::Date date;
    double amount;
    int64_t checkNo;
    std::string payee, memo, bankId, bankAccount, category;
    bool flags;
  };
  const Edge edges[] = {
      {{1969, 1, 1}, 9999999.99, 999999, std::string(70000, 'p'), "", "", "", "", true},
      {{2068, 12, 31}, -9999999.99, 0, "", "m", "", "", "c", false},
      {{2024, 2, 29}, -0.01, 1, "", "", "id", "acct", "", false},
      {{2003, 7, 15}, 0, 0, "", "", "", "", "", false},
  };
  for (const Edge& e : edges) {
    ImportLine line;
    line.line = e.flags ? 2000000000 : 7;
    line.date = e.date;
    line.amount = e.amount;
    line.checkNo = e.checkNo;
    line.payee = e.payee;
    line.memo = e.memo;
    line.bankId = e.bankId;
    line.bankAccount = e.bankAccount;
    line.category = e.category;
    line.fileKind = e.flags ? 'S' : 0;
    line.cleared = line.taxable = line.rounded = e.flags;
    lines.push_back(line);
  }
  lines.insert(lines.begin(), lines.back());
  ASSERT_GT(read, 100u);

  utilities::PackedLines packed;
  packed.Reserve(2, 0);  // grown past what was reserved
  for (const ImportLine& line : lines) ASSERT_TRUE(packed.Add(line)) << Described(line);
  ASSERT_EQ(packed.lines.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(Described(packed.At(i)), Described(lines[i])) << "line " << i;
}

}  // namespace
