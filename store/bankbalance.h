#pragma once
// The bank's closing balance of a sub-account as the last import of its
// download stated it (OFX LEDGERBAL, a CSV balance column). The importer
// keeps it with what else it remembers of an account's imports
// (IMPORTn.PW7 in the data path, items "BALANCE", sub-account, "-1234.56
// YYYY-MM-DD"); Balance account proposes it as the statement balance.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace store {

// DataPath + "IMPORT<n>.PW7", found in any letter case.
std::string ImportMemoryPath(int account);

// The item's value for a balance of `cents` on the date "YYYY-MM-DD".
std::string BankBalanceItem(int64_t cents, const std::string& isoDate);

// The closing balance the last import gave sub-account `sub` of `account`;
// false when none did (or what is kept cannot be read).
bool LastBankBalance(int account, int sub, int64_t& cents);

// How the numbers IMPORTn.PW7 holds move when the account's sub-accounts
// or groups are deleted, inserted or renumbered: each gives a number's new
// number, 0 when what it numbered is gone. `sub` moves what belongs to a
// sub-account's entries (their fingerprints, the bank ids imported into
// it, the bank account that goes to it), `balance` the bank's closing
// balance of it, `group` the group last given to a payee.
struct ImportMemoryNumbers {
  std::function<int(int)> sub;
  std::function<int(int)> balance;
  std::function<int(int)> group;
};

// The text of IMPORTn.PW7 with its numbers moved; items of a number that
// is gone are left out (and the ids imported from a bank account whose
// sub-account is gone), every other item is kept as it was.
std::string RenumberedImportMemory(const std::string& text, const ImportMemoryNumbers& numbers);

// What RenumberedImportMemory reads at most (the importer's own limit).
constexpr size_t kImportMemoryLimit = size_t{64} << 20;

}  // namespace store
