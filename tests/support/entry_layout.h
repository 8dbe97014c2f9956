#pragma once
// The bytes of a 64-byte entry record laid out by hand, by offset, without
// going through store/records, so that a fault there cannot hide itself.
// EntryBytes is the one builder of an entry record in the tests: the sort
// and bill fixtures (entry_bytes.h), the register tests (register_files.h),
// the report fixture (report_fixture.h), record_bytes.h and the utilities
// fixture (utilities_fixture.h) all build theirs through it.
#include <bit>
#include <cstdint>
#include <string>

namespace testdata {

// `text` cut or blank-padded to `width`.
inline std::string Pad(const std::string& text, size_t width) {
  std::string padded = text.substr(0, width);
  padded.resize(width, ' ');
  return padded;
}

inline void PutLittleEndian(std::string& bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

inline uint64_t GetLittleEndian(const std::string& bytes, size_t at, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]))
             << (8 * i);
  return value;
}

inline double DoubleAt(const std::string& bytes, size_t at) {
  return std::bit_cast<double>(GetLittleEndian(bytes, at, 8));
}
inline float SingleAt(const std::string& bytes, size_t at) {
  return std::bit_cast<float>(static_cast<uint32_t>(GetLittleEndian(bytes, at, 4)));
}

// The fields a test sets; the rest of the 64 bytes are zero.
struct EntryDraft {
  char kind = 'C';
  int month = 1, day = 5, year = 3;
  char tax = 'N', clear = 'N';
  float checkNo = 0;
  int group = 1;
  double amount = 10;
  std::string remark{};
  char link = '*';
  double seq = 0;
  int sub = 1;
  char writeCheck = 'N';
  std::string rawAmount{};  // memo records: 8 bytes of text instead of the amount
};

// 0 kind, 1..3 date, 4 tax, 5 clear, 6 check number (single), 10 group,
// 11 amount (double), 19 remark (25), 44 link, 45 SeqNo (double),
// 61 write-check, 62 sub-account.
inline std::string EntryBytes(const EntryDraft& s) {
  std::string r(64, '\0');
  r[0] = s.kind;
  r[1] = static_cast<char>(s.month);
  r[2] = static_cast<char>(s.day);
  r[3] = static_cast<char>(s.year);
  r[4] = s.tax;
  r[5] = s.clear;
  PutLittleEndian(r, 6, std::bit_cast<uint32_t>(s.checkNo), 4);
  r[10] = static_cast<char>(s.group);
  if (s.rawAmount.empty())
    PutLittleEndian(r, 11, std::bit_cast<uint64_t>(s.amount), 8);
  else
    r.replace(11, 8, Pad(s.rawAmount, 8));
  r.replace(19, 25, Pad(s.remark, 25));
  r[44] = s.link;
  PutLittleEndian(r, 45, std::bit_cast<uint64_t>(s.seq), 8);
  r[61] = s.writeCheck;
  r[62] = static_cast<char>(s.sub);
  return r;
}

}  // namespace testdata
