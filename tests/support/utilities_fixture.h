#pragma once
// A small checking account built byte by byte for the utilities tests:
// entry records, the group and sub-account name files, and the data
// directory they live in.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/entry_layout.h"
#include "tests/support/headless.h"
#include "tests/support/store_fixture.h"
#include "utilities/companion.h"

namespace testdata {

// One 64-byte entry record, laid out by EntryBytes (entry_layout.h).
struct Rec {
  char kind = 'D';
  uint8_t month = 1, day = 5, year = 3;
  char tax = 'N', cleared = 'N';
  float checkNo = 0;
  uint8_t group = 0;
  double amount = 0;
  std::string remark;
  char link = '*';
  uint8_t sub = 1;
  std::string rawAmount;  // memo records: 8 bytes of text instead of the amount
  char writeCheck = 'N';  // "Write Check?"
};

inline Bytes RecordBytes(const Rec& r, double seqNo) {
  return AsBytes(EntryBytes({.kind = r.kind,
                             .month = r.month,
                             .day = r.day,
                             .year = r.year,
                             .tax = r.tax,
                             .clear = r.cleared,
                             .checkNo = r.checkNo,
                             .group = r.group,
                             .amount = r.amount,
                             .remark = r.remark,
                             .link = r.link,
                             .seq = seqNo,
                             .sub = r.sub,
                             .writeCheck = r.writeCheck,
                             .rawAmount = r.rawAmount}));
}

// The checking file of records 3.. from `records` (records 1 and 2 zero).
inline Bytes CheckingFile(const std::vector<Rec>& records) {
  Bytes file(128, 0);
  double seq = 3;
  for (const Rec& r : records) {
    Bytes b = RecordBytes(r, seq);
    file.insert(file.end(), b.begin(), b.end());
    ++seq;
  }
  return file;
}

// A name file: record 1 the next free record as text, record 2 blank, then
// the names, 20 bytes each.
inline Bytes NameFile(const std::vector<std::string>& names) {
  auto padded = [](const std::string& text) {
    std::string t = (text + std::string(20, ' ')).substr(0, 20);
    return Bytes(t.begin(), t.end());
  };
  Bytes file = padded(" " + std::to_string(names.size() + 3));
  Bytes blank = padded("");
  file.insert(file.end(), blank.begin(), blank.end());
  for (const std::string& name : names) {
    Bytes n = padded(name);
    file.insert(file.end(), n.begin(), n.end());
  }
  return file;
}

// CONFIG.PW7 of the utilities' screen tests (dates as MM/DD/YY) with Import
// data ("Ui") pending, as Pennwise leaves it when it hands the command
// over: utilities::RunPendingCommand then runs the import.
inline constexpr const char* kImportPendingConfig =
    "\"\",\"\",\"1:\",1,1\r\n15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
    "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n\"\",\"\",1,36,66,55,\"Ui\"\r\n";

// The same CONFIG.PW7 with `menuCode` pending and the date style and
// order given.
inline std::string PendingConfig(const std::string& menuCode, const std::string& dateStyle,
                                 int dateOrder) {
  return "\"\",\"\",\"1:\",1,1\r\n15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n\"F\","
         "\"" +
         dateStyle + "\"," + std::to_string(dateOrder) +
         ",\"$\",\"Y\",\"N\",1\r\n\"\",\"\",1,36,66,55,\"" + menuCode + "\"\r\n";
}

// Import data on the screen over the data directory `dir` (which holds
// kImportPendingConfig) with `keys`; false when the keys ran out first.
inline bool ImportOnScreen(const std::string& dir, const std::string& keys) {
  testing_support::WriteFileBytes(dir + "CONFIG.PW7", kImportPendingConfig);
  testing_support::StartWithKeys(keys);
  return testing_support::RunUntilKeysEnd([] { utilities::RunPendingCommand(); });
}

// A two-line memo as the two M records after a main record of `kind`.
inline std::vector<Rec> MemoRecords(const Rec& main, const std::string& memo) {
  std::string m = (memo + std::string(66, ' ')).substr(0, 66);
  Rec first = main, second = main;
  first.kind = second.kind = 'M';
  first.link = second.link = main.kind;
  first.remark = m.substr(0, 25);
  first.rawAmount = m.substr(25, 8);
  second.remark = m.substr(33, 25);
  second.rawAmount = m.substr(58, 8);
  return {first, second};
}

// Account 1 of the utilities tests: groups Food, Rent, Salary; sub-accounts
// Joint and Savings; a deposit, a check with a memo, a split withdrawal,
// a credit (no balance effect), a deleted record, an opening balance and
// interest in sub-account 2.
inline std::vector<Rec> SampleAccount() {
  std::vector<Rec> r;
  r.push_back({'O', 12, 31, 2, 'N', 'Y', 0, 0, 1000.00, "Opening", '*', 1, ""});
  r.push_back({'D', 1, 2, 3, 'N', 'Y', 0, 3, 1500.00, "Acme, Inc. \"payroll\"", '*', 1, ""});
  Rec check{'C', 1, 5, 3, 'Y', 'N', 101, 2, 700.00, "Landlord", 'M', 1, ""};
  r.push_back(check);
  for (const Rec& m : MemoRecords(check, "January rent, paid late")) r.push_back(m);
  r.push_back({'S', 1, 9, 3, 'N', 'N', 0, 1, 40.25, "Bread and milk", 'W', 1, ""});
  r.push_back({'S', 1, 9, 3, 'N', 'N', 0, 2, 9.75, "Key deposit", 'W', 1, ""});
  r.push_back({'W', 1, 9, 3, 'N', 'N', 0, 0, 50.00, "Cash machine", 'S', 1, ""});
  r.push_back({'R', 1, 10, 3, 'N', 'Y', 0, 1, 33.00, "Card purchase", '*', 1, ""});
  r.push_back({'Z', 1, 11, 3, 'N', 'N', 0, 1, 999.00, "Gone", '*', 1, ""});
  r.push_back({'O', 1, 1, 3, 'N', 'Y', 0, 0, 250.00, "Opening savings", '*', 2, ""});
  r.push_back({'I', 2, 28, 3, 'N', 'N', 0, 0, 1.17, "Interest", '*', 2, ""});
  return r;
}

// Writes the sample account 1 into the data directory `dir`.
inline void WriteSampleAccount(const std::string& dir) {
  WriteFileBytes(dir + "7CHECK1.DAT", CheckingFile(SampleAccount()));
  WriteFileBytes(dir + "7GROUP1.DAT", NameFile({"Food", "Rent", "Salary"}));
  WriteFileBytes(dir + "7SUBNM1.DAT", NameFile({"Joint", "Savings"}));
}

}  // namespace testdata
