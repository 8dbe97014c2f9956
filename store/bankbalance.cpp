#include "store/bankbalance.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "state/runstate.h"
#include "store/filenames.h"
#include "store/textitems.h"
#include "ui/basic.h"

namespace store {

std::string ImportMemoryPath(int account) {
  return platform::ResolveCase(state::G.DataPath + ImportMemoryFileName(account));
}

std::string BankBalanceItem(int64_t cents, const std::string& isoDate) {
  const int64_t whole = cents < 0 ? -cents : cents;
  const std::string hundredths = std::to_string(whole % 100);
  return (cents < 0 ? "-" : "") + std::to_string(whole / 100) + "." +
         (hundredths.size() < 2 ? "0" : "") + hundredths + " " + isoDate;
}

bool LastBankBalance(int account, int sub, int64_t& cents) {
  std::string contents;
  if (platform::ReadTextFile(ImportMemoryPath(account), contents, kImportMemoryLimit) != 0)
    return false;
  const std::vector<std::string> items = ReadItems(contents);
  for (size_t i = 0; i + 2 < items.size(); i += 3) {
    if (items[i] != "BALANCE" || items[i + 1] != std::to_string(sub)) continue;
    const std::string& value = items[i + 2];
    const ui::AmountReading reading = ui::ReadAmount(value.substr(0, value.find(' ')), '.', "");
    if (!reading.ok || reading.blank) return false;
    cents = reading.cents;
    return true;
  }
  return false;
}

namespace {

// A number written in decimal digits only; -1 for anything else.
int NumberIn(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stoi(text);
}

// `text` with the number before its first '/' (all of it without one)
// moved; false when the item goes. Text that holds no number stays.
bool MoveLeadingNumber(std::string& text, const std::function<int(int)>& after) {
  const size_t slash = std::min(text.find('/'), text.size());
  const int number = NumberIn(text.substr(0, slash));
  if (number < 0) return true;
  const int moved = after(number);
  if (moved == 0) return false;
  text = std::to_string(moved) + text.substr(slash);
  return true;
}

// The bank accounts whose sub-account goes: the ids imported from them go
// with its entries.
std::set<std::string> BankAccountsGone(const std::vector<std::string>& items,
                                       const ImportMemoryNumbers& numbers) {
  std::set<std::string> gone;
  for (size_t i = 0; i + 2 < items.size(); i += 3) {
    std::string sub = items[i + 2];
    if (items[i] == "ACCOUNT" && !MoveLeadingNumber(sub, numbers.sub)) gone.insert(items[i + 1]);
  }
  return gone;
}

// One item of three (what, key, value) moved; false when it goes. An id's
// value is where it was imported: "S" + a sub-account, "A" + a bank account.
bool MoveItem(std::string& key, std::string& value, const std::string& what,
              const ImportMemoryNumbers& numbers, const std::set<std::string>& banksGone) {
  if (what == "ENTRIES" || what == "ENTRY") return MoveLeadingNumber(key, numbers.sub);
  if (what == "BALANCE") return MoveLeadingNumber(key, numbers.balance);
  if (what == "ACCOUNT") return MoveLeadingNumber(value, numbers.sub);
  if (what == "PAYEE") return MoveLeadingNumber(value, numbers.group);
  if (what != "ID" || value.empty()) return true;
  if (value[0] == 'A') return banksGone.count(value.substr(1)) == 0;
  if (value[0] != 'S') return true;
  std::string sub = value.substr(1);
  if (!MoveLeadingNumber(sub, numbers.sub)) return false;
  value = "S" + sub;
  return true;
}

}  // namespace

std::string RenumberedImportMemory(const std::string& text, const ImportMemoryNumbers& numbers) {
  const std::vector<std::string> items = ReadItems(text);
  const std::set<std::string> banksGone = BankAccountsGone(items, numbers);
  std::string moved;
  size_t i = 0;
  for (; i + 2 < items.size(); i += 3) {
    std::string key = items[i + 1], value = items[i + 2];
    if (!MoveItem(key, value, items[i], numbers, banksGone)) continue;
    AppendLine(moved, QuotedItem(items[i]) + "," + QuotedItem(key) + "," + QuotedItem(value));
  }
  for (; i < items.size(); ++i) AppendLine(moved, QuotedItem(items[i]));
  return moved;
}

}  // namespace store
