/*
 * Finds, for each imported bank line, the uncleared register entry that records the same payment,
 * then marks those entries cleared in the checking file. AddCandidate fills one vector of
 * candidates and two hash indexes holding positions in it; SortCandidates must run before a
 * lookup, because the lookup searches the buckets by date. MatchLines and ToggleMatch claim
 * entries through the shared `taken` flags and note the record in the line. RecordsToClear then
 * collects those records for WriteWithClears, which rewrites the file, and CheckBalances compares
 * the cleared totals with the bank's figures.
 */
#include "utilities/matching.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>

#include "platform/files.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/kinds.h"
#include "store/rewrite.h"
#include "ui/basic.h"
#include "ui/dates.h"

namespace utilities {

using state::G;

namespace {

// The year goes in as two digits, so days are comparable only within one century: 2024 and 1924
// give the same number.
int DayOf(const Date& date) {
  return static_cast<int>(ui::DayNumberOf(date.month, date.day, date.year % 100));
}

// Gives 0, meaning no number, for other kinds and for values outside 1 up to 1e9. The range tests
// come before the cast because converting NaN or an oversized double to an integer is undefined. A
// fraction is cut off, and the upper limit is the one MakeEntryKey accepts.
int64_t CheckNoOf(const store::EntryRecord& r) {
  return r.Kind == store::kCheck && std::isfinite(r.CheckNo) && r.CheckNo >= 1 && r.CheckNo < 1e9
             ? static_cast<int64_t>(r.CheckNo)
             : 0;
}

// The best free candidate of `order` (a bucket in date order) within
// `window` days of `day` that `fits`, into `best` (kept when none is
// nearer): the nearest date, then the earliest record.
template <typename Fits>
void ScanWindow(const Matcher& matcher, const std::vector<size_t>& order, int day, int window,
                Fits fits, long& best, int& bestApart) {
  // The binary search relies on the bucket being sorted by day. For day 100 and a window of 7 it
  // starts at the first candidate of day 93 or later, and the loop stops at the first one past
  // 107.
  auto first = std::lower_bound(order.begin(), order.end(), day - window,
                                [&](size_t i, int d) { return matcher.candidates[i].day < d; });
  for (auto it = first; it != order.end(); ++it) {
    const MatchCandidate& c = matcher.candidates[*it];
    if (c.day > day + window) break;
    if (c.taken || !fits(c)) continue;
    const int apart = std::abs(c.day - day);
    // `best` and `bestApart` carry over from an earlier scan, so a second scan competes with the
    // first: an unnumbered entry 2 days away beats an equal check number 5 days away. At the same
    // distance the lower file record wins.
    if (best < 0 || apart < bestApart ||
        (apart == bestApart &&
         c.fileRecord < matcher.candidates[static_cast<size_t>(best)].fileRecord)) {
      best = static_cast<long>(*it);
      bestApart = apart;
    }
  }
}

// The best free candidate for `line` going to `target`; -1 none. A line
// with a check number looks among the entries of that number (60 days) and
// those without a number (7 days); a line without one among all (7 days).
long BestCandidate(const Matcher& matcher, const ImportLine& line, int target) {
  int64_t cents = 0;
  // The sign is part of the amount: candidates are indexed by their balance change, so a
  // withdrawal never meets a deposit of the same size.
  if (!CentsOf(line.amount, cents)) return -1;
  const int day = DayOf(line.date);
  long best = -1;
  int bestApart = 0;
  if (line.checkNo > 0) {
    auto numbered = matcher.byCheck.find({target, cents, line.checkNo});
    if (numbered != matcher.byCheck.end())
      ScanWindow(
          matcher, numbered->second, day, kMatchCheckDays,
          [](const MatchCandidate&) { return true; }, best, bestApart);
  }
  auto bucket = matcher.byAmount.find({target, cents, 0});
  if (bucket != matcher.byAmount.end())
    ScanWindow(
        matcher, bucket->second, day, kMatchDays,
        [&](const MatchCandidate& c) { return line.checkNo <= 0 || c.checkNo == 0; }, best,
        bestApart);
  return best;
}

// A line's `sub` of 0 stands for the import's own sub-account. Negative values pass through, and
// callers treat a result of 0 or less as no target.
int TargetOf(const ImportLine& line, int sub) { return line.sub == 0 ? sub : line.sub; }

// A line may match unless its bank id was imported before: one the
// register already holds on the same day with the same amount is the typed
// entry itself when that is still uncleared.
bool Matchable(const ImportLine& line, int sub) {
  return (line.keep || line.duplicate) && !line.knownId && TargetOf(line, sub) > 0;
}

// Claims the entry and turns the line into a kept one, even if it was set aside as a duplicate;
// otherwise RecordsToClear would pass it over. Releasing the match in ToggleMatch does not restore
// the earlier flags.
void Take(ImportLine& line, Matcher& matcher, long candidate) {
  MatchCandidate& c = matcher.candidates[static_cast<size_t>(candidate)];
  c.taken = true;
  line.matched = c.fileRecord;
  line.duplicate = false;
  line.keep = true;
}

}  // namespace

bool CentsOf(double amount, int64_t& cents) {
  // The limit keeps the cents below 1e15, which a double still holds exactly. `cents` is left
  // untouched on failure.
  if (!std::isfinite(amount) || std::fabs(amount) >= 1e13) return false;
  // Rounding is needed because the product can fall just short: 19.99 * 100 may come out slightly
  // under 1999, and a plain cast would give 1998.
  cents = std::llround(amount * 100);
  return true;
}

bool MakeEntryKey(int sub, const Date& date, int64_t cents, int64_t checkNo, EntryKey& key) {
  auto isByte = [](int64_t value) { return value >= 0 && value <= 255; };
  if (!isByte(sub) || !isByte(date.year - 1900) || !isByte(date.month) || !isByte(date.day) ||
      checkNo < 0 || checkNo >= 1000000000)
    return false;
  // Sub-account 2 on 03/31/2024 with check 1234 gives 0x027C031F000004D2: 02, then 7C for year
  // 124, 03, 1F and the number. A check number below 1e9 fits in 32 bits, so it cannot spill into
  // the day. Because the sub-account is highest, comparing the integers orders keys by
  // sub-account, date and number.
  key.dated = static_cast<uint64_t>(sub) << 56 | static_cast<uint64_t>(date.year - 1900) << 48 |
              static_cast<uint64_t>(date.month) << 40 | static_cast<uint64_t>(date.day) << 32 |
              static_cast<uint64_t>(checkNo);
  key.cents = cents;
  return true;
}

int EntryKeySub(const EntryKey& key) { return static_cast<int>(key.dated >> 56); }

// The shift binds tighter than the mask, so each part is moved down first and then cut to its
// byte. This layout must stay in step with MakeEntryKey.
Date EntryKeyDate(const EntryKey& key) {
  return {1900 + static_cast<int>(key.dated >> 48 & 0xFF), static_cast<int>(key.dated >> 40 & 0xFF),
          static_cast<int>(key.dated >> 32 & 0xFF)};
}

int64_t EntryKeyCheckNo(const EntryKey& key) {
  return static_cast<int64_t>(key.dated & 0xFFFFFFFF);
}

EntryKey EntryFingerprint(const store::EntryRecord& main) {
  int64_t cents = 0;
  // An amount that cannot be put in cents still gets a fingerprint, with 0 cents.
  if (!CentsOf(store::BalanceChange(main.Kind, main.Amount), cents)) cents = 0;
  // Every part of a record fits: the year byte reads as 1900..2155.
  EntryKey key;
  MakeEntryKey(main.SubAcct, DateOf(main), cents, CheckNoOf(main), key);
  return key;
}

// Needs `imported` sorted by the key's own order, which AddImported maintains.
bool WasImported(const ImportedEntries& imported, const EntryKey& key) {
  return std::binary_search(imported.begin(), imported.end(), key);
}

void AddImported(ImportedEntries& imported, std::vector<EntryKey> added) {
  std::sort(added.begin(), added.end());
  // The boundary is kept as an offset because the insert may reallocate and invalidate iterators.
  // With {1, 3} and added {3, 2}, the vector becomes {1, 3, 2, 3}, merges to {1, 2, 3, 3} and ends
  // as {1, 2, 3}; `unique` only drops neighbours, so the merge has to come first.
  const auto middle = static_cast<std::ptrdiff_t>(imported.size());
  imported.insert(imported.end(), added.begin(), added.end());
  std::inplace_merge(imported.begin(), imported.begin() + middle, imported.end());
  imported.erase(std::unique(imported.begin(), imported.end()), imported.end());
}

// Uses the same three fields as AmountKey's equality, so equal keys hash alike. A field added to
// one must be considered in the other.
size_t AmountKeyHash::operator()(const AmountKey& key) const {
  return (std::hash<int64_t>()(key.cents) * 31 + std::hash<int64_t>()(key.checkNo)) * 31 +
         static_cast<size_t>(key.sub);
}

void AddCandidate(Matcher& matcher, const store::EntryRecord& main, int32_t fileRecord,
                  const ImportedEntries& imported) {
  if (!store::Posts(main.Kind) || main.ClearFlag == 'Y') return;
  int64_t cents = 0;
  if (!CentsOf(store::BalanceChange(main.Kind, main.Amount), cents)) return;
  // The empty test spares computing a fingerprint when nothing has been imported.
  if (!imported.empty() && WasImported(imported, EntryFingerprint(main))) return;
  MatchCandidate c;
  c.fileRecord = fileRecord;
  c.sub = main.SubAcct;
  c.day = DayOf(DateOf(main));
  c.checkNo = CheckNoOf(main);
  // The size before the push is the position the candidate is about to get, so both index entries
  // must be made before it is appended. A numbered check goes into both indexes.
  matcher.byAmount[{c.sub, cents, 0}].push_back(matcher.candidates.size());
  if (c.checkNo > 0)
    matcher.byCheck[{c.sub, cents, c.checkNo}].push_back(matcher.candidates.size());
  matcher.candidates.push_back(c);
}

// Only the positions inside the buckets are reordered; the candidates stay put, so the indexes
// remain valid. Adding a candidate later calls for another sort.
void SortCandidates(Matcher& matcher) {
  auto byDate = [&](size_t a, size_t b) {
    const MatchCandidate &x = matcher.candidates[a], &y = matcher.candidates[b];
    return x.day != y.day ? x.day < y.day : x.fileRecord < y.fileRecord;
  };
  for (auto* index : {&matcher.byAmount, &matcher.byCheck})
    for (auto& [key, order] : *index) std::sort(order.begin(), order.end(), byDate);
}

Matcher MatchCandidates(const AccountData& data, const ImportedEntries& imported) {
  Matcher matcher;
  ForEachEntry(data, [&](const RegisterEntry& entry) {
    AddCandidate(matcher, entry.main, entry.fileRecord, imported);
  });
  SortCandidates(matcher);
  return matcher;
}

// Greedy: an earlier line takes its best entry even if a later line would fit it better. The
// lines' matches are reset here but the `taken` flags are not, so running it again needs a fresh
// Matcher.
void MatchLines(ImportFile& file, Matcher& matcher, int sub) {
  for (ImportLine& line : file.lines) {
    line.matched = 0;
    if (!Matchable(line, sub)) continue;
    const long best = BestCandidate(matcher, line, TargetOf(line, sub));
    if (best >= 0) Take(line, matcher, best);
  }
}

bool ToggleMatch(ImportLine& line, Matcher& matcher, int sub) {
  if (line.matched > 0) {
    for (MatchCandidate& c : matcher.candidates)
      if (c.fileRecord == line.matched) c.taken = false;
    line.matched = 0;
    return true;
  }
  // Unlike Matchable, this does not ask for the line to be kept or a duplicate, so a left-out line
  // can be matched by hand; Take then marks it kept.
  if (line.knownId || TargetOf(line, sub) <= 0) return false;
  const long best = BestCandidate(matcher, line, TargetOf(line, sub));
  if (best < 0) return false;
  Take(line, matcher, best);
  return true;
}

// The first data record shows as 1. Meaningful only for a matched line, as `matched` is 0
// otherwise.
int32_t RecordShown(const ImportLine& line) { return line.matched - store::kFirstDataRecord + 1; }

std::vector<int32_t> RecordsToClear(const ImportFile& file) {
  std::vector<int32_t> clears;
  for (const ImportLine& line : file.lines)
    if (line.keep && line.matched > 0) clears.push_back(line.matched);
  return clears;
}

bool MarkedToClear(store::RecordReader& old, const std::vector<int32_t>& clears, int64_t last,
                   std::set<int64_t>& marked) {
  // Each matched main record and the split lines written before it
  // (deleted records among them passed over), as Balance account marks them.
  store::EntryRecord r;
  for (int32_t main : clears) {
    if (main < store::kFirstDataRecord || main > last) continue;
    marked.insert(main);
    // Walks back from the main record until a record that is neither deleted nor a split line.
    // With splits at 10 and 12, a deleted record at 11 and the main record at 13, it marks 13, 12
    // and 10.
    for (int64_t q = main - 1; q >= store::kFirstDataRecord; --q) {
      if (!old.Read(q, r)) return false;
      if (r.Kind == store::kDeleted) continue;
      if (r.Kind != store::kSplitLine) break;
      marked.insert(q);
    }
  }
  return true;
}

bool WriteWithClears(int account, int sub, const std::vector<int32_t>& clears,
                     const std::vector<store::EntryRecord>& records) {
  const std::string name = store::EntryFileName(account);
  store::RecordReader old;
  if (!old.Open(platform::ResolveCase(G.DataPath + name), store::kEntrySize)) return false;
  // Copies no further than the register's own end, even if the file is longer, so the new records
  // follow directly after the last one in use.
  const int64_t last = std::min<int64_t>(old.Count(), G.EntryFile.NextRecord - 1);
  std::set<int64_t> marked;
  if (!MarkedToClear(old, clears, last, marked)) return false;
  store::Rewrite change(G.DataPath);
  store::RecordWriter* out = change.Add(name, store::kEntrySize);
  if (out == nullptr) return false;
  store::RecordBytes bytes;
  for (int64_t n = 1; n <= last; ++n) {
    if (!old.Read(n, bytes)) return false;
    if (marked.count(n) > 0) bytes[kClearFlagByte] = 'Y';
    if (!out->Put(bytes)) return false;
  }
  for (const store::EntryRecord& record : records)
    if (!out->Put(record)) return false;
  // Both handles on the old file are closed before the commit replaces it. The returns above leave
  // the open entry file as it was.
  old.Close();
  store::CloseEntryFile();
  const bool committed = change.Commit();
  // Reopening stands first in the condition so that it also happens after a failed commit; the
  // other order would skip it.
  return store::OpenEntryFile(account, sub) && committed;
}

bool LandedRecord(int account, const std::vector<int32_t>& clears,
                  const std::vector<store::EntryRecord>& records, int64_t next, int64_t& record,
                  store::RecordBytes& bytes) {
  if (!records.empty()) {
    record = next + static_cast<int64_t>(records.size()) - 1;
    bytes = store::EncodeEntry(records.back());
    return true;
  }
  for (int32_t main : clears) {
    // Passes over the records that MarkedToClear would also skip, so the record reported is one
    // the rewrite really changes.
    if (main < store::kFirstDataRecord || main >= next) continue;
    store::RecordReader old;
    if (!old.Open(platform::ResolveCase(G.DataPath + store::EntryFileName(account)),
                  store::kEntrySize) ||
        !old.Read(main, bytes))
      return false;
    // Setting the mark here gives the bytes expected after the rewrite, even when the file read is
    // still the old one.
    bytes[kClearFlagByte] = 'Y';
    record = main;
    return true;
  }
  return false;
}

// ---- the bank's closing balance ------------------------------------------

int BalanceTarget(const ImportFile& file, const StatementBalance& balance, int sub) {
  // The first line of the statement's bank account decides for the whole statement.
  for (const ImportLine& line : file.lines)
    if (line.bankAccount == balance.bankAccount) return TargetOf(line, sub);
  return -1;
}

int64_t ClearedCents(const AccountData& data, int sub, const Date& upTo) {
  int64_t total = 0;
  ForEachEntry(data, [&](const RegisterEntry& entry) {
    const store::EntryRecord& r = entry.main;
    int64_t cents = 0;
    // Entries dated on `upTo` itself count. Summing whole cents avoids the drift of adding
    // doubles.
    if (r.SubAcct != sub || r.ClearFlag != 'Y' || upTo < DateOf(r)) return;
    if (CentsOf(store::BalanceChange(r.Kind, r.Amount), cents)) total += cents;
  });
  return total;
}

namespace {

// "1,234.56", "-0.05".
std::string MoneyText(int64_t cents) {
  const int64_t whole = cents < 0 ? -cents : cents;
  const std::string text =
      ui::Trim(ui::Using("###,###,###,###.##", static_cast<double>(whole) / 100));
  return (cents < 0 ? "-" : "") + text;
}

}  // namespace

BalanceCheck CompareBalance(int64_t bank, const Date& date, int64_t cleared) {
  std::string shownDate = ui::NumericDate(date.month, date.day, date.year % 100);
  // Blank padding in the date becomes zeros, so " 3/31/24" reads "03/31/24".
  std::replace(shownDate.begin(), shownDate.end(), ' ', '0');
  BalanceCheck check;
  check.balanced = bank == cleared;
  check.text = "Bank: " + MoneyText(bank) + " on " + shownDate +
               " \u00B7 cleared in Pennwise: " + MoneyText(cleared) + " \u00B7 " +
               (check.balanced ? "balanced" : "difference " + MoneyText(bank - cleared));
  return check;
}

std::vector<BalanceCheck> CheckBalances(const ImportFile& file, int account, int sub) {
  std::vector<BalanceCheck> checks;
  AccountData data;
  for (const StatementBalance& balance : file.balances) {
    const int target = BalanceTarget(file, balance, sub);
    if (target <= 0) continue;
    // The account is opened only once a balance has a target, and an empty `checks` tells that
    // this has not happened yet. Later balances reuse `data`; if opening fails, the result is
    // empty.
    if (checks.empty() && !OpenAccount(account, data)) return checks;
    checks.push_back(
        CompareBalance(balance.cents, balance.date, ClearedCents(data, target, balance.date)));
  }
  return checks;
}

}  // namespace utilities
