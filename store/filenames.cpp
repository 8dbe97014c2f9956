/*
 * Builds data-file names from a stem, an account number and an extension; the results carry no
 * folder, so callers put the data path in front.
 */
#include "store/filenames.h"

#include "store/records.h"

namespace store {
namespace {

std::string Numbered(const char* stem, int account) {
  return stem + std::to_string(account) + ".DAT";
}

}  // namespace

std::string CheckingFileName(int account) { return Numbered("7CHECK", account); }
std::string BillsFileName(int account) { return Numbered("7UNPDB", account); }
std::string StateFileName(int account) { return Numbered("7INITC", account); }
std::string GroupNamesFileName(int account) { return Numbered("7GROUP", account); }
std::string SubAccountNamesFileName(int account) { return Numbered("7SUBNM", account); }

std::string ImportMemoryFileName(int account) {
  return "IMPORT" + std::to_string(account) + ".PW7";
}

std::string ImportRulesFileName(int account) { return "RULES" + std::to_string(account) + ".PW7"; }

std::string EntryFileName(int code) {
  // Takes 16 off once only, so codes 17 to 32 fold onto accounts 1 to 16: 19 gives "7CHECK3.DAT"
  // and -19, negated first, "7UNPDB3.DAT".
  auto account = [](int n) { return n > kAccounts ? n - kAccounts : n; };
  if (code < 0) return BillsFileName(account(-code));
  if (code == 0) return kInvestFileName;
  return CheckingFileName(account(code));
}

}  // namespace store
