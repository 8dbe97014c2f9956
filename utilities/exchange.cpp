/*
 * Reads a checking account from its files in the shape that export works with: dates with full
 * years, names as trimmed UTF-8, and entries put together from several records. OpenAccount has to
 * run first, since ForEachEntry reads the checking file that is open and takes its end from the
 * nextRecord stored then. Names and counts pass through the shared lists in G, so loading another
 * account's names replaces what those lists hold.
 */
#include "utilities/exchange.h"

#include <cstdio>
#include <tuple>

#include "platform/cp437.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/kinds.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/dates.h"

namespace utilities {

using state::G;

bool operator==(const Date& a, const Date& b) {
  return std::tie(a.year, a.month, a.day) == std::tie(b.year, b.month, b.day);
}
bool operator<(const Date& a, const Date& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

Date DateOf(const store::EntryRecord& record) {
  return {ui::FullYear(record.Year), record.Month, record.Day};
}

bool IsStorableDate(const Date& date) {
  // The hundred years 1969 to 2068 hold each two-digit year once, 69 to 99 and then 0 to 68, so
  // the century is never in doubt. The month is checked before DaysInMonth is asked about it.
  if (date.year < 1969 || date.year > 2068 || date.month < 1 || date.month > 12 || date.day < 1)
    return false;
  return date.day <= ui::DaysInMonth(date.month, date.year % 100);
}

std::string IsoDate(const Date& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

bool ParseIsoDate(const std::string& text, Date& date) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The %c has to find nothing: a fourth item read means text after the day, so only a count of 3
  // passes. The date is filled before it is checked, so 2023-02-30 gives false yet leaves those
  // parts in `date`.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
    return false;
  date = {y, m, d};
  return IsStorableDate(date);
}

std::string OutsideText(const std::string& cp437) { return ui::Trim(platform::ToUtf8(cp437)); }

std::string NameAt(const std::vector<std::string>& names, int number) {
  return number > 0 && static_cast<size_t>(number) < names.size() ? names[static_cast<size_t>(number)] : "";
}

int SubAccountCount(int account) {
  store::OpenNameFile(store::SubAccountNamesCode(account));
  return store::NamesBefore(G.Names.SubNameNext);
}

bool IsSubAccountOf(int account, int sub) {
  if (sub == 1) return true;
  return sub > 1 && sub <= store::kMaxNames && sub <= SubAccountCount(account);
}

bool OpenAccount(int account, AccountData& data) {
  data = AccountData{};
  data.account = account;
  data.accountName = OutsideText(G.AccountNames[static_cast<size_t>(account)]);
  store::LoadNameList(account);
  // Names start at index 3 of the list. With the empty name put at [0], list entry 3 becomes group
  // 1, so the index is the group number.
  data.groupNames.assign(1, "");
  for (size_t k = 3; k < G.Names.NameList.size(); ++k)
    data.groupNames.push_back(OutsideText(G.Names.NameList[k]));
  store::LoadSubAccountNames(account);
  data.subNames.assign(1, "");
  for (size_t k = 3; k < G.SubAccountNames.size(); ++k)
    data.subNames.push_back(OutsideText(G.SubAccountNames[k]));
  if (!store::OpenEntryFile(account, G.ActiveSubAccount)) return false;
  data.nextRecord = G.EntryFile.NextRecord;
  return true;
}

bool ForEachEntry(const AccountData& data, const std::function<void(const RegisterEntry&)>& visit) {
  constexpr int32_t kBlock = 512;
  RegisterEntry current;
  bool haveMain = false;
  int memoPieces = 0;
  store::EntryRecord firstMemo;
  std::vector<store::EntryRecord> pendingSplits;
  std::vector<int32_t> pendingSplitRecords;
  // An entry is handed over only when a later record, or the end of the file, shows that no more
  // of its memo can follow.
  auto flush = [&] {
    if (haveMain) visit(current);
    haveMain = false;
  };

  std::vector<store::EntryRecord> block;
  for (int32_t first = 3; first < data.nextRecord; first += kBlock) {
    if (!store::ReadEntryBlock(first, std::min(kBlock, data.nextRecord - first), block)) {
      flush();
      return false;
    }
    for (size_t i = 0; i < block.size(); ++i) {
      const store::EntryRecord& r = block[i];
      const int32_t at = first + static_cast<int32_t>(i);
      // At most two memo records join an entry. The first is kept so that the second can rebuild
      // the text from both.
      if (r.Kind == store::kMemo && haveMain && memoPieces < 2) {
        current.memo = OutsideText(store::MemoText(memoPieces == 0 ? r : firstMemo, memoPieces == 0 ? nullptr : &r));
        if (memoPieces == 0) firstMemo = r;
        ++memoPieces;
        continue;
      }
      if (r.Kind == store::kSplitLine) {
        flush();
        pendingSplits.push_back(r);
        pendingSplitRecords.push_back(at);
        continue;
      }
      flush();
      // A record without a form breaks the run: split lines waiting before it are dropped and not
      // given to the next entry.
      if (!store::HasForm(r.Kind)) {
        pendingSplits.clear();
        pendingSplitRecords.clear();
        continue;
      }
      current = RegisterEntry{};
      current.main = r;
      current.fileRecord = at;
      if (store::HasSplitLines(r)) {
        current.splits.swap(pendingSplits);
        current.splitRecords.swap(pendingSplitRecords);
      }
      pendingSplits.clear();
      pendingSplitRecords.clear();
      haveMain = true;
      memoPieces = 0;
    }
    if (static_cast<int32_t>(block.size()) < std::min(kBlock, data.nextRecord - first)) break;
  }
  flush();
  return true;
}

}  // namespace utilities
