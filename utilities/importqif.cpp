// The QIF reader: the bank, cash and card sections of a QIF file, each
// account's entries with the account's name (several accounts in one file
// are told apart by it).
#include <string_view>
#include <utility>

#include "utilities/importer.h"
#include "utilities/importread.h"

namespace utilities {

using namespace importread;

namespace {

using std::string_view;

bool IsMoneySection(const std::string& type) {
  return type.starts_with("type:bank") || type.starts_with("type:cash") ||
         type.starts_with("type:ccard");
}

// C*, CX, CR (and a bare C with anything) mark an entry the bank cleared.
bool ClearedMark(string_view value) {
  return value == "*" || value == "X" || value == "x" || value == "R" || value == "r";
}

}  // namespace

ImportFile ReadQif(const std::string& input, const std::string& dateOrder,
                   const ReadSettings& settings) {
  ImportFile file;
  std::string converted;
  string_view text;
  if (!DecodeText(input, settings.encoding, converted, text, file)) return file;
  FoundLines found;
  found.stream = settings.stream;
  FoundLine entry;
  bool any = false, bank = true, accountHeader = false, inSplit = false;
  std::string account, accountName;
  int number = 0;
  size_t start = 0;
  auto finish = [&] {
    entry.line.bankAccount = account;
    found.Add(std::move(entry));
    any = false;
  };
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    string_view row =
        text.substr(start, end == string_view::npos ? string_view::npos : end - start);
    start = end == string_view::npos ? text.size() + 1 : end + 1;
    ++number;
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    if (row.empty()) continue;
    const char code = row[0];
    const string_view value = TrimView(row.substr(1));
    if (code == '!') {
      if (any) finish();  // an entry without its ^, ended by the next section
      const std::string type = Lower(value);
      if (type.starts_with("option:") || type.starts_with("clear:")) continue;
      accountHeader = type == "account";
      if (accountHeader) {
        accountName.clear();
        continue;
      }
      bank = IsMoneySection(type);
      if (!bank && type.starts_with("type:"))
        file.problems.push_back({number, "not a bank account's QIF (" + std::string(value) +
                                             "); its entries were not read"});
      continue;
    }
    if (accountHeader) {
      // The account's own fields (a list of accounts, between the options of
      // AutoSwitch, holds several): the last name names the entries that
      // follow the next section line.
      if (code == 'N') accountName = value;
      if (code == '^') account = accountName;
      continue;
    }
    if (!bank) continue;
    if (!any) {
      entry = FoundLine{};
      entry.line.line = number;
      any = true;
      inSplit = false;
    }
    ImportLine& line = entry.line;
    switch (code) {
      case 'D':
        if (!inSplit) entry.date = value;  // a split line's date is not the entry's
        break;
      case 'T':
      case 'U':
        entry.amounts = {{std::string(value), 0}};
        break;
      case 'N':
        line.checkNo = CheckNumberOf(value);
        break;
      case 'P':
        line.payee = value;
        break;
      case 'C':
        line.cleared = ClearedMark(value);
        break;
      case 'L':
        if (!inSplit) line.category = value;
        break;
      case 'S':
        inSplit = true;
        break;
      case 'M':
        if (inSplit) break;
        if (line.memo.empty()) line.memo = value;
        if (line.payee.empty()) line.payee = value;  // until a P names the payee
        break;
      case '^':
        finish();
        break;
      default:
        break;  // split amounts, addresses: not taken over
    }
  }
  // The last entry may end with the file instead of a ^.
  if (any && (!entry.date.empty() || !entry.amounts.empty()))
    finish();
  else if (any)
    file.problems.push_back(
        {entry.line.line, "an entry without a date or an amount at the end; not read"});
  FinishLines(file, found, dateOrder, settings, AmountStyle::Banks);
  return file;
}

}  // namespace utilities
