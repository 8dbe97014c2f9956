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

TEST(ImportStream, HandsOnWhatTheReadersHold) {
  int compared = 0;
  for (const Download& d : Downloads()) {
    utilities::CsvMapping mapping;
    if (d.format == ImportFormat::Csv) {
      std::string message;
      if (!d.columns.empty()) {
        ASSERT_TRUE(utilities::ParseColumns(d.columns, mapping, message)) << d.name;
      } else if (!utilities::MappingFromHeader(d.text.substr(0, d.text.find('\n')), mapping)) {
        ASSERT_TRUE(utilities::ParseColumns("date,payee,amount", mapping, message));
      }
    }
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

}  // namespace
