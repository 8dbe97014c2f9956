#pragma once
// The bank's closing balance of a sub-account as the last import of its
// download stated it (OFX LEDGERBAL, a CSV balance column). The importer
// keeps it with what else it remembers of an account's imports
// (IMPORTn.PW7 in the data path, items "BALANCE", sub-account, "-1234.56
// YYYY-MM-DD"); Balance account proposes it as the statement balance.
#include <cstdint>
#include <string>

namespace store {

// DataPath + "IMPORT<n>.PW7", found in any letter case.
std::string ImportMemoryPath(int account);

// The item's value for a balance of `cents` on the date "YYYY-MM-DD".
std::string BankBalanceItem(int64_t cents, const std::string& isoDate);

// The closing balance the last import gave sub-account `sub` of `account`;
// false when none did (or what is kept cannot be read).
bool LastBankBalance(int account, int sub, int64_t& cents);

}  // namespace store
