#pragma once
// Hand-made file contents for the end-to-end tests, built byte by byte
// without the code under test: blank-padded texts, name files and
// little-endian numbers.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

inline std::string Pad(const std::string& text, size_t width) {
  std::string padded = text.substr(0, width);
  padded.resize(width, ' ');
  return padded;
}

// A name file: record 1 the next free record as text, record 2 unused,
// then one 20-character name per record.
inline std::string NameFile(const std::vector<std::string>& names) {
  std::string bytes = Pad(" " + std::to_string(names.size() + 3), 20) + Pad("", 20);
  for (const auto& name : names) bytes += Pad(name, 20);
  return bytes;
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

}  // namespace testing_support
