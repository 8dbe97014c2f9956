#include "store/bankbalance.h"

#include <string>
#include <vector>

#include "platform/files.h"
#include "state/runstate.h"
#include "store/textitems.h"
#include "ui/basic.h"

namespace store {

namespace {

// What is remembered may be this long (the importer's own limit).
constexpr size_t kMemoryLimit = size_t{64} << 20;

}  // namespace

std::string ImportMemoryPath(int account) {
  return platform::ResolveCase(state::G.DataPath + "IMPORT" + std::to_string(account) + ".PW7");
}

std::string BankBalanceItem(int64_t cents, const std::string& isoDate) {
  const int64_t whole = cents < 0 ? -cents : cents;
  const std::string hundredths = std::to_string(whole % 100);
  return (cents < 0 ? "-" : "") + std::to_string(whole / 100) + "." +
         (hundredths.size() < 2 ? "0" : "") + hundredths + " " + isoDate;
}

bool LastBankBalance(int account, int sub, int64_t& cents) {
  std::string contents;
  if (platform::ReadTextFile(ImportMemoryPath(account), contents, kMemoryLimit) != 0) return false;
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

}  // namespace store
