#pragma once
// Entry records of the register tests (laid out by EntryBytes,
// entry_layout.h), and the decoding of what the program wrote, by offset
// (not through the code under test). Name files and state records are in
// record_bytes.h.
#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/record_bytes.h"

namespace register_files {

using namespace testdata;

// What a 64-byte entry record holds, decoded by offset.
struct Seen {
  char kind = ' ';
  int month = 0, day = 0, year = 0;
  char tax = ' ', clear = ' ';
  float checkNo = 0;
  int group = 0;
  double amount = 0;
  std::string remark;
  char link = ' ';
  double seqNo = 0;
  char writeCheck = ' ';
  int sub = 0;
  bool operator==(const Seen&) const = default;
};

inline void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{" << s.kind << " " << s.month << "/" << s.day << "/" << s.year << " tax " << s.tax
      << " clear " << s.clear << " check " << s.checkNo << " group " << s.group << " amount "
      << s.amount << " '" << s.remark << "' link " << s.link << " seq " << s.seqNo << " write "
      << s.writeCheck << " sub " << s.sub << "}";
}

inline Seen Decode(const std::string& r) {
  Seen s;
  s.kind = r[0];
  s.month = static_cast<uint8_t>(r[1]);
  s.day = static_cast<uint8_t>(r[2]);
  s.year = static_cast<uint8_t>(r[3]);
  s.tax = r[4];
  s.clear = r[5];
  s.checkNo = SingleAt(r, 6);
  s.group = static_cast<uint8_t>(r[10]);
  s.amount = DoubleAt(r, 11);
  s.remark = r.substr(19, 25);
  s.link = r[44];
  s.seqNo = DoubleAt(r, 45);
  s.writeCheck = r[61];
  s.sub = static_cast<uint8_t>(r[62]);
  return s;
}

// A record as entered on 1/5/03 (today in these tests) unless changed.
inline Seen Entry(char kind, double amount, const std::string& remark, int group, int sub, double seqNo) {
  Seen s;
  s.kind = kind;
  s.month = 1;
  s.day = 5;
  s.year = 3;
  s.tax = 'N';
  s.clear = 'N';
  s.group = group;
  s.amount = amount;
  s.remark = Pad(remark, 25);
  s.link = '*';
  s.seqNo = seqNo;
  s.writeCheck = 'N';
  s.sub = sub;
  return s;
}

inline std::string RecordBytes(const Seen& s) {
  return EntryBytes({.kind = s.kind,
                     .month = s.month,
                     .day = s.day,
                     .year = s.year,
                     .tax = s.tax,
                     .clear = s.clear,
                     .checkNo = s.checkNo,
                     .group = s.group,
                     .amount = s.amount,
                     .remark = s.remark,
                     .link = s.link,
                     .seq = s.seqNo,
                     .sub = s.sub,
                     .writeCheck = s.writeCheck});
}

}  // namespace register_files
