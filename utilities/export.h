#pragma once
// Export of a checking account's entries to the files other programs read:
// CSV (RFC 4180, UTF-8, a header line), QIF (bank type) and a plain-text
// journal that ledger and hledger read. The writers are pure: entries and
// names in, text out; the screen and the command line only choose.
#include <string>
#include <vector>

#include "utilities/exchange.h"

namespace utilities {

enum class ExportFormat { Csv, Qif, Ledger };

// The format named "csv", "qif" or "ledger" (any case); false for others.
bool ParseExportFormat(const std::string& name, ExportFormat& format);
// The usual file extension of a format (".csv", ".qif", ".journal").
std::string ExportExtension(ExportFormat format);

struct ExportChoice {
  int account = 1;
  std::string subAccounts = std::string(1, '\0');  // codes of the sub-accounts; "\0" = all
  Date from{1969, 1, 1};
  Date to{2068, 12, 31};
  ExportFormat format = ExportFormat::Csv;
};

struct ExportResult {
  std::string text;       // the whole export, UTF-8
  int entries = 0;        // entries written
  bool complete = true;   // false: a read of the checking file failed part way
  std::vector<int32_t> badDates;  // record numbers left out: no calendar date
};

// True when `entry` is one of the choice's (sub-account and date range).
bool Chosen(const ExportChoice& choice, const RegisterEntry& entry);

// Exports the open account's entries (OpenAccount first).
ExportResult ExportAccount(const ExportChoice& choice, const AccountData& data);

// The pieces, for tests: one entry in each format.
std::string CsvHeader();
std::string CsvLines(const RegisterEntry& entry, const AccountData& data);
std::string QifEntry(const RegisterEntry& entry, const AccountData& data);
std::string LedgerEntry(const RegisterEntry& entry, const AccountData& data);

// A field quoted as RFC 4180 asks when it holds a comma, a quote or a line
// break.
std::string CsvField(const std::string& text);
// The journal account of sub-account `sub`: "Assets:<account>:<sub-account>".
std::string AssetAccount(const AccountData& data, int sub);

}  // namespace utilities
