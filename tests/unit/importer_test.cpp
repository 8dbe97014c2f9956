// The import readers over small hand-made downloads (OFX in both its SGML
// and XML forms, QIF, CSV), what the importer remembers, and the preview's
// kinds, groups and duplicates.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "tests/support/utilities_fixture.h"
#include "utilities/importer.h"

namespace {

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

TEST(ImportReadTest, OfxSgmlAndXmlGiveTheSameFields) {
  ImportFile sgml = utilities::ReadOfx(kOfxSgml);
  ASSERT_EQ(sgml.lines.size(), 2u);
  EXPECT_TRUE(sgml.problems.empty());
  EXPECT_EQ(sgml.lines[0].date, (Date{2003, 1, 5}));
  EXPECT_DOUBLE_EQ(sgml.lines[0].amount, -700.00);
  EXPECT_EQ(sgml.lines[0].checkNo, 101);
  EXPECT_EQ(sgml.lines[0].bankId, "A1001");
  EXPECT_EQ(sgml.lines[0].payee, "Landlord & Co");
  EXPECT_EQ(sgml.lines[0].line, 7);
  EXPECT_EQ(sgml.lines[1].payee, "Caf\xC3\xA9 Payroll");  // CHARSET:1252 read as such

  ImportFile xml = utilities::ReadOfx(kOfxXml);
  ASSERT_EQ(xml.lines.size(), 1u);
  EXPECT_EQ(xml.lines[0].date, (Date{2024, 2, 29}));
  EXPECT_DOUBLE_EQ(xml.lines[0].amount, -12.5);
  EXPECT_EQ(xml.lines[0].payee, "Caf\xC3\xA9");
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
  ASSERT_EQ(file.lines.size(), 2u);
  EXPECT_EQ(file.lines[0].date, (Date{2003, 1, 20}));
  EXPECT_EQ(file.lines[0].checkNo, 1234);
  EXPECT_DOUBLE_EQ(file.lines[1].amount, 1000.00);
  EXPECT_EQ(file.lines[1].line, 7);
  ASSERT_EQ(file.problems.size(), 3u);
  EXPECT_EQ(file.problems[0].line, 13);
  EXPECT_EQ(file.problems[1].line, 17);
  EXPECT_EQ(file.problems[2].line, 20);  // no closing ^

  ImportFile invest = utilities::ReadQif("!Type:Invst\nD1/1/03\nT5\n^\n");
  EXPECT_TRUE(invest.lines.empty());
  ASSERT_EQ(invest.problems.size(), 1u);
}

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
  ASSERT_TRUE(utilities::MappingFromHeader(text.substr(0, text.find('\n')), mapping));
  EXPECT_EQ(mapping.columns, (std::vector<std::string>{"date", "payee", "check", "debit", "credit"}));
  ImportFile file = utilities::ReadCsv(text, mapping);
  ASSERT_EQ(file.lines.size(), 3u);
  EXPECT_EQ(file.lines[0].payee, "Grocer, The");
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

TEST(ImportReadTest, CsvColumnsAndDateOrders) {
  CsvMapping mapping;
  std::string message;
  EXPECT_FALSE(utilities::ParseColumns("date,payee,colour", mapping, message));
  EXPECT_NE(message.find("colour"), std::string::npos);
  EXPECT_FALSE(utilities::ParseColumns("date,payee", mapping, message));
  ASSERT_TRUE(utilities::ParseColumns("date,amount,payee", mapping, message));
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
  EXPECT_EQ(utilities::ReadCsv("2/29/2001,1,x\n", mapping).problems.size(), 1u);
}

TEST(ImportReadTest, AmountsAsBanksWriteThem) {
  CsvMapping mapping;
  std::string message;
  ASSERT_TRUE(utilities::ParseColumns("date,payee,amount", mapping, message));
  const struct {
    const char* text;
    double amount;
  } good[] = {{"12.50", 12.5}, {"-12.50", -12.5}, {"(12.50)", -12.5}, {"$1,234.56", 1234.56},
              {"12,50", 12.5}, {"+7", 7}, {"  3 ", 3}};
  for (const auto& c : good) {
    ImportFile file = utilities::ReadCsv("1/1/03,x,\"" + std::string(c.text) + "\"\n", mapping);
    ASSERT_EQ(file.lines.size(), 1u) << c.text;
    EXPECT_DOUBLE_EQ(file.lines[0].amount, c.amount) << c.text;
  }
  for (const char* bad : {"abc", "", "1.2.3", "12.5x", "10000000.00"}) {
    ImportFile file = utilities::ReadCsv("1/1/03,x,\"" + std::string(bad) + "\"\n", mapping);
    EXPECT_TRUE(file.lines.empty()) << bad;
    EXPECT_EQ(file.problems.size(), 1u) << bad;
  }
}

TEST(ImportReadTest, TextInAnUnknownEncodingIsRefusedWhole) {
  CsvMapping mapping;
  std::string message;
  ASSERT_TRUE(utilities::ParseColumns("date,payee,amount", mapping, message));
  for (const std::string& text : {std::string("1/1/03,Caf\xE9,1\n"), std::string("\xFF\xFE" "1\0/\0", 6)}) {
    ImportFile file = utilities::ReadCsv(text, mapping);
    EXPECT_TRUE(file.lines.empty());
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_NE(file.problems[0].message.find("encoding"), std::string::npos);
  }
  // A byte-order mark is not part of the first field.
  ImportFile bom = utilities::ReadCsv("\xEF\xBB\xBF" "1/1/03,x,1\n", mapping);
  EXPECT_EQ(bom.lines.size(), 1u);
}

class ImportPrepareTest : public testdata::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    testdata::WriteSampleAccount(DataPath());
    ASSERT_TRUE(utilities::OpenAccount(1, data_));
  }
  utilities::AccountData data_;
};

