// The import readers over small hand-made downloads (OFX in both its SGML
// and XML forms, QIF, CSV), what the importer remembers, and the preview's
// kinds, groups and duplicates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/cp437.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "tests/support/utilities_fixture.h"
#include "utilities/importer.h"
#include "utilities/importread.h"
#include "utilities/importrules.h"
#include "utilities/matching.h"

namespace {

using state::G;
using utilities::CsvMapping;
using utilities::Date;
using utilities::ImportFile;

const char* const kOfxSgml =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n"
    "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>\r\n"
    "<STMTTRN>\r\n<TRNTYPE>CHECK\r\n<DTPOSTED>20030105120000[-5:EST]\r\n<TRNAMT>-700.00\r\n"
    "<FITID>A1001\r\n<CHECKNUM>101\r\n<NAME>Landlord &amp; Co\r\n</STMTTRN>\r\n"
    "<STMTTRN>\r\n<TRNTYPE>CREDIT\r\n<DTPOSTED>20030110\r\n<TRNAMT>1500.00\r\n"
    "<FITID>A1002\r\n<NAME>Caf\xE9 Payroll\r\n</STMTTRN>\r\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

const char* const kOfxXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n"
    "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>\n"
    "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240229</DTPOSTED><TRNAMT>-12.5</TRNAMT>"
    "<FITID>X-1</FITID><NAME>Caf\xC3\xA9</NAME></STMTTRN>\n"
    "<stmttrn><trntype>DEBIT</trntype><dtposted>20240230</dtposted><trnamt>-1</trnamt>"
    "<fitid>X-2</fitid><name>Bad date</name></stmttrn>\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";

// Both forms go through the one ReadOfx call, which has to tell them apart from the text itself.
TEST(ImportReadTest, OfxSgmlAndXmlGiveTheSameFields) {
  ImportFile sgml = utilities::ReadOfx(kOfxSgml);
  ASSERT_EQ(sgml.lines.size(), 2u);
  EXPECT_TRUE(sgml.problems.empty());
  EXPECT_EQ(sgml.lines[0].date, (Date{2003, 1, 5}));
  EXPECT_DOUBLE_EQ(sgml.lines[0].amount, -700.00);
  EXPECT_EQ(sgml.lines[0].checkNo, 101);
  EXPECT_EQ(sgml.lines[0].bankId, "A1001");
  EXPECT_EQ(sgml.lines[0].payee, "Landlord & Co");
  // An entry carries the line of its opening STMTTRN tag, not that of its date or amount.
  EXPECT_EQ(sgml.lines[0].line, 7);
  EXPECT_EQ(sgml.lines[1].payee, "Caf\xC3\xA9 Payroll");  // CHARSET:1252 read as such

  ImportFile xml = utilities::ReadOfx(kOfxXml);
  ASSERT_EQ(xml.lines.size(), 1u);
  // 2024 is a leap year, so February 29 is accepted while February 30 in the next transaction is
  // not.
  EXPECT_EQ(xml.lines[0].date, (Date{2024, 2, 29}));
  EXPECT_DOUBLE_EQ(xml.lines[0].amount, -12.5);
  EXPECT_EQ(xml.lines[0].payee, "Caf\xC3\xA9");
  // A bad transaction costs itself alone: the good one before it is kept, and the problem quotes
  // the date text so that the user can find it in the download.
  ASSERT_EQ(xml.problems.size(), 1u);
  EXPECT_EQ(xml.problems[0].line, 5);
  EXPECT_NE(xml.problems[0].message.find("20240230"), std::string::npos);
}

TEST(ImportReadTest, QifBankEntriesWithQuickensDates) {
  ImportFile file = utilities::ReadQif(
      "!Type:Bank\r\nD1/20'03\r\nT-12.50\r\nN1234\r\nPPizza\r\n^\r\n"
      "D01/21/2003\r\nU1,000.00\r\nPBonus\r\nMfor the year\r\nLSalary\r\n^\r\n"
      "D02/30/2003\r\nT5\r\nPNo such day\r\n^\r\nDxx\r\nT1\r\n^\r\n"
      "D03/01/2003\r\nT1\r\nPUnfinished\r\n");
  ASSERT_EQ(file.lines.size(), 3u);
  EXPECT_EQ(file.lines[0].date, (Date{2003, 1, 20}));
  EXPECT_EQ(file.lines[0].checkNo, 1234);
  EXPECT_DOUBLE_EQ(file.lines[1].amount, 1000.00);
  EXPECT_EQ(file.lines[1].line, 7);
  ASSERT_EQ(file.problems.size(), 2u);
  EXPECT_EQ(file.problems[0].line, 13);
  EXPECT_EQ(file.problems[1].line, 17);
  EXPECT_EQ(file.lines[2].payee, "Unfinished");  // the last entry ends with the file, not a ^
  EXPECT_EQ(file.lines[2].line, 20);

  // A list of accounts (AutoSwitch) holds no entries; each account's
  // entries carry its name.
  ImportFile accounts = utilities::ReadQif(
      "!Option:AutoSwitch\n!Account\nNEveryday\nTBank\n^\nNCard\nTCCard\n^\n!Clear:AutoSwitch\n"
      "!Account\nNEveryday\nTBank\n^\n!Type:Bank\nD1/2/03\nT-1\nPA\n^\n"
      "!Account\nNCard\nTCCard\n^\n!Type:CCard\nD1/3/03\nT-2\nPB\n^\n");
  EXPECT_TRUE(accounts.problems.empty()) << accounts.problems[0].message;
  ASSERT_EQ(accounts.lines.size(), 2u);
  EXPECT_EQ(accounts.lines[0].bankAccount, "Everyday");
  EXPECT_EQ(accounts.lines[1].bankAccount, "Card");
  EXPECT_EQ(utilities::StatementsOf(accounts).size(), 2u);

  ImportFile invest = utilities::ReadQif("!Type:Invst\nD1/1/03\nT5\n^\n");
  EXPECT_TRUE(invest.lines.empty());
  ASSERT_EQ(invest.problems.size(), 1u);
}

// Three good records and three bad ones check that a bad record is reported and passed over. The
// quoted fields hold a comma, a thousands comma and a line break, none of which may end the field.
TEST(ImportReadTest, CsvWithHeaderDebitCreditAndBadLines) {
  const std::string text =
      "Posting Date,Description,Check Number,Debit,Credit\r\n"
      "01/15/2003,\"Grocer, The\",,42.10,\r\n"
      "01/16/2003,Rent,102,\"1,700.00\",\r\n"
      "13/45/2003,Broken,,1.00,\r\n"
      "01/17/2003,Coffee,,abc,\r\n"
      "01/18/2003,Short\r\n"
      "01/19/2003,\"Two\r\nlines\",,,5.00\r\n";
  CsvMapping mapping;
  // The header is cut before the newline, so its carriage return is still at the end of Credit and
  // must not spoil the match of the last column.
  ASSERT_TRUE(utilities::MappingFromHeader(text.substr(0, text.find('\n')), mapping));
  EXPECT_EQ(mapping.columns, (std::vector<std::string>{"date", "payee", "check", "debit", "credit"}));
  ImportFile file = utilities::ReadCsv(text, mapping);
  ASSERT_EQ(file.lines.size(), 3u);
  EXPECT_EQ(file.lines[0].payee, "Grocer, The");
  // The bank writes a debit as a positive number in its own column. It becomes a negative amount
  // here, as in the other formats, while the credit of 5.00 below stays positive.
  EXPECT_DOUBLE_EQ(file.lines[0].amount, -42.10);
  EXPECT_DOUBLE_EQ(file.lines[1].amount, -1700.00);
  EXPECT_EQ(file.lines[1].checkNo, 102);
  EXPECT_EQ(file.lines[2].payee, "Two\r\nlines");
  EXPECT_DOUBLE_EQ(file.lines[2].amount, 5.00);
  ASSERT_EQ(file.problems.size(), 3u);
  EXPECT_EQ(file.problems[0].line, 4);
  EXPECT_EQ(file.problems[1].line, 5);
  EXPECT_EQ(file.problems[2].line, 6);
}

// ParseColumns refuses an unknown column name, naming it in the message, and refuses a list with
// no amount in it. The same mapping is then used for a good list, so a failed call must leave
// nothing behind that upsets the next.
TEST(ImportReadTest, CsvColumnsAndDateOrders) {
  CsvMapping mapping;
  std::string message;
  EXPECT_FALSE(utilities::ParseColumns("date,payee,colour", mapping, message));
  EXPECT_NE(message.find("colour"), std::string::npos);
  EXPECT_FALSE(utilities::ParseColumns("date,payee", mapping, message));
  ASSERT_TRUE(utilities::ParseColumns("date,amount,payee", mapping, message));
  // One text, 02/03/04, is February 3 under mdy and March 2 under dmy. Two-digit years fall on
  // both sides of 2000: 04 is 2004 and 99 is 1999. A four-digit year in front overrides the chosen
  // order.
  const struct {
    const char* order;
    const char* date;
    Date expected;
  } cases[] = {
      {"mdy", "02/03/04", {2004, 2, 3}},
      {"dmy", "02/03/04", {2004, 3, 2}},
      {"ymd", "04.02.03", {2004, 2, 3}},
      {"dmy", "2004-02-03", {2004, 2, 3}},  // ISO whatever the order
      {"mdy", "12/31/99", {1999, 12, 31}},
      {"mdy", "2/29/2000", {2000, 2, 29}},
  };
  for (const auto& c : cases) {
    mapping.dateOrder = c.order;
    ImportFile file = utilities::ReadCsv(std::string(c.date) + ",-1,x\n", mapping);
    ASSERT_EQ(file.lines.size(), 1u) << c.date;
    EXPECT_EQ(file.lines[0].date, c.expected) << c.order << " " << c.date;
  }
  mapping.dateOrder = "mdy";
  // This text has no header, so its first line must be reported as a bad record, not passed over
  // as a heading. 2001 is no leap year.
  EXPECT_EQ(utilities::ReadCsv("2/29/2001,1,x\n", mapping).problems.size(), 1u);
}

// A file writes all its dates in one order: when the order given cannot
// read some of them and exactly one other reads them all, no line is taken
// (those it did read would be dated wrongly) and each problem names the
// order; a date that no single other order explains is refused alone.
TEST(ImportReadTest, AFileWhoseDatesAreInAnotherOrderIsRefusedWhole) {
  CsvMapping mapping;
  std::string message;
  ASSERT_TRUE(utilities::ParseColumns("date,payee,amount", mapping, message));
  const std::string dmy = "31.12.2026,Fee,-5\n08.12.2026,Power,-92.40\n";
  mapping.dateOrder = "mdy";
  ImportFile wrong = utilities::ReadCsv(dmy, mapping);
  EXPECT_TRUE(wrong.lines.empty());
  ASSERT_EQ(wrong.problems.size(), 2u);
  EXPECT_EQ(wrong.problems[0].line, 1);
  EXPECT_EQ(wrong.problems[0].message, "the file's dates read as DMY, not MDY: \"31.12.2026\"");
  EXPECT_EQ(wrong.problems[1].message, "the file's dates read as DMY, not MDY: \"08.12.2026\"");
  mapping.dateOrder = "dmy";
  ImportFile right = utilities::ReadCsv(dmy, mapping);
  ASSERT_EQ(right.lines.size(), 2u);
  EXPECT_EQ(right.lines[1].date, (Date{2026, 12, 8}));

  const struct {
    const char* text;
    size_t lines;  // read in MDY
    const char* problem;
  } alone[] = {
      {"02/30/2026,Bad,-1\n12/08/2026,Shop,-2\n", 1, "not a date: \"02/30/2026\""},  // no order
      {"13.05.07,Either,-1\n01.05.07,Shop,-2\n", 1, "not a date: \"13.05.07\""},     // DMY or YMD
  };
  mapping.dateOrder = "mdy";
  for (const auto& c : alone) {
    ImportFile file = utilities::ReadCsv(c.text, mapping);
    EXPECT_EQ(file.lines.size(), c.lines) << c.text;
    ASSERT_EQ(file.problems.size(), 1u) << c.text;
    EXPECT_EQ(file.problems[0].message, c.problem) << c.text;
  }
  // A QIF file is read by the same rule.
  ImportFile qif = utilities::ReadQif("!Type:Bank\nD31/12/2026\nT-5\n^\nD08/12/2026\nT-1\n^\n");
  EXPECT_TRUE(qif.lines.empty());
  EXPECT_EQ(qif.problems.size(), 2u);
}

// A type column gives the signs only when every word of it says debit or
// credit; the refused lines between the read ones leave the others in order.
TEST(ImportReadTest, ATypeColumnSignsTheAmountsOnlyWhenEveryWordSaysDebitOrCredit) {
  struct Case {
    const char* types[3];
    const char* texts[3];
    double amounts[3];  // 0: the line refused
    const char* problem;
  };
  const Case cases[] = {
      {{"DEBIT", "Credit", "dr"}, {"10", "20", "30"}, {-10, 20, -30}, ""},
      {{"debit", "POS", "credit"}, {"10", "-20", "30"}, {10, -20, 30}, ""},
      {{"DEBIT", "", "CR"},
       {"10", "20", "30"},
       {-10, 0, 30},
       "the type \"\" says neither debit nor credit"},
      {{"debit", "deposit", "credit"},
       {"10", "20", "-30"},
       {-10, 20, 0},
       "a credit with a minus sign: \"-30\""},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("Date,Payee,Amount,Type\n01/02/2003,A,") + c.texts[0] +
                             "," + c.types[0] + "\n01/03/2003,Short\n01/04/2003,B," + c.texts[1] +
                             "," + c.types[1] + "\n01/05/2003,C," + c.texts[2] + "," + c.types[2] +
                             "\n";
    CsvMapping mapping;
    mapping.columns = {"date", "payee", "amount", "type"};
    mapping.headerLine = true;
    const ImportFile file = utilities::ReadCsv(text, mapping);
    SCOPED_TRACE(text);
    std::vector<double> read;
    for (const auto& line : file.lines) read.push_back(line.amount);
    std::vector<double> expected;
    for (double a : c.amounts)
      if (a != 0) expected.push_back(a);
    EXPECT_EQ(read, expected);
    ASSERT_EQ(file.problems.size(), std::string(c.problem).empty() ? 1u : 2u);
    EXPECT_EQ(file.problems[0].line, 3);  // the short line
    if (file.problems.size() == 2) {
      EXPECT_EQ(file.problems[1].message, c.problem);
    }
  }
}

// Plain ASCII is taken over as it is; any other character still goes the
// general way, a character at a time.
TEST(ImportReadTest, StoredTextKeepsPlainAsciiAndConvertsTheRest) {
  std::string ascii;
  for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
  bool changed = false;
  EXPECT_EQ(utilities::importread::StoredText(ascii, &changed), platform::ToCp437(ascii));
  EXPECT_EQ(utilities::importread::StoredText(ascii, &changed), ascii);
  EXPECT_FALSE(changed);
  EXPECT_EQ(utilities::importread::StoredText("Caf\xC3\xA9 \xC5\xA0ko", &changed), "Caf\x82 Sko");
  EXPECT_TRUE(changed);
}

// Parentheses mean a negative amount, and the comma has two meanings: in $1,234.56 it groups
// thousands, in 12,50 it is the decimal mark.
TEST(ImportReadTest, AmountsAsBanksWriteThem) {
  CsvMapping mapping;
  std::string message;
  ASSERT_TRUE(utilities::ParseColumns("date,payee,amount", mapping, message));
  const struct {
    const char* text;
    double amount;
  } good[] = {{"12.50", 12.5}, {"-12.50", -12.5}, {"(12.50)", -12.5}, {"$1,234.56", 1234.56},
              {"12,50", 12.5}, {"+7", 7}, {"  3 ", 3}};
  // The amount is put in quotes because a bare comma would split it into two fields and move the
  // rest out of the mapping.
  for (const auto& c : good) {
    ImportFile file = utilities::ReadCsv("1/1/03,x,\"" + std::string(c.text) + "\"\n", mapping);
    ASSERT_EQ(file.lines.size(), 1u) << c.text;
    EXPECT_DOUBLE_EQ(file.lines[0].amount, c.amount) << c.text;
  }
  // The number has 401 digits, far above the largest double of about 1.8e308, so a plain
  // conversion would overflow. It has to be refused like any other bad amount and must not come
  // through as infinity.
  const std::string tooLongForADouble = "1" + std::string(400, '0');
  // Each bad text must give one problem and no line. An empty amount is refused, not read as zero,
  // and so is trailing text after a number, as in 12.5x.
  for (const std::string& bad :
       {std::string("abc"), std::string(""), std::string("1.2.3"), std::string("12.5x"),
        std::string("10000000.00"), tooLongForADouble}) {
    ImportFile file = utilities::ReadCsv("1/1/03,x,\"" + bad + "\"\n", mapping);
    EXPECT_TRUE(file.lines.empty()) << bad;
    EXPECT_EQ(file.problems.size(), 1u) << bad;
  }
}

// The amounts of one file read in its own convention: the decimal mark the
// file's amounts show, or the one given; a file whose amounts do not tell
// (or tell both) has each amount with a mark refused, never guessed. More
// than two decimals are rounded to cents once, half away from zero.
TEST(ImportReadTest, AmountsAreReadInTheFilesOwnConventionOrRefused) {
  CsvMapping mapping;
  std::string message;
  ASSERT_TRUE(utilities::ParseColumns("date,payee,amount", mapping, message));
  using utilities::DecimalMark;
  constexpr double kRefused = 1e99;
  const struct {
    std::vector<std::string> amounts;
    DecimalMark mark;
    std::vector<double> expected;  // kRefused: the line is refused
  } cases[] = {
      {{"-1.234,56", "2.500,00", "12.345,00", "0,5"},
       DecimalMark::FromFile,
       {-1234.56, 2500, 12345, 0.5}},
      {{"-1,234.56", "2,500", "12.5"}, DecimalMark::FromFile, {-1234.56, 2500, 12.5}},
      {{"12,50", "12.50", "7"}, DecimalMark::FromFile, {kRefused, kRefused, 7}},  // both marks
      {{"1.234", "-5,000", "100"}, DecimalMark::FromFile, {kRefused, kRefused, 100}},
      {{"1.234", "-5,000"}, DecimalMark::Comma, {1234, -5}},
      {{"1.234", "-5,000"}, DecimalMark::Point, {1.23, -5000}},
      {{"12,50", "1.234,5"}, DecimalMark::Point, {kRefused, kRefused}},
      {{"1,20.0", "1.5"}, DecimalMark::FromFile, {kRefused, 1.5}},  // separator out of place
      {{"12.50-", "(1,234.00)", "$-3.10", "-$3.10", "+7.00", "1.5-"},
       DecimalMark::FromFile,
       {-12.5, -1234, -3.10, -3.10, 7, -1.5}},
      {{"\xE2\x82\xAC 12,50", "12,50 EUR", "-1.000,00"},
       DecimalMark::FromFile,
       {12.5, 12.5, -1000}},
      {{"-17.7839", "-0.005", "12.345", "0.004", "12.3400"},
       DecimalMark::Point,
       {-17.78, -0.01, 12.35, 0, 12.34}},
      {{"--5.00", "5.00.00", "9,999,999.99", "10,000,000.00"},
       DecimalMark::Point,
       {kRefused, kRefused, 9999999.99, kRefused}},
  };
  for (const auto& c : cases) {
    std::string text;
    for (size_t i = 0; i < c.amounts.size(); ++i)
      text += "3/" + std::to_string(i + 1) + "/24,x,\"" + c.amounts[i] + "\"\n";
    utilities::ReadSettings settings;
    settings.decimal = c.mark;
    ImportFile file = utilities::ReadCsv(text, mapping, settings);
    size_t read = 0;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const int line = static_cast<int>(i) + 1;
      const bool found = read < file.lines.size() && file.lines[read].line == line;
      if (c.expected[i] == kRefused) {
        EXPECT_FALSE(found) << c.amounts[i];
        continue;
      }
      ASSERT_TRUE(found) << c.amounts[i] << " "
                         << (file.problems.empty() ? "" : file.problems[0].message);
      EXPECT_DOUBLE_EQ(file.lines[read].amount, c.expected[i]) << c.amounts[i];
      ++read;
    }
    EXPECT_EQ(file.lines.size() + file.problems.size(), c.amounts.size()) << text;
  }
  // The rounding is said, once per line, and the line is marked.
  ImportFile rounded = utilities::ReadCsv("3/1/24,x,-1778.3952\n3/2/24,y,-2.50\n", mapping);
  ASSERT_EQ(rounded.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(rounded.lines[0].amount, -1778.40);
  EXPECT_TRUE(rounded.lines[0].rounded);
  EXPECT_FALSE(rounded.lines[1].rounded);
  ASSERT_EQ(rounded.notes.size(), 1u);
  EXPECT_EQ(rounded.notes[0].message, "amount \"-1778.3952\" rounded to -1778.40");

  // OFX writes one decimal mark, '.' or ',', and no thousands separator.
  ImportFile ofx = utilities::ReadOfx(
      "<OFX><STMTTRN><DTPOSTED>20240301<TRNAMT>12,5</STMTTRN><STMTTRN><DTPOSTED>20240302"
      "<TRNAMT>-1,234.56</STMTTRN><STMTTRN><DTPOSTED>20240303<TRNAMT>-1.234</STMTTRN></OFX>");
  ASSERT_EQ(ofx.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(ofx.lines[0].amount, 12.5);
  EXPECT_DOUBLE_EQ(ofx.lines[1].amount, -1.23);
  ASSERT_EQ(ofx.problems.size(), 1u);
  EXPECT_NE(ofx.problems[0].message.find("not an OFX amount"), std::string::npos);
}

// The header names banks give their columns, in any case and spacing, and
// the delimiter the header shows.
TEST(ImportReadTest, HeaderNamesAndDelimitersAsBanksWriteThem) {
  const struct {
    const char* header;
    std::vector<std::string> columns;
  } cases[] = {
      {"Date,CheckNumber,Payee,Amount", {"date", "check", "payee", "amount"}},
      {"\xEF\xBB\xBF\"Date\",\"Check #\",\"Description\",\"Amount\"",
       {"date", "check", "payee", "amount"}},
      {"Posting Date;Chk No;Description;Debit;Credit",
       {"date", "check", "payee", "debit", "credit"}},
      {"Date\tNum\tName\tAmount\tDR/CR", {"date", "check", "payee", "amount", "type"}},
      {"Transaction Date,Description,Amount,Transaction Type,Category",
       {"date", "payee", "amount", "type", "group"}},
      {"Transaction Number,Date,Description,Memo,Amount Debit,Amount Credit,Balance,Check Number",
       {"skip", "date", "payee", "memo", "debit", "credit", "balance", "check"}},
      {"date,kind,check,payee,amount,tax,group,subaccount,cleared,memo,record,split_of",
       {"date", "kind", "check", "payee", "amount", "tax", "group", "skip", "cleared", "memo",
        "skip", "skip"}},
  };
  for (const auto& c : cases) {
    CsvMapping mapping;
    ASSERT_TRUE(utilities::MappingFromHeader(c.header, mapping)) << c.header;
    EXPECT_EQ(mapping.columns, c.columns) << c.header;
    EXPECT_TRUE(mapping.headerLine);
  }
  CsvMapping mapping;
  ASSERT_TRUE(utilities::MappingFromHeader("Date;Description;Amount", mapping));
  ImportFile file =
      utilities::ReadCsv("Date;Description;Amount\n03/01/2024;Shop, Inc.;-1,50\n", mapping);
  ASSERT_EQ(file.lines.size(), 1u);
  EXPECT_EQ(file.lines[0].payee, "Shop, Inc.");
  EXPECT_DOUBLE_EQ(file.lines[0].amount, -1.5);
}

TEST(ImportReadTest, TextInAnUnknownEncodingIsRefusedWhole) {
  CsvMapping mapping;
  std::string message;
  ASSERT_TRUE(utilities::ParseColumns("date,payee,amount", mapping, message));
  // UTF-16, and bytes Windows-1252 leaves undefined; text that is not
  // UTF-8 when UTF-8 was asked for.
  for (const std::string& text : {std::string("1/1/03,Caf\x81,1\n"), std::string("\xFF\xFE"
                                                                                 "1\0/\0",
                                                                                 6)}) {
    ImportFile file = utilities::ReadCsv(text, mapping);
    EXPECT_TRUE(file.lines.empty());
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_NE(file.problems[0].message.find("encoding"), std::string::npos);
  }
  utilities::ReadSettings utf8;
  utf8.encoding = utilities::TextEncoding::Utf8;
  ImportFile asked = utilities::ReadCsv("1/1/03,Caf\xE9,1\n", mapping, utf8);
  EXPECT_TRUE(asked.lines.empty());
  ASSERT_EQ(asked.problems.size(), 1u);
  EXPECT_NE(asked.problems[0].message.find("not UTF-8"), std::string::npos);
  // A byte-order mark is not part of the first field.
  ImportFile bom = utilities::ReadCsv("\xEF\xBB\xBF" "1/1/03,x,1\n", mapping);
  EXPECT_EQ(bom.lines.size(), 1u);
}

// Each reader must put the note in memo, apart from the payee. With no payee given, OFX and QIF
// use the note as the payee.
TEST(ImportReadTest, EachFormatKeepsTheBanksNote) {
  ImportFile ofx = utilities::ReadOfx(
      "<OFX><STMTTRN><DTPOSTED>20030301<TRNAMT>-5<NAME>Kiosk<MEMO>Card 1234 &amp; cash "
      "back</STMTTRN>"
      "<STMTTRN><DTPOSTED>20030302<TRNAMT>-6<MEMO>Only a memo</STMTTRN></OFX>");
  ASSERT_EQ(ofx.lines.size(), 2u);
  EXPECT_EQ(ofx.lines[0].payee, "Kiosk");
  EXPECT_EQ(ofx.lines[0].memo, "Card 1234 & cash back");
  EXPECT_EQ(ofx.lines[1].payee, "Only a memo");  // no NAME: the memo names the payee

  ImportFile qif = utilities::ReadQif(
      "!Type:Bank\nD3/1/03\nT-5\nMParking\nPCity hall\n^\nD3/2/03\nT-6\nMFine\n^\n");
  // In the first QIF entry the note comes before the payee, so the choice of payee has to wait
  // until the entry is complete.
  ASSERT_EQ(qif.lines.size(), 2u);
  EXPECT_EQ(qif.lines[0].payee, "City hall");
  EXPECT_EQ(qif.lines[0].memo, "Parking");
  EXPECT_EQ(qif.lines[1].payee, "Fine");

  CsvMapping mapping;
  std::string message;
  ASSERT_TRUE(utilities::ParseColumns("date,payee,amount,memo", mapping, message));
  ImportFile csv = utilities::ReadCsv("3/1/03,Grocer,-5,\" weekly shop \"\n", mapping);
  ASSERT_EQ(csv.lines.size(), 1u);
  // Blanks around the note are trimmed even though they stood inside quotes.
  EXPECT_EQ(csv.lines[0].memo, "weekly shop");
}

// MemoOf decides what goes to the memo records. A payee of up to 25 characters fits the remark and
// is left out of the memo; a longer one comes first, then "; " and the note, cut to 65 characters
// in all.
TEST(ImportReadTest, TheMemoHoldsAPayeeTooLongForTheRemarkAndTheBanksNote) {
  const std::string longPayee = "Northern Electricity Company Ltd";  // 32 characters
  const std::string longNote(70, 'n');
  // In the cut case the payee takes 32 characters and the separator 2, which leaves room for 31 of
  // the 70 n's. Width is counted in characters, not UTF-8 bytes, or the accented payee of 26 bytes
  // would be taken as too long. A note equal to the payee adds nothing.
  const struct {
    std::string payee, note, memo;
  } cases[] = {
      {"Kiosk", "", ""},
      {"Kiosk", "Kiosk", ""},  // the note only repeats the payee
      {"Kiosk", "Card 1234", "Card 1234"},
      {std::string(25, 'p'), "", ""},                   // fits the remark exactly
      {"Caf\xC3\xA9 " + std::string(20, 'p'), "", ""},  // 25 characters, 26 bytes of UTF-8
      {longPayee, "", longPayee},
      {longPayee, longPayee, longPayee},
      {longPayee, "Bill 2003-02", longPayee + "; Bill 2003-02"},
      {longPayee, longNote, (longPayee + "; " + longNote).substr(0, 65)},
      {"M\xC3\xBCller",
       "Stra\xC3\x9F"
       "e",
       "Stra\xE1"
       "e"},  // CP437 text
  };
  for (const auto& c : cases) {
    utilities::ImportLine line;
    line.payee = c.payee;
    line.memo = c.note;
    EXPECT_EQ(utilities::MemoOf(line), c.memo) << c.payee << " / " << c.note;
  }
}

// Gives each test its own sample account on disk and a loaded copy in data_, against which
// PrepareLines looks for duplicates.
class ImportPrepareTest : public testdata::StoreTest {
 protected:
  // The base SetUp has to run first, then the account is written, then opened. If the open fails,
  // the fatal assertion keeps the test body from running on an empty data_.
  void SetUp() override {
    StoreTest::SetUp();
    testdata::WriteSampleAccount(DataPath());
    ASSERT_TRUE(utilities::OpenAccount(1, data_));
  }
  utilities::AccountData data_;
};

// PrepareLines fills in kind, duplicate, keep and group for sub-account 1. A check number makes a
// C; without one the sign decides, D for money in and W for money out.
TEST_F(ImportPrepareTest, KindsGroupsAndDuplicatesOfTheSubAccount) {
  ImportFile file = utilities::ReadQif(
      "!Type:Bank\n"
      "D1/5/03\nT-700.00\nN101\nPLandlord\n^\n"       // the check already there
      "D1/5/03\nT-700.00\nN102\nPLandlord\n^\n"       // another check number
      "D1/2/03\nT1500.00\nPAcme\n^\n"                 // the deposit already there
      "D2/28/03\nT1.17\nPInterest\n^\n"               // in sub-account 2, not 1
      "D3/1/03\nT-20\nPCorner shop\n^\n");
  utilities::ImportMemory memory;
  // Remembered payees are keyed in capitals, so Corner shop in the download must be folded before
  // the lookup to find group 1.
  memory.payeeGroups["CORNER SHOP"] = 1;
  utilities::PrepareLines(file, data_, 1, memory);
  ASSERT_EQ(file.lines.size(), 5u);
  // The two landlord checks agree in date, amount and payee and differ in number alone, so 101 is
  // a duplicate and 102 is not. The interest is new because its match lies in another sub-account.
  const struct {
    char kind;
    bool duplicate;
    int group;
  } expected[] = {{'C', true, 0}, {'C', false, 0}, {'D', true, 0}, {'D', false, 0}, {'W', false, 1}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(file.lines[i].kind, expected[i].kind) << i;
    EXPECT_EQ(file.lines[i].duplicate, expected[i].duplicate) << i;
    // A duplicate stays in the list but starts out unmarked for writing, so keep is the opposite
    // of duplicate at this point.
    EXPECT_EQ(file.lines[i].keep, !expected[i].duplicate) << i;
    EXPECT_EQ(file.lines[i].group, expected[i].group) << i;
  }
}

// A category of the file names a group of the account in any letter case,
// a deposit group by its name without the ^; the preview shows the name as
// the lists do.
TEST_F(ImportPrepareTest, ACategoryNamesTheGroupOfThatName) {
  data_.groupNames = {"", "Food", "Rent", "^Salary"};
  ImportFile file = utilities::ReadQif(
      "!Type:Bank\nD3/1/24\nT900\nPACME\nLsalary\n^\nD3/2/24\nT-5\nPShop\nLFOOD\n^\n"
      "D3/3/24\nT-5\nPCafe\nLDining\n^\n");
  utilities::ImportMemory memory;
  memory.payeeGroups["CAFE"] = 2;
  utilities::PrepareLines(file, data_, 1, memory);
  ASSERT_EQ(file.lines.size(), 3u);
  EXPECT_EQ(file.lines[0].group, 3);
  EXPECT_EQ(file.lines[1].group, 1);
  EXPECT_EQ(file.lines[2].group, 2);  // no group "Dining": the payee's rule
  EXPECT_NE(utilities::PreviewText(file.lines[0], data_).find(" Salary "), std::string::npos);
  EXPECT_EQ(utilities::PreviewText(file.lines[0], data_).find('^'), std::string::npos);
}

TEST_F(ImportPrepareTest, MemoryOfMappingPayeesAndIdsReadsBack) {
  utilities::ImportMemory memory;
  std::string message;
  ASSERT_TRUE(utilities::ParseColumns("date,skip,payee,debit,credit", memory.mapping, message));
  memory.mapping.dateOrder = "dmy";
  memory.haveMapping = true;
  memory.payeeGroups["ACME, INC."] = 3;
  memory.bankIds.insert({"A2", "A1001"});
  memory.accountSubs["2"] = 1;
  ASSERT_TRUE(utilities::SaveImportMemory(1, memory));
  utilities::ImportMemory back = utilities::LoadImportMemory(1);
  EXPECT_TRUE(back.haveMapping);
  EXPECT_EQ(back.mapping.columns, memory.mapping.columns);
  EXPECT_EQ(back.mapping.dateOrder, "dmy");
  EXPECT_EQ(back.payeeGroups, memory.payeeGroups);
  EXPECT_EQ(back.bankIds, memory.bankIds);
  EXPECT_EQ(back.accountSubs, memory.accountSubs);
  EXPECT_FALSE(utilities::LoadImportMemory(2).haveMapping);  // per account
}

// An entry whose payee does not fit the remark gets it whole, with the
// bank's note, in two memo records after its main record, as the entry
// screen writes a memo; the balance takes the amounts and nothing of the
// memo records.
TEST_F(ImportPrepareTest, ALongPayeeAndTheBanksNoteGoToMemoRecords) {
  ImportFile file = utilities::ReadOfx(
      "<OFX><STMTTRN><DTPOSTED>20030301<TRNAMT>-61.20<FITID>E1<NAME>Northern Electricity Company "
      "Ltd"
      "<MEMO>Bill 2003-02</STMTTRN>"
      "<STMTTRN><DTPOSTED>20030302<TRNAMT>-4.50<FITID>E2<NAME>Kiosk</STMTTRN></OFX>");
  utilities::ImportMemory memory;
  utilities::PrepareLines(file, data_, 1, memory);
  ASSERT_EQ(utilities::WriteImport(file, 1, 1, memory), 2);

  std::vector<testdata::Rec> expected = testdata::SampleAccount();
  const testdata::Rec bill{'W', 3, 1, 3, 'N', 'N', 0, 0, 61.20, "Northern Electricity Comp",
                           'M', 1, ""};
  expected.push_back(bill);
  for (const testdata::Rec& m :
       testdata::MemoRecords(bill, "Northern Electricity Company Ltd; Bill 2003-02"))
    expected.push_back(m);
  expected.push_back({'W', 3, 2, 3, 'N', 'N', 0, 0, 4.50, "Kiosk", '*', 1, ""});
  EXPECT_TRUE(testdata::ReadFileBytes(Path("7CHECK1.DAT")) == testdata::CheckingFile(expected));
  EXPECT_NEAR(G.SubState.Balance, -65.70, 0.001);  // no state file before: from 0

  ASSERT_TRUE(utilities::OpenAccount(1, data_));
  std::vector<std::string> memos;
  utilities::ForEachEntry(data_, [&](const utilities::RegisterEntry& e) {
    if (e.main.Month == 3) memos.push_back(e.memo);
  });
  EXPECT_EQ(memos,
            (std::vector<std::string>{"Northern Electricity Company Ltd; Bill 2003-02", ""}));
}

// A sub-account state record: its mark, last check number and balance.
std::string StateRecord(double balance, float lastCheckNo) {
  // A record is 64 bytes: the mark at 0, a 4-byte float at 6, an 8-byte double at 11 and 25 blanks
  // from 19. The numbers sit at odd or unaligned offsets, so they are copied by bytes and not
  // through a cast pointer.
  std::string bytes(64, '\0');
  bytes[0] = 26;
  std::memcpy(&bytes[6], &lastCheckNo, 4);
  std::memcpy(&bytes[11], &balance, 8);
  bytes.replace(19, 25, std::string(25, ' '));
  return bytes;
}
// Takes one sub-account's 64-byte record, not the whole file; the offset has to match the one in
// StateRecord.
double BalanceIn(const std::string& state) {
  double balance = 0;
  std::memcpy(&balance, &state[11], 8);
  return balance;
}
float LastCheckIn(const std::string& state) {
  float check = 0;
  std::memcpy(&check, &state[6], 4);
  return check;
}

// Checks imported into sub-account 2 while sub-account 1 is on show: sub-
// account 2 keeps its own last check number or takes a higher imported
// one; sub-account 1's state stays as it was.
TEST_F(ImportPrepareTest, ASubAccountNotOnShowKeepsItsOwnLastCheckNumber) {
  testing_support::WriteFileBytes(Path("7INITC1.DAT"),
                                  StateRecord(500, 900) + StateRecord(80, 300));
  G.ActiveSubAccount = 1;
  ImportFile file =
      utilities::ReadQif("!Type:Bank\nD3/1/03\nT-5\nN250\nPA\n^\nD3/2/03\nT-6\nN310\nPB\n^\n");
  utilities::ImportMemory memory;
  ASSERT_TRUE(utilities::OpenAccount(1, data_));
  utilities::PrepareLines(file, data_, 2, memory);
  ASSERT_EQ(utilities::WriteImport(file, 1, 2, memory), 2);
  const std::string states = testing_support::ReadFileBytes(Path("7INITC1.DAT"));
  EXPECT_EQ(states.substr(0, 64), StateRecord(500, 900));
  EXPECT_EQ(BalanceIn(states.substr(64, 64)), 69);
  EXPECT_EQ(LastCheckIn(states.substr(64, 64)), 310);
  EXPECT_EQ(G.SubState.Balance, 500);  // sub-account 1 on show

  file = utilities::ReadQif("!Type:Bank\nD3/3/03\nT-1\nN120\nPC\n^\n");
  utilities::PrepareLines(file, data_, 2, memory);
  ASSERT_EQ(utilities::WriteImport(file, 1, 2, memory), 1);
  EXPECT_EQ(LastCheckIn(testing_support::ReadFileBytes(Path("7INITC1.DAT")).substr(64, 64)), 310);
}

TEST_F(ImportPrepareTest, AMemoryLongerThanASmallTextFileReadsBackWholeAndABadDateOrderIsNotTaken) {
  utilities::ImportMemory memory;
  for (int i = 0; i < 3000; ++i) memory.bankIds.insert({"S1", "FITID-" + std::to_string(i)});
  ASSERT_TRUE(utilities::SaveImportMemory(1, memory));
  ASSERT_GT(testing_support::ReadFileBytes(Path("IMPORT1.PW7")).size(), 50000u);
  EXPECT_EQ(utilities::LoadImportMemory(1).bankIds, memory.bankIds);

  testing_support::WriteFileBytes(Path("IMPORT2.PW7"),
                                  "\"COLUMNS\",\"date,payee,amount\",\"x\"\r\n");
  EXPECT_FALSE(utilities::LoadImportMemory(2).haveMapping);
}

// The remembered entries as IMPORTn.PW7 held them before, one an item,
// read back and written a line per sub-account and day; the entry of a
// damaged record (month 255) is kept as it is, a repeat is one.
TEST_F(ImportPrepareTest, RememberedEntriesOfTheOlderFormAreWrittenADayALine) {
  testing_support::WriteFileBytes(Path("IMPORT1.PW7"),
                                  "\"ID\",\"A1001\",\"S1\"\r\n"
                                  "\"ENTRY\",\"1/2024-03-05/-4512/0\",\"\"\r\n"
                                  "\"ENTRY\",\"2/2024-03-05/9900/0\",\"\"\r\n"
                                  "\"ENTRY\",\"1/2024-03-05/-1250/1043\",\"\"\r\n"
                                  "\"ENTRY\",\"1/1999-12-31/100/0\",\"\"\r\n"
                                  "\"ENTRY\",\"1/2024-03-05/-4512/0\",\"\"\r\n"
                                  "\"ENTRY\",\"1/2024-255-05/0/0\",\"\"\r\n");
  utilities::ImportMemory memory = utilities::LoadImportMemory(1);
  EXPECT_EQ(memory.problem, "");
  ASSERT_EQ(memory.importedEntries.size(), 5u);
  store::EntryRecord check;
  check.Kind = 'C';
  check.Month = 3;
  check.Day = 5;
  check.Year = 24;
  check.Amount = 12.50;
  check.CheckNo = 1043;
  check.SubAcct = 1;
  store::EntryRecord other = check;
  other.CheckNo = 1044;
  EXPECT_TRUE(utilities::WasImported(memory.importedEntries, utilities::EntryFingerprint(check)));
  EXPECT_FALSE(utilities::WasImported(memory.importedEntries, utilities::EntryFingerprint(other)));
  ASSERT_TRUE(utilities::SaveImportMemory(1, memory));
  const std::string written = testing_support::ReadFileBytes(Path("IMPORT1.PW7"));
  EXPECT_EQ(written,
            "\"ID\",\"A1001\",\"S1\"\r\n"
            "\"ENTRIES\",\"1/1999-12-31\",\"100\"\r\n"
            "\"ENTRIES\",\"1/2024-03-05\",\"-4512 -1250/1043\"\r\n"
            "\"ENTRIES\",\"1/2024-255-05\",\"0\"\r\n"
            "\"ENTRIES\",\"2/2024-03-05\",\"9900\"\r\n");
  const utilities::ImportMemory back = utilities::LoadImportMemory(1);
  EXPECT_EQ(back.importedEntries, memory.importedEntries);
  EXPECT_EQ(back.bankIds, memory.bankIds);
}

// An entry item that cannot be read makes the memory damaged, with the
// item named: an import is refused rather than the file saved without it.
TEST_F(ImportPrepareTest, ADamagedEntryItemIsNamed) {
  const char* const damaged[][2] = {
      {"ENTRY", "1/2024-03-05/-45x2/0"}, {"ENTRY", "1/2024-03-05"},
      {"ENTRY", "300/2024-03-05/1/0"},   {"ENTRY", "1/2024/03/05/1/0"},
      {"ENTRIES", "1/2024-03-05"},       {"ENTRIES", "x/2024-03-05"},
      {"ENTRY", "1/2024-03-05/-1/-5"},   {"ENTRY", "1/1850-03-05/-1/0"},
  };
  const char* const amounts[] = {"", "", "", "", "-4512  12", "5", "", ""};
  for (size_t i = 0; i < std::size(damaged); ++i) {
    testing_support::WriteFileBytes(Path("IMPORT1.PW7"),
                                    "\"PAYEE\",\"ACME\",\"2\"\r\n\"" + std::string(damaged[i][0]) +
                                        "\",\"" + damaged[i][1] + "\",\"" + amounts[i] + "\"\r\n");
    const utilities::ImportMemory memory = utilities::LoadImportMemory(1);
    EXPECT_EQ(memory.problem, "IMPORT1.PW7 is damaged: its " + std::string(damaged[i][0]) +
                                  " item \"" + damaged[i][1] + "\" cannot be read")
        << i;
    EXPECT_EQ(memory.payeeGroups.size(), 1u) << i;
  }
}

// Four downloads (an OFX 1.x file in Windows-1252 with CRLF ends, an OFX
// 2.x XML file, a QIF file with an investment section, a CSV file with
// debit and credit columns; tests/golden/import/bank*) imported one after
// the other into the sample account, the importer's memory seeded with two
// payee rules. The checking file, the state file, the memory and the
// preview lines must be exactly those of the golden files, which were
// written entry by entry (append, then post) before the write became one
// block, and written again when the QIF categories, the QIF entry ending
// with the file and the bank ids kept per bank account came: several
// hundred entries with bad lines, duplicates, entities, lower-case tags,
// checks and both years' forms.
TEST_F(ImportPrepareTest, DownloadsGiveTheBytesOfTheEntryByEntryWrite) {
  const std::string golden = std::string(PENNWISE_SOURCE_DIR) + "/tests/golden/import/";
  testing_support::WriteFileBytes(Path("IMPORT1.PW7"), "\"PAYEE\",\"PHARMACY\",\"1\"\r\n"
                                                       "\"PAYEE\",\"SALARY\",\"3\"\r\n");
  const struct {
    const char* file;
    utilities::ImportFormat format;
  } downloads[] = {{"bank1.ofx", utilities::ImportFormat::Ofx},
                   {"bank2.ofx", utilities::ImportFormat::Ofx},
                   {"bank.qif", utilities::ImportFormat::Qif},
                   {"bank.csv", utilities::ImportFormat::Csv}};
  // One text collects, for each download, its name, its problems, the preview lines and the number
  // written. It is compared in one piece at the end, so the order of these steps is part of the
  // expected result.
  std::string log;
  for (const auto& d : downloads) {
    const std::string text = testing_support::ReadFileBytes(golden + d.file);
    ASSERT_FALSE(text.empty()) << d.file;
    ImportFile file;
    if (d.format == utilities::ImportFormat::Ofx) {
      file = utilities::ReadOfx(text);
    } else if (d.format == utilities::ImportFormat::Qif) {
      file = utilities::ReadQif(text);
    } else {
      CsvMapping mapping;
      ASSERT_TRUE(utilities::MappingFromHeader(text.substr(0, text.find('\n')), mapping));
      file = utilities::ReadCsv(text, mapping);
    }
    log += std::string("== ") + d.file + "\n";
    for (const utilities::ImportProblem& p : file.problems)
      log += std::to_string(p.line) + ": " + p.message + "\n";
    // Memory and account are read from disk again for each download, so each one starts from the
    // files as the import before it left them.
    utilities::ImportMemory memory = utilities::LoadImportMemory(1);
    ASSERT_TRUE(utilities::OpenAccount(1, data_));
    utilities::PrepareLines(file, data_, 1, memory);
    // The preview is taken before the write, as it describes the entries while they are still to
    // be imported.
    for (const utilities::ImportLine& line : file.lines) log += utilities::PreviewText(line, data_) + "\n";
    log += "written " + std::to_string(utilities::WriteImport(file, 1, 1, memory)) + "\n";
  }
  // Asks for more than 400 records of 64 bytes, so that a short account is reported as such before
  // the byte comparisons.
  EXPECT_GT(testing_support::ReadFileBytes(Path("7CHECK1.DAT")).size(), 400u * 64);
  for (const char* name : {"7CHECK1.DAT", "7INITC1.DAT", "IMPORT1.PW7"})
    EXPECT_TRUE(testing_support::ReadFileBytes(Path(name)) == testing_support::ReadFileBytes(golden + name))
        << name << " differs from its golden file";
  EXPECT_EQ(log, testing_support::ReadFileBytes(golden + "preview.txt"));
}

}  // namespace

namespace {

// The golden downloads one after the other into the sample account (with
// its typed entries to match), each read, prepared, filed and matched, then
// written: as a whole (`part` 0), or a part of `part` lines at a time
// through ImportWriter. The files after each download.
std::vector<std::string> ImportedInParts(const std::string& dir, size_t part) {
  const std::string golden = std::string(PENNWISE_SOURCE_DIR) + "/tests/golden/import/";
  testdata::WriteSampleAccount(dir);
  std::remove((dir + "7INITC1.DAT").c_str());
  testing_support::WriteFileBytes(dir + "IMPORT1.PW7", "\"PAYEE\",\"PHARMACY\",\"1\"\r\n");
  std::vector<std::string> files;
  for (const char* name : {"bank1.ofx", "bank2.ofx", "bank.qif", "bank.csv", "bank1.ofx"}) {
    const std::string text = testing_support::ReadFileBytes(golden + name);
    const std::string ext = std::filesystem::path(name).extension();
    const utilities::ImportFormat format = ext == ".ofx"   ? utilities::ImportFormat::Ofx
                                           : ext == ".qif" ? utilities::ImportFormat::Qif
                                                           : utilities::ImportFormat::Csv;
    CsvMapping mapping;
    if (format == utilities::ImportFormat::Csv)
      utilities::MappingFromHeader(text.substr(0, text.find('\n')), mapping);
    ImportFile file = utilities::ReadImport(format, text, mapping, {});
    utilities::ImportMemory memory = utilities::LoadImportMemory(1);
    utilities::AccountData data;
    if (!utilities::OpenAccount(1, data)) return {};
    std::vector<utilities::ImportStatement> statements = utilities::StatementsOf(file);
    utilities::ChooseSubAccounts(statements, 1, true, {}, memory);
    const utilities::ImportRules rules;
    file.matching = true;
    if (part == 0) {
      utilities::AssignSubAccounts(file, statements);
      utilities::PrepareLines(file, data, 1, memory);
      utilities::ProposeGroups(file, data, rules);
      utilities::Matcher matcher = utilities::MatchCandidates(data, memory.importedEntries);
      utilities::MatchLines(file, matcher, 1);
      utilities::WriteImport(file, 1, 1, memory);
    } else {
      utilities::ImportWriter writer;
      if (!utilities::BeginImportWrite(writer, 1, 1, true, memory, 3 * 1000)) return {};
      utilities::LinePreparation preparation = utilities::PreparationFor(data);
      const utilities::GroupHistory history = utilities::GroupHistoryOf(data);
      utilities::Matcher matcher = utilities::MatchCandidates(data, memory.importedEntries);
      for (size_t first = 0; first < file.lines.size(); first += part) {
        ImportFile some;
        some.matching = true;
        some.lines.assign(file.lines.begin() + static_cast<std::ptrdiff_t>(first),
                          file.lines.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min(first + part, file.lines.size())));
        utilities::AssignSubAccounts(some, statements);
        utilities::PrepareLines(some, data, 1, memory, preparation);
        utilities::ProposeGroups(some, history, rules);
        utilities::MatchLines(some, matcher, 1);
        utilities::WriteImportPart(writer, some);
      }
      ImportFile standIns;
      standIns.balances = file.balances;
      for (const utilities::ImportStatement& s : statements) {
        utilities::ImportLine line;
        line.bankAccount = s.bankAccount;
        line.sub = s.sub;
        standIns.lines.push_back(line);
      }
      utilities::EndImportWrite(writer, standIns);
    }
    store::CloseAllFiles();
    for (const char* written : {"7CHECK1.DAT", "7INITC1.DAT", "IMPORT1.PW7"})
      files.push_back(std::string(name) + " " + written + " " +
                      testing_support::ReadFileBytes(dir + written));
  }
  return files;
}

// An import written a part at a time (the command line's, whose lines are
// never held all at once) writes what the write of the whole does: the
// same records (new ones, matched entries marked cleared), balances and
// memory, a download after another and one imported again.
TEST_F(ImportPrepareTest, AnImportWrittenInPartsWritesWhatTheWholeWrites) {
  const std::vector<std::string> whole = ImportedInParts(DataPath(), 0);
  ASSERT_EQ(whole.size(), 15u);
  EXPECT_NE(whole[0], whole[12]);  // the memory grew
  for (size_t part : {1, 3, 64}) {
    const std::vector<std::string> inParts = ImportedInParts(DataPath(), part);
    ASSERT_EQ(inParts.size(), whole.size()) << part;
    for (size_t i = 0; i < whole.size(); ++i)
      EXPECT_TRUE(inParts[i] == whole[i]) << "parts of " << part << ": " << whole[i].substr(0, 24);
  }
}

}  // namespace
