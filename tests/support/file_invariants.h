#pragma once
// What must hold of a data directory whatever happened to the program that
// wrote it (random keys, failing writes, a kill): whole records, balances
// that are the sums of their records, a configuration that still parses.
// Decoded by hand from the bytes, independent of the program's own readers.
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/textitems.h"
#include "tests/support/data_dir.h"
#include "tests/support/record_files.h"

namespace testing_support {

inline bool NameIs(const std::string& name, const char* prefix, const char* suffix) {
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.rfind(prefix, 0) == 0 && upper.size() >= std::string(suffix).size() &&
         upper.compare(upper.size() - std::string(suffix).size(), std::string::npos, suffix) == 0;
}

// The sum of the counted records of each sub-account of a checking file:
// D, I and O add, C and W take off, any other kind is not counted.
inline std::map<int, double> BalancesOf(const std::string& checking) {
  std::map<int, double> sums;
  for (size_t at = 0; at + 64 <= checking.size(); at += 64) {
    char kind = checking[at];
    double amount = recordfiles::DoubleAt(checking, at + 11);
    int sub = static_cast<unsigned char>(checking[at + 62]);
    if (kind == 'D' || kind == 'I' || kind == 'O') {
      sums[sub] += amount;
    } else if (kind == 'C' || kind == 'W') {
      sums[sub] -= amount;
    }
  }
  return sums;
}

// Every broken invariant of the files under `dir`, one line each.
inline std::vector<std::string> BrokenInvariants(const std::string& dir) {
  std::vector<std::string> broken;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ignored)) {
    if (!entry.is_regular_file(ignored)) continue;
    const std::string name = entry.path().filename().string();
    const std::string path = entry.path().string();
    const auto size = entry.file_size(ignored);
    bool records = NameIs(name, "7CHECK", ".DAT") || NameIs(name, "7UNPDB", ".DAT") ||
                   NameIs(name, "7INVEST", ".DAT") || NameIs(name, "7INITC", ".DAT");
    bool names = NameIs(name, "7GROUP", ".DAT") || NameIs(name, "7SUBNM", ".DAT") ||
                 NameIs(name, "7INVCAT", ".DAT");
    if (records && size % 64 != 0)
      broken.push_back(path + ": " + std::to_string(size) + " bytes, not whole records");
    if (names && size % 20 != 0)
      broken.push_back(path + ": " + std::to_string(size) + " bytes, not whole names");
    if (NameIs(name, "7CHECK", ".DAT")) {
      std::string account = name.substr(6, name.size() - 10);
      const std::string statePath =
          entry.path().parent_path().string() + "/7INITC" + account + ".DAT";
      // (A state file that is no file holds no balances.)
      std::string state =
          std::filesystem::is_regular_file(statePath) ? ReadFileBytes(statePath) : "";
      for (const auto& [sub, sum] : BalancesOf(ReadFileBytes(path))) {
        size_t at = static_cast<size_t>(sub - 1) * 64;
        double stored =
            sub >= 1 && state.size() >= at + 64 ? recordfiles::DoubleAt(state, at + 11) : 0.0;
        if (!(std::fabs(stored - sum) < 0.005))
          broken.push_back(path + ": sub-account " + std::to_string(sub) + " holds " +
                           std::to_string(stored) + ", its records add up to " +
                           std::to_string(sum));
      }
    }
    if (name == "CONFIG.PW7") {
      std::string text = ReadFileBytes(path);
      size_t lines = 0;
      for (char c : text) lines += c == '\n';
      if (lines != 14 || store::ReadItems(text).size() != 30)
        broken.push_back(path + ": not 14 lines of settings:\n" + text);
    }
  }
  return broken;
}

}  // namespace testing_support
