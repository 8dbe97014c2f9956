/*
 * Turns the entries of an open checking account into CSV, QIF or journal text held in memory.
 * ExportAccount writes the opening of the format, then has ForEachEntry hand it the entries:
 * Chosen tests sub-account and dates, entries without a real date go to badDates, and the rest go
 * to the writer of the format. CSV takes entries whether or not they change the balance, while QIF
 * and the journal leave out those that do not. The names and the open file come from OpenAccount,
 * so that has to run first.
 */
#include "utilities/export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "store/entryfiles.h"
#include "store/kinds.h"
#include "ui/basic.h"

namespace utilities {

namespace {

// Kinds that move money in or out of the bank account; cash purchases,
// credits and budgets leave the balance alone and have no place in a bank
// statement or a journal of the account's money.
bool MovesMoney(char kind) { return store::Posts(kind); }

// The amount as the balance sees it: money out negative. Kinds that do not
// touch the balance keep the amount as entered.
double SignedAmount(char kind, double amount) {
  return MovesMoney(kind) ? store::BalanceChange(kind, amount) : amount;
}

std::string Money(double amount) {
  // NaN and infinity are written as 0.00. A small negative such as -0.004 rounds to -0.00 and
  // loses its sign below.
  if (!std::isfinite(amount)) return "0.00";
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", amount);
  std::string shown = text;
  return shown == "-0.00" ? "0.00" : shown;
}

std::string CheckNumber(const store::EntryRecord& r) {
  // Only checks carry a number, and only from 1 to 999999; anything else gives an empty text,
  // which QifEntry and JournalHead take as no number.
  if (r.Kind != store::kCheck || !(r.CheckNo >= 1 && r.CheckNo <= 999999)) return "";
  return std::to_string(static_cast<long>(r.CheckNo));
}

std::string KindLetter(char kind) { return std::string(1, kind); }

// A name as one level of a journal account: no colon (it separates levels),
// no runs of blanks (two blanks end an account name), never empty.
std::string AccountLevel(const std::string& name, const std::string& fallback) {
  std::string level;
  for (char ch : name) {
    // Semicolons and tabs go the way of colons. "Food:  Home" becomes "Food- Home": the colon
    // turns into a dash, the first blank stays and the second is dropped.
    if (ch == ':' || ch == ';' || ch == '\t') ch = '-';
    if (ch == ' ' && (level.empty() || level.back() == ' ')) continue;
    level += ch;
  }
  while (!level.empty() && level.back() == ' ') level.pop_back();
  return level.empty() ? fallback : level;
}

std::string GroupAccount(const AccountData& data, char kind, int group) {
  if (kind == store::kOpeningBalance) return "Equity:Opening Balances";
  // The callers pass the main record's kind for split lines too, as a split line's own kind does
  // not tell income from expense. A numbered group without a name shows as, say, "Group 12".
  const std::string top =
      kind == store::kDeposit || kind == store::kInterest ? "Income:" : "Expenses:";
  std::string name = NameAt(data.groupNames, group);
  if (!name.empty() && name[0] == '^') name.erase(0, 1);  // marks a deposit group, never shown
  return top + AccountLevel(name, group == 0 ? "Unassigned" : "Group " + std::to_string(group));
}

std::string OneLine(const std::string& text) {
  // A line break would end a QIF field or a journal line too early, so it becomes a blank.
  std::string line;
  for (char ch : text) line += ch == '\n' || ch == '\r' ? ' ' : ch;
  return line;
}

// A remark as the description of a journal transaction. Journal readers take
// a leading "*" or "!" as the cleared mark and a leading "(...)" as a code,
// so such a remark gets an empty code "()" before it and is read whole; a
// ";" starts a comment wherever it stands, and no escape exists for it, so
// it becomes ",".
std::string JournalHead(std::string description, bool cleared, const std::string& checkNumber) {
  // The result goes straight after the date, so it starts with a blank. A cleared check 101 with
  // the remark "Rent; May" gives " * (101) Rent, May". An empty remark on an uncleared entry
  // without a number gives " () (no remark)", because the text put in also starts with a
  // parenthesis.
  if (description.empty()) description = "(no remark)";
  std::replace(description.begin(), description.end(), ';', ',');
  std::string head = cleared ? " *" : "";
  if (!checkNumber.empty()) head += " (" + checkNumber + ")";
  else if (ui::IsOneOf(description[0], "*!(")) head += " ()";
  return head + " " + description;
}

std::string Posting(const std::string& account, const std::string& amount) {
  std::string line = "    " + account;
  if (amount.empty()) return line + "\n";
  // Short accounts are padded so that amounts line up after 48 characters: a line of 24 gets 24
  // blanks. At 47 the difference is 1, which the max below raises to the two blanks that end an
  // account name.
  size_t pad = line.size() < 48 ? 48 - line.size() : 2;
  return line + std::string(std::max<size_t>(pad, 2), ' ') + amount + "\n";
}

}  // namespace

bool ParseExportFormat(const std::string& name, ExportFormat& format) {
  const std::string lower = ui::Upper(name);
  if (lower == "CSV") format = ExportFormat::Csv;
  else if (lower == "QIF") format = ExportFormat::Qif;
  else if (lower == "LEDGER" || lower == "HLEDGER" || lower == "JOURNAL") format = ExportFormat::Ledger;
  else return false;
  return true;
}

std::string ExportExtension(ExportFormat format) {
  switch (format) {
    case ExportFormat::Csv: return ".csv";
    case ExportFormat::Qif: return ".qif";
    case ExportFormat::Ledger: break;
  }
  return ".journal";
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char ch : text) {
    // Quotes inside the field are doubled: Smith, "Al" becomes "Smith, ""Al""".
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + "\"";
}

std::string AssetAccount(const AccountData& data, int sub) {
  return "Assets:" + AccountLevel(data.accountName, "Account " + std::to_string(data.account)) + ":" +
         AccountLevel(NameAt(data.subNames, sub), "Sub-account " + std::to_string(sub));
}

bool Chosen(const ExportChoice& choice, const RegisterEntry& entry) {
  const store::EntryRecord& r = entry.main;
  // A single zero character means all sub-accounts. Otherwise each character is a sub-account
  // number held as a character code, not as a digit, and an empty string matches no entry.
  const bool all = choice.subAccounts.size() == 1 && choice.subAccounts[0] == '\0';
  if (!all && choice.subAccounts.find(static_cast<char>(r.SubAcct)) == std::string::npos) return false;
  const Date date = DateOf(r);
  return !(date < choice.from) && !(choice.to < date);
}

std::string CsvHeader() {
  return "date,kind,check,payee,amount,tax,group,subaccount,cleared,memo,record,split_of\r\n";
}

std::string CsvLines(const RegisterEntry& entry, const AccountData& data) {
  const store::EntryRecord& m = entry.main;
  const std::string date = IsoDate(DateOf(m));
  const std::string sub = NameAt(data.subNames, m.SubAcct);
  auto line = [&](const store::EntryRecord& r, char kind, int32_t record, const std::string& memo,
                  const std::string& splitOf) {
    // A split line takes its date, check number, sub-account, cleared mark and the sign of its
    // amount from the main record; remark, amount, tax flag and group are its own.
    const std::string fields[] = {date,
                                  KindLetter(kind),
                                  CheckNumber(m),
                                  OutsideText(r.Remark),
                                  Money(SignedAmount(m.Kind, r.Amount)),
                                  r.TaxFlag == 'Y' ? "Y" : "N",
                                  NameAt(data.groupNames, r.GroupNo),
                                  sub,
                                  m.ClearFlag == 'Y' ? "Y" : "N",
                                  memo,
                                  std::to_string(record - 2),
                                  splitOf};
    std::string out;
    // The empty test puts no comma before the first field only because that field, the date, is
    // never empty.
    for (const std::string& field : fields) out += (out.empty() ? "" : ",") + CsvField(field);
    return out + "\r\n";
  };
  std::string out = line(m, m.Kind, entry.fileRecord, entry.memo, "");
  // Entries start at file record 3, so 2 is taken off to count from 1. Split lines at file records
  // 5 and 6 with their main record at 7 are written after it, as records 3 and 4 with split_of 5.
  const std::string mainNumber = std::to_string(entry.fileRecord - 2);
  for (size_t i = 0; i < entry.splits.size(); ++i)
    out += line(entry.splits[i], 'S', entry.splitRecords[i], "", mainNumber);
  return out;
}

std::string QifEntry(const RegisterEntry& entry, const AccountData& data) {
  const store::EntryRecord& m = entry.main;
  // The empty text tells ExportAccount to leave the entry out and not to count it.
  if (!MovesMoney(m.Kind)) return "";
  const Date d = DateOf(m);
  char date[16];
  std::snprintf(date, sizeof date, "%02d/%02d/%04d", d.month, d.day, d.year);
  std::string out = std::string("D") + date + "\n";
  out += "T" + Money(SignedAmount(m.Kind, m.Amount)) + "\n";
  if (m.ClearFlag == 'Y') out += "CX\n";
  if (const std::string check = CheckNumber(m); !check.empty()) out += "N" + check + "\n";
  out += "P" + OneLine(OutsideText(m.Remark)) + "\n";
  if (!entry.memo.empty()) out += "M" + OneLine(entry.memo) + "\n";
  if (const std::string group = NameAt(data.groupNames, m.GroupNo); !group.empty())
    out += "L" + OneLine(group) + "\n";
  for (const store::EntryRecord& s : entry.splits) {
    out += "S" + OneLine(NameAt(data.groupNames, s.GroupNo)) + "\n";
    out += "E" + OneLine(OutsideText(s.Remark)) + "\n";
    out += "$" + Money(SignedAmount(m.Kind, s.Amount)) + "\n";
  }
  return out + "^\n";
}

std::string LedgerEntry(const RegisterEntry& entry, const AccountData& data) {
  const store::EntryRecord& m = entry.main;
  if (!MovesMoney(m.Kind)) return "";
  const std::string head =
      IsoDate(DateOf(m)) + JournalHead(OneLine(OutsideText(m.Remark)), m.ClearFlag == 'Y', CheckNumber(m));
  std::string out = head + "\n";
  if (!entry.memo.empty()) out += "    ; " + OneLine(entry.memo) + "\n";

  const double change = SignedAmount(m.Kind, m.Amount);
  // The asset account takes the signed change and the groups the opposite sign. Money out of 30.00
  // split into 10.00 and 20.00 writes -30.00, then 10.00, then a group without an amount, which
  // the journal reader works out as 20.00.
  out += Posting(AssetAccount(data, m.SubAcct), Money(change));
  // The last counter posting is left without an amount, so the journal
  // balances to the cent whatever the rounding of the split lines.
  if (entry.splits.empty()) {
    out += Posting(GroupAccount(data, m.Kind, m.GroupNo), "");
  } else {
    for (size_t i = 0; i < entry.splits.size(); ++i) {
      const store::EntryRecord& s = entry.splits[i];
      const bool last = i + 1 == entry.splits.size();
      std::string posting = GroupAccount(data, m.Kind, s.GroupNo);
      out += Posting(posting, last ? "" : Money(-SignedAmount(m.Kind, s.Amount)));
      if (const std::string remark = OneLine(OutsideText(s.Remark)); !remark.empty())
        out += "      ; " + remark + "\n";
    }
  }
  return out + "\n";
}

ExportResult ExportAccount(const ExportChoice& choice, const AccountData& data) {
  ExportResult result;
  if (choice.format == ExportFormat::Csv) result.text = CsvHeader();
  if (choice.format == ExportFormat::Qif) result.text = "!Type:Bank\n";
  if (choice.format == ExportFormat::Ledger)
    result.text = "; Pennwise account " +
                  std::to_string(data.account) + " (" + data.accountName + ")\n\n";
  result.complete = ForEachEntry(data, [&](const RegisterEntry& entry) {
    if (!Chosen(choice, entry)) return;
    // The choice is tested first, so badDates names only entries the user asked for.
    if (!IsStorableDate(DateOf(entry.main))) {
      result.badDates.push_back(entry.fileRecord - 2);
      return;
    }
    std::string text;
    switch (choice.format) {
      case ExportFormat::Csv: text = CsvLines(entry, data); break;
      case ExportFormat::Qif: text = QifEntry(entry, data); break;
      case ExportFormat::Ledger: text = LedgerEntry(entry, data); break;
    }
    if (text.empty()) return;
    result.text += text;
    ++result.entries;
  });
  return result;
}

}  // namespace utilities
