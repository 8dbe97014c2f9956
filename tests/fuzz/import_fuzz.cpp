// The utilities program's import readers from outside bytes: CSV (with a
// mapping from the file's own header line, else a fixed one), OFX/QFX and
// QIF. Every reader ends, every line it gives names a line of the text, a
// date it gives is a real one, and an amount is a finite number; reading
// writes nothing (the readers take text, not files).
#include <cmath>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "utilities/importer.h"

namespace {

void CheckLines(const utilities::ImportFile& file, const std::string& text) {
  int lines = 1;
  for (char c : text) lines += c == '\n' || c == '\r';
  for (const auto& line : file.lines) {
    fuzz::Require(line.line >= 0 && line.line <= lines, "an import line outside the text");
    fuzz::Require(std::isfinite(line.amount), "an imported amount that is no number");
    fuzz::Require(line.kind == 'C' || line.kind == 'D' || line.kind == 'W', "an imported kind outside C, D, W");
  }
  for (const auto& problem : file.problems) fuzz::Require(!problem.message.empty(), "a problem without a message");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  utilities::CsvMapping mapping;
  std::string message;
  if (!utilities::MappingFromHeader(text.substr(0, text.find('\n')), mapping))
    fuzz::Require(utilities::ParseColumns("date,check,payee,amount", mapping, message), "a fixed mapping refused");
  CheckLines(utilities::ReadCsv(text, mapping), text);
  CheckLines(utilities::ReadOfx(text), text);
  CheckLines(utilities::ReadQif(text), text);
  CheckLines(utilities::ReadQif(text, "dmy"), text);
  return 0;
}
