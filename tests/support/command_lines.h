#pragma once
// Command lines of UTILPW7.OVL for the tests of what it refuses.
#include <string>
#include <vector>

#include "tests/support/headless.h"

namespace testing_support {

// The command lines that read the data of account 1: an import of a CSV
// file of one entry (written into `dir` as bank.csv) and an export.
inline std::vector<std::vector<std::string>> CommandLinesReadingAccount1(const std::string& dir) {
  WriteFileBytes(dir + "bank.csv", "date,payee,amount\n01/05/2003,Shop,-5.00\n");
  return {
      {"import", "--format", "csv", "--account", "1", "bank.csv"},
      {"export", "--format", "csv", "--account", "1"},
  };
}

}  // namespace testing_support
