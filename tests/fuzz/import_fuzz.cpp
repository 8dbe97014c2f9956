// The utilities program's import readers from outside bytes: CSV (with a
// mapping from the file's own header line, else a fixed one, and one with
// a type and a kind column, from a header line found below a preamble, and
// past lines said to be skipped), OFX/QFX and QIF, each with the decimal mark
// and the encoding taken from the file and given. Every reader ends, every
// line it gives names a line of the text, a date it gives is a real one,
// an amount is a whole number of cents below the limit, and the statements
// account for every line; reading writes nothing (the readers take text,
// not files). The same bytes as a file of remembered CSV readings: every
// line is a reading or refused with its reason, and what is found for the
// text reads it within the same promises.
#include <cmath>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "utilities/csvreadings.h"
#include "utilities/importer.h"

namespace {

void CheckLines(const utilities::ImportFile& file, const std::string& text) {
  int lines = 1;
  for (char c : text) lines += c == '\n' || c == '\r';
  for (const auto& line : file.lines) {
    fuzz::Require(line.line >= 0 && line.line <= lines, "an import line outside the text");
    fuzz::Require(std::isfinite(line.amount), "an imported amount that is no number");
    fuzz::Require(line.kind == 'C' || line.kind == 'D' || line.kind == 'W', "an imported kind outside C, D, W");
    fuzz::Require(std::fabs(line.amount) < 10000000, "an imported amount past the limit");
    const double cents = line.amount * 100;
    fuzz::Require(std::fabs(cents - std::round(cents)) < 1e-6,
                  "an imported amount that is not whole cents");
    fuzz::Require(utilities::IsStorableDate(line.date), "an imported date the records cannot hold");
    fuzz::Require(
        line.fileKind == 0 || std::string("CDWIO").find(line.fileKind) != std::string::npos,
        "an imported line of a kind that does not move money");
  }
  int counted = 0;
  for (const auto& statement : utilities::StatementsOf(file)) counted += statement.lines;
  fuzz::Require(counted == static_cast<int>(file.lines.size()),
                "statements that do not hold every line");
  for (const auto& problem : file.problems) fuzz::Require(!problem.message.empty(), "a problem without a message");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  utilities::CsvMapping mapping;
  std::string message;
  if (!utilities::MappingFromHeader(text.substr(0, text.find('\n')), mapping))
    fuzz::Require(utilities::ParseColumns("date,check,payee,amount", mapping, message), "a fixed mapping refused");
  utilities::CsvMapping typed;
  fuzz::Require(
      utilities::ParseColumns("date,payee,amount,type,kind,cleared,group", typed, message),
      "a mapping with type and kind refused");
  utilities::ReadSettings comma, point;
  comma.decimal = utilities::DecimalMark::Comma;
  comma.encoding = utilities::TextEncoding::Windows1252;
  point.decimal = utilities::DecimalMark::Point;
  point.encoding = utilities::TextEncoding::Utf8;
  for (const utilities::ReadSettings& settings : {utilities::ReadSettings{}, comma, point}) {
    CheckLines(utilities::ReadCsv(text, mapping, settings), text);
    CheckLines(utilities::ReadOfx(text, settings), text);
    CheckLines(utilities::ReadQif(text, "mdy", settings), text);
  }
  CheckLines(utilities::ReadCsv(text, typed), text);
  CheckLines(utilities::ReadQif(text, "dmy"), text);

  utilities::CsvMapping found;
  if (utilities::FindCsvStart(text, found, false))
    CheckLines(utilities::ReadCsv(text, found), text);
  utilities::SetCsvStart(text, 3, typed);
  CheckLines(utilities::ReadCsv(text, typed), text);
  const utilities::CsvReadings readings = utilities::ParseCsvReadings(text);
  fuzz::Require(readings.problems.size() == readings.refusedLines.size(),
                "a refused reading without its reason");
  utilities::CsvReading reading;
  if (utilities::RememberedReading(readings, text, reading))
    CheckLines(utilities::ReadCsv(text, reading.mapping, reading.settings), text);
  return 0;
}