TEST_F(ImportPrepareTest, KindsGroupsAndDuplicatesOfTheSubAccount) {
  ImportFile file = utilities::ReadQif(
      "!Type:Bank\n"
      "D1/5/03\nT-700.00\nN101\nPLandlord\n^\n"       // the check already there
      "D1/5/03\nT-700.00\nN102\nPLandlord\n^\n"       // another check number
      "D1/2/03\nT1500.00\nPAcme\n^\n"                 // the deposit already there
      "D2/28/03\nT1.17\nPInterest\n^\n"               // in sub-account 2, not 1
      "D3/1/03\nT-20\nPCorner shop\n^\n");
  utilities::ImportMemory memory;
  memory.payeeGroups["CORNER SHOP"] = 1;
  utilities::PrepareLines(file, data_, 1, memory);
  ASSERT_EQ(file.lines.size(), 5u);
  const struct {
    char kind;
    bool duplicate;
    int group;
  } expected[] = {{'C', true, 0}, {'C', false, 0}, {'D', true, 0}, {'D', false, 0}, {'W', false, 1}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(file.lines[i].kind, expected[i].kind) << i;
    EXPECT_EQ(file.lines[i].duplicate, expected[i].duplicate) << i;
    EXPECT_EQ(file.lines[i].keep, !expected[i].duplicate) << i;
    EXPECT_EQ(file.lines[i].group, expected[i].group) << i;
  }
}

TEST_F(ImportPrepareTest, MemoryOfMappingPayeesAndIdsReadsBack) {
  utilities::ImportMemory memory;
  std::string message;
  ASSERT_TRUE(utilities::ParseColumns("date,skip,payee,debit,credit", memory.mapping, message));
  memory.mapping.dateOrder = "dmy";
  memory.haveMapping = true;
  memory.payeeGroups["ACME, INC."] = 3;
  memory.bankIds["A1001"] = true;
  ASSERT_TRUE(utilities::SaveImportMemory(1, memory));
  utilities::ImportMemory back = utilities::LoadImportMemory(1);
  EXPECT_TRUE(back.haveMapping);
  EXPECT_EQ(back.mapping.columns, memory.mapping.columns);
  EXPECT_EQ(back.mapping.dateOrder, "dmy");
  EXPECT_EQ(back.payeeGroups, memory.payeeGroups);
  EXPECT_EQ(back.bankIds, memory.bankIds);
  EXPECT_FALSE(utilities::LoadImportMemory(2).haveMapping);  // per account
}

// Four downloads (an OFX 1.x file in Windows-1252 with CRLF ends, an OFX
// 2.x XML file, a QIF file with an investment section, a CSV file with
// debit and credit columns; tests/golden/import/bank*) imported one after
// the other into the sample account, the importer's memory seeded with two
// payee rules. The checking file, the state file, the memory and the
// preview lines must be exactly those of the golden files, which were
// written entry by entry (append, then post) before the write became one
// block: several hundred entries with bad lines, duplicates, entities,
// lower-case tags, checks and both years' forms.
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
    utilities::ImportMemory memory = utilities::LoadImportMemory(1);
    ASSERT_TRUE(utilities::OpenAccount(1, data_));
    utilities::PrepareLines(file, data_, 1, memory);
    for (const utilities::ImportLine& line : file.lines) log += utilities::PreviewText(line, data_) + "\n";
    log += "written " + std::to_string(utilities::WriteImport(file, 1, 1, memory)) + "\n";
  }
  EXPECT_GT(testing_support::ReadFileBytes(Path("7CHECK1.DAT")).size(), 400u * 64);
  for (const char* name : {"7CHECK1.DAT", "7INITC1.DAT", "IMPORT1.PW7"})
    EXPECT_TRUE(testing_support::ReadFileBytes(Path(name)) == testing_support::ReadFileBytes(golden + name))
        << name << " differs from its golden file";
  EXPECT_EQ(log, testing_support::ReadFileBytes(golden + "preview.txt"));
}

}  // namespace
