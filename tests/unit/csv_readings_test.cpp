// Where a CSV download's entries start (a bank's preamble, a header line
// found or typed), the key a header line is remembered by, and the readings
// file: its bytes, a round trip, and each kind of line it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/runstate.h"
#include "tests/support/utilities_fixture.h"
#include "utilities/csvreadings.h"
#include "utilities/importer.h"

namespace {

using utilities::CsvMapping;
using utilities::CsvReading;
using utilities::CsvReadings;

// The key drops case, outer blanks, quotes and a byte-order mark, but keeps the delimiter and the
// number of fields, so two layouts that would need different readings never share a key here. A
// line of blank fields gives the empty key, which RememberReading turns down.
TEST(CsvReadingsKeyTest, TheHeaderLineIsKeyedTrimmedInLowerCaseAndWithoutQuotes) {
  const struct {
    const char* line;
    const char* key;
  } cases[] = {
      {"Date,Payee,Amount", "date,payee,amount"},
      {"  \"DATE\" , payee ,\"Amount\"\r", "date,payee,amount"},
      {"\xEF\xBB\xBF\"Buchungstag\";\"Betrag\"", "buchungstag;betrag"},  // a byte-order mark
      {"Date;Payee;Amount", "date;payee;amount"},                        // another delimiter
      {"Date\tPayee\tAmount", "date\tpayee\tamount"},
      {"\"Check \"\"No\"\"\",Payee", "check no,payee"},  // quotes inside a field
      {"Date,Payee,Amount,", "date,payee,amount,"},      // a field more is another layout
      {"  ,  ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(utilities::CsvHeaderKey(c.line), c.key) << c.line;
  // Keys of a download's first lines, its text read as the readers read it.
  EXPECT_EQ(utilities::CsvLineKeys("Konto;1\n\nDatum;Betrag\n1.2.24;5\n", 3),
            (std::vector<std::string>{"konto;1", "", "datum;betrag"}));
  // The count is an upper limit: this text has one line, so one key comes back, and its closing
  // newline adds no empty key.
  EXPECT_EQ(utilities::CsvLineKeys("Caf\xE9;Betrag\n", 5),
            (std::vector<std::string>{"caf\xC3\xA9;betrag"}));  // Windows-1252 made UTF-8
  // A zero byte in the text yields no keys at all. The length 3 is spelled out because the string
  // would otherwise end at that zero.
  EXPECT_TRUE(utilities::CsvLineKeys(std::string("a\0b", 3), 5).empty());
}

TEST(CsvStartTest, APreambleAboveTheHeaderLineIsPassedOverAndLinesKeepTheirNumbers) {
  const std::string text =
      "Account;DE12 3456\n"
      "Period;01.03.2024 - 31.03.2024\n"
      "\n"
      "Booking date;Description;Amount\n"
      "05.03.2024;Bakery;-4,50\n"
      "06.03.2024;Broken;x\n";
  CsvMapping mapping;
  mapping.dateOrder = "dmy";
  // The last argument tells whether the columns are already given. With false they are worked out
  // from the names in the header line, here "Booking date", "Description" and "Amount".
  ASSERT_TRUE(utilities::FindCsvStart(text, mapping, false));
  EXPECT_EQ(mapping.columns, (std::vector<std::string>{"date", "payee", "amount"}));
  EXPECT_TRUE(mapping.headerLine);
  EXPECT_EQ(mapping.skipLines, 3);
  EXPECT_EQ(mapping.delimiter, ';');
  EXPECT_EQ(utilities::LinesBeforeEntries(mapping), 4);
  const utilities::ImportFile file = utilities::ReadCsv(text, mapping);
  ASSERT_EQ(file.lines.size(), 1u);
  EXPECT_EQ(file.lines[0].line, 5);
  EXPECT_DOUBLE_EQ(file.lines[0].amount, -4.50);
  // An amount of "x" spoils its own line only. The problem carries the line's number in the whole
  // download, not its place among the entries.
  ASSERT_EQ(file.problems.size(), 1u);
  EXPECT_EQ(file.problems[0].line, 6);

  // The columns given: a first line with no digit in its date field is the
  // header line; one with a date, even a bad one, is an entry.
  const struct {
    const char* text;
    bool headerLine;
  } firstLines[] = {{"Datum;Text;Betrag\n01.03.2024;A;1\n", true},
                    {"31.02.2024;A;1\n01.03.2024;B;1\n", false}};
  for (const auto& c : firstLines) {
    CsvMapping given;
    given.columns = {"date", "payee", "amount"};
    EXPECT_TRUE(utilities::FindCsvStart(c.text, given, true)) << c.text;
    EXPECT_EQ(given.headerLine, c.headerLine) << c.text;
    // The header line is not part of skipLines, so both texts give 0 and differ in headerLine
    // alone.
    EXPECT_EQ(given.skipLines, 0) << c.text;
  }
  // With no columns given and no header line to name them, there is nothing to tell which field is
  // which, so the search fails.
  CsvMapping none;
  EXPECT_FALSE(utilities::FindCsvStart("01/03/2024,A,1\n", none, false));

  // Lines to skip typed: the last of them is the header line, whose
  // delimiter counts; the first entry's when it holds none.
  const struct {
    const char* text;
    // The number typed includes the header line, while skipLines leaves it out: 2 typed becomes
    // skipLines 1 with headerLine true, and 0 typed becomes 0 with false.
    int skip;
    int skipLines;
    bool headerLine;
    char delimiter;
  } typed[] = {{"Konto 1\nDatum;Text;Betrag\n01.03.2024;A;1\n", 2, 1, true, ';'},
               {"Konto 1\nKonto 2\n01.03.2024;A;1\n", 2, 1, true, ';'},
               {"01.03.2024;A;1\n", 0, 0, false, ';'}};
  for (const auto& c : typed) {
    CsvMapping m;
    m.columns = {"date", "payee", "amount"};
    utilities::SetCsvStart(c.text, c.skip, m);
    EXPECT_EQ(m.skipLines, c.skipLines) << c.text;
    EXPECT_EQ(m.headerLine, c.headerLine) << c.text;
    EXPECT_EQ(m.delimiter, c.delimiter) << c.text;
    m.dateOrder = "dmy";
    const utilities::ImportFile read = utilities::ReadCsv(c.text, m);
    // A single entry without problems shows that neither the preamble nor the header line was read
    // as an entry.
    ASSERT_EQ(read.lines.size(), 1u) << c.text;
    EXPECT_TRUE(read.problems.empty()) << c.text;
  }
}

// Saving and loading take no path, so these tests need the fixture's data directory; the other
// tests here work on text in memory.
class CsvReadingsFileTest : public testdata::StoreTest {};

TEST_F(CsvReadingsFileTest, ReadingsAreWrittenAsReadableLinesAndReadBack) {
  CsvReadings readings;
  CsvMapping mapping;
  std::string message;
  // A "skip" column holds its place so that later fields keep their positions, and debit and
  // credit together stand in for the amount.
  ASSERT_TRUE(utilities::ParseColumns("date,skip,payee,debit,credit", mapping, message));
  mapping.dateOrder = "dmy";
  mapping.headerLine = true;
  mapping.delimiter = '\t';
  utilities::ReadSettings settings;
  settings.decimal = utilities::DecimalMark::Comma;
  settings.encoding = utilities::TextEncoding::Windows1252;
  // The result tells whether the readings changed: true for a new one, false when the same reading
  // is stored again under the same key.
  EXPECT_TRUE(
      utilities::RememberReading(readings, "datum\tref\ttext\tsoll\thaben", mapping, settings));
  EXPECT_FALSE(
      utilities::RememberReading(readings, "datum\tref\ttext\tsoll\thaben", mapping, settings));
  EXPECT_FALSE(utilities::RememberReading(readings, "", mapping, settings));  // no header line
  CsvMapping plain;
  ASSERT_TRUE(utilities::ParseColumns("date,payee,amount", plain, message));
  plain.headerLine = true;
  // The settings are left at their defaults, which the file spells as "file" for both decimal mark
  // and encoding; the unset date order is written as "mdy".
  EXPECT_TRUE(utilities::RememberReading(readings, "date,payee,amount", plain, {}));
  readings.refusedLines.push_back("\"kept\",\"as it was\"");
  ASSERT_TRUE(utilities::SaveCsvReadings(readings));
  // Readings are written in order of their keys, not of their adding, so "date,..." precedes
  // "datum...". Refused lines follow unchanged, so saving does not lose a line that could not be
  // read. The number of lines to skip is not written.
  EXPECT_EQ(testing_support::ReadFileBytes(Path("CSVREAD.PW7")),
            "\"date,payee,amount\",\",\",\"date,payee,amount\",\"mdy\",\"file\",\"file\"\r\n"
            "\"datum\tref\ttext\tsoll\thaben\",\"tab\",\"date,skip,payee,debit,credit\",\"dmy\","
            "\"comma\",\"windows-1252\"\r\n"
            "\"kept\",\"as it was\"\r\n");

  const CsvReadings back = utilities::LoadCsvReadings();
  ASSERT_EQ(back.byHeader.size(), 2u);
  const CsvReading& tab = back.byHeader.at("datum\tref\ttext\tsoll\thaben");
  EXPECT_EQ(tab.mapping.columns, mapping.columns);
  EXPECT_EQ(tab.mapping.dateOrder, "dmy");
  EXPECT_EQ(tab.mapping.delimiter, '\t');
  EXPECT_EQ(tab.settings.decimal, utilities::DecimalMark::Comma);
  EXPECT_EQ(tab.settings.encoding, utilities::TextEncoding::Windows1252);
  EXPECT_EQ(back.byHeader.at("date,payee,amount").settings.decimal,
            utilities::DecimalMark::FromFile);
  EXPECT_EQ(back.refusedLines, readings.refusedLines);
  // The kept line is reported again on each load, since it stays in the file as well as in
  // refusedLines.
  ASSERT_EQ(back.problems.size(), 1u);
  EXPECT_EQ(back.problems[0],
            "CSVREAD.PW7 line 3: holds 2 items, 6 expected (cut short?); passed over");

  // Found again below a preamble of another length, in another file.
  CsvReading found;
  ASSERT_TRUE(utilities::RememberedReading(
      back, "Konto\t1\n\nDatum\tRef\tText\tSoll\tHaben\n01.03.2024\tR\tA\t1,00\t\n", found));
  // The 2 is counted in this text, where "Konto" and a blank line stand above the header line; the
  // stored reading supplies the rest.
  EXPECT_EQ(found.mapping.skipLines, 2);
  EXPECT_TRUE(found.mapping.headerLine);
  // The whole key must match: without "Haben" the line has four fields, not five, and is another
  // layout.
  EXPECT_FALSE(utilities::RememberedReading(back, "Datum\tRef\tText\tSoll\n", found));
}

TEST(CsvReadingsParseTest, EachBadLineIsRefusedWithItsReason) {
  const std::string good =
      "\"date,payee,amount\",\",\",\"date,payee,amount\",\"mdy\",\"file\",\"file\"";
  // Each line breaks one rule. In the last one the third item's quote is never closed, so its
  // comma does not split it and the count is 3.
  const struct {
    std::string line;
    const char* reason;
  } cases[] = {
      {"\"\",\",\",\"date,payee,amount\",\"mdy\",\"file\",\"file\"", "names no header line"},
      {"\"k\",\"|\",\"date,payee,amount\",\"mdy\",\"file\",\"file\"",
       "the delimiter \"|\" is not , ; or tab"},
      {"\"k\",\",\",\"date,payee\",\"mdy\",\"file\",\"file\"",
       "the columns: the columns need a date, a payee and an amount (or debit and credit)"},
      {"\"k\",\",\",\"date,payee,sum\",\"mdy\",\"file\",\"file\"", "the columns: unknown column"},
      {"\"k\",\",\",\"date,payee,amount\",\"dym\",\"file\",\"file\"",
       "the date order \"dym\" is not mdy, dmy or ymd"},
      {"\"k\",\",\",\"date,payee,amount\",\"mdy\",\"yes\",\"file\"",
       "the decimal mark \"yes\" is not comma, point or file"},
      {"\"k\",\",\",\"date,payee,amount\",\"mdy\",\"file\",\"ascii\"",
       "the encoding \"ascii\" is not utf-8, windows-1252 or file"},
      {"\"k\",\",\",\"date,payee,amount\",\"mdy\",\"file\"", "holds 5 items, 6 expected"},
      {"\"k\",\",\",\"date,pay", "holds 3 items, 6 expected (cut short?)"},
  };
  for (const auto& c : cases) {
    const CsvReadings readings = utilities::ParseCsvReadings(good + "\r\n" + c.line + "\r\n");
    EXPECT_EQ(readings.byHeader.size(), 1u) << c.line;  // the good line still serves
    ASSERT_EQ(readings.problems.size(), 1u) << c.line;
    // Only the start is compared, because the message goes on after the reason, as with "; passed
    // over".
    EXPECT_TRUE(readings.problems[0].starts_with("CSVREAD.PW7 line 2: " + std::string(c.reason)))
        << readings.problems[0];
    EXPECT_EQ(readings.refusedLines, std::vector<std::string>{c.line});
  }
  // Blank lines and the DOS end-of-file mark are no readings and no problems.
  const CsvReadings blank = utilities::ParseCsvReadings("\r\n" + good + "\n\n\x1A");
  // The good line ends in a bare newline here and CR LF above, and is read either way.
  EXPECT_EQ(blank.byHeader.size(), 1u);
  EXPECT_TRUE(blank.problems.empty());
}

}  // namespace
