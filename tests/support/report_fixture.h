#pragma once
// A small hand-made checking account for the report tests: records built
// byte by byte (not by the code under test), name files, and a way to run
// a report of it.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "reports/engine.h"
#include "reports/report.h"
#include "state/runstate.h"
#include "tests/support/data_dir.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"

namespace reportdata {

struct Rec {
  char kind = 'C';
  int month = 1, day = 1, year = 3;
  double amount = 0;
  std::string remark;
  int group = 0;
  float checkNo = 0;
  int sub = 1;
  char tax = 'N';
  char clear = 'N';
  char link = ' ';
  double seq = 0;
};

using testdata::NameFile;
using testdata::Pad;

// Laid out by EntryBytes (entry_layout.h); write-check "N".
inline std::string RecordBytes(const Rec& r) {
  return testdata::EntryBytes({.kind = r.kind,
                               .month = r.month,
                               .day = r.day,
                               .year = r.year,
                               .tax = r.tax,
                               .clear = r.clear,
                               .checkNo = r.checkNo,
                               .group = r.group,
                               .amount = r.amount,
                               .remark = r.remark,
                               .link = r.link,
                               .seq = r.seq,
                               .sub = r.sub});
}

// The two M records of a memo after `main`: the text runs through the
// remark and the amount bytes of both (25 + 8 + 25 + 7 characters).
inline std::string MemoBytes(const Rec& main, const std::string& text) {
  std::string memo = Pad(text, 65);
  Rec m = main;
  m.kind = 'M';
  m.link = main.kind;
  std::string first = RecordBytes(m);
  first.replace(19, 25, memo.substr(0, 25));
  first.replace(11, 8, memo.substr(25, 8));
  std::string second = RecordBytes(m);
  second.replace(19, 25, memo.substr(33, 25));
  second.replace(11, 8, memo.substr(58, 7) + " ");
  return first + second;
}

// A transaction file: two reserved records, then the data.
inline std::string TransactionFile(const std::string& data) { return std::string(128, '\0') + data; }

// Account 1: groups Groceries, ^Salary, Utilities; sub-accounts Household
// and Savings; about thirty checking records of every kind, with splits,
// memos (one hidden with "@"), a deleted record, a repeated check number
// and one record out of date order; five unpaid bills.
inline std::string FixtureChecking() {
  std::string d;
  auto add = [&](const Rec& r) { d += RecordBytes(r); };
  add({'O', 1, 1, 3, 1000.00, "Opening balance", 0, 0, 1, 'N', 'Y'});
  add({'O', 1, 1, 3, 500.00, "Savings start", 0, 0, 2, 'N', 'Y'});
  add({'B', 1, 1, 3, 300.00, "Grocery budget", 1, 0, 1, 'M', 'Y'});
  add({'D', 1, 3, 3, 1200.00, "Paycheck", 2, 0, 1, 'N', 'Y'});
  add({'C', 1, 5, 3, 45.50, "Corner grocer", 1, 101, 1, 'N', 'Y'});
  add({'C', 1, 8, 3, 100.00, "Hardware store", 0, 102, 1, 'N', 'N', 'S'});
  add({'S', 1, 8, 3, 60.00, "Paint", 1, 102, 1, 'N', 'N', 'C'});
  add({'S', 1, 8, 3, 40.00, "Light bulbs", 3, 102, 1, 'Y', 'N', 'C'});
  Rec atm{'W', 1, 10, 3, 200.00, "ATM", 3, 0, 1, 'N', 'N', 'M'};
  add(atm);
  d += MemoBytes(atm, "Cash for the weekend trip to the lake with the whole family");
  add({'Z', 1, 12, 3, 999.00, "Deleted check", 1, 999, 1});
  add({'I', 1, 31, 3, 3.25, "Interest", 0, 0, 2, 'N', 'Y'});
  add({'P', 2, 1, 3, 12.00, "Cash lunch", 1, 0, 1, 'N', 'Y'});
  add({'R', 2, 2, 3, 5.00, "Refund", 1, 0, 1, 'N', 'Y'});
  add({'C', 2, 3, 3, 80.00, "Electric bill", 3, 104, 1, 'Y'});
  add({'C', 2, 4, 3, 25.00, "Bakery", 1, 103, 1});
  add({'D', 2, 5, 3, 300.00, "Transfer in", 2, 0, 2});
  add({'C', 1, 20, 3, 15.00, "Milk", 1, 105, 1});  // entered late: out of date order
  add({'C', 2, 10, 3, 30.00, "Butcher", 1, 103, 1});  // the same check number again
  add({'W', 2, 15, 3, 50.00, "Savings withdrawal", 3, 0, 2});
  Rec paper{'C', 2, 20, 3, 12.34, "Newspaper", 1, 106, 1, 'N', 'N', 'M'};
  add(paper);
  d += MemoBytes(paper, "@private note");
  add({'D', 3, 1, 3, 1200.00, "Paycheck", 2, 0, 1, 'N', 'Y'});
  add({'C', 3, 2, 3, 60.00, "Grocer", 1, 107, 1});
  add({'D', 3, 5, 3, 250.00, "Mixed deposit", 0, 0, 1, 'N', 'N', 'S'});
  add({'S', 3, 5, 3, 200.00, "Bonus", 2, 0, 1, 'N', 'N', 'D'});
  add({'S', 3, 5, 3, 50.00, "Returned groceries", 1, 0, 1, 'N', 'N', 'D'});
  add({'C', 3, 15, 3, 1500.00, "Rent", 3, 108, 1});
  add({'D', 4, 2, 3, 1200.00, "Paycheck", 2, 0, 1});
  return TransactionFile(d);
}

inline std::string FixtureBills() {
  std::string d;
  auto add = [&](const Rec& r) { d += RecordBytes(r); };
  add({'U', 2, 1, 3, 120.00, "Phone company", 3, 0, 1, 'N', 'M'});
  Rec magazine{'U', 2, 15, 3, 75.00, "Magazine", 1, 0, 1, 'N', '3', 'M'};
  add(magazine);
  d += MemoBytes(magazine, "@Renew online before the price goes up");
  add({'U', 3, 1, 3, 900.00, "Insurance", 3, 0, 2, 'N', 'Q'});
  add({'U', 3, 20, 3, 10.00, "Club dues", 1, 0, 1, 'N', 'X'});
  add({'Z', 3, 25, 3, 55.00, "Cancelled", 1, 0, 1, 'N', 'M'});
  add({'U', 5, 1, 3, 42.00, "After the period", 1, 0, 1, 'N', 'M'});
  return TransactionFile(d);
}

// Writes the fixture's files into the data directory and names account 1.
inline void WriteFixture(const testdata::DataDir& dir) {
  testdata::WriteFileText(dir / "7CHECK1.DAT", FixtureChecking());
  testdata::WriteFileText(dir / "7UNPDB1.DAT", FixtureBills());
  testdata::WriteFileText(dir / "7GROUP1.DAT", NameFile({"Groceries", "^Salary", "Utilities"}));
  testdata::WriteFileText(dir / "7SUBNM1.DAT", NameFile({"Household", "Savings"}));
  state::G.AccountNames[1] = "Family checking";
}

// The choices of a report of the first quarter of 2003, all sub-accounts,
// the default kinds, to the disk file `name`.PWP of the data directory.
inline reports::ReportParams QuarterReport(const std::string& kind, const std::string& name) {
  reports::ReportParams p;
  p.kind = kind;
  p.device = state::G.DataPath + name + ".PWP";
  p.startMonth = 1, p.startDay = 1, p.startYear = 3;
  p.endMonth = 3, p.endDay = 31, p.endYear = 3;
  p.typeLetters = "BCRDIWPOSM";
  p.subAccounts = std::string(1, '\0');
  return p;
}

}  // namespace reportdata
