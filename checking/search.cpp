#include "checking/search.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "ui/basic.h"
#include "ui/datecheck.h"
#include "ui/dates.h"
#include "ui/windows.h"

namespace checking {
namespace {

constexpr double kAmountTolerance = 0.006;
constexpr char kEsc = 27;
constexpr float kNoDay = -1;  // a day number no record has

bool InRange(int32_t record, const SearchRange& range) {
  return range.step > 0 ? record <= range.last : record >= range.last;
}

// The block of records that holds `record`, read so that the search can go
// on in its direction without another read for a while.
struct BlockReader {
  const SearchRange& range;
  std::vector<store::EntryRecord> records;
  int32_t firstInBlock = 0;  // file record of records[0]
  bool failed = false;

  const store::EntryRecord* Get(int32_t record) {
    int32_t index = record - firstInBlock;
    if (firstInBlock == 0 || index < 0 || index >= static_cast<int32_t>(records.size())) {
      Load(record);
      index = record - firstInBlock;
    }
    if (failed || index < 0 || index >= static_cast<int32_t>(records.size())) return nullptr;
    return &records[static_cast<size_t>(index)];
  }

  void Load(int32_t record) {
    int32_t start = record;
    int32_t count = kSearchBlockRecords;
    if (range.step > 0) {
      count = std::min<int32_t>(count, range.last - record + 1);
    } else {
      start = std::max<int32_t>(range.last, record - kSearchBlockRecords + 1);
      count = record - start + 1;
    }
    firstInBlock = start;
    failed = !store::ReadEntryBlock(start, count, records);
  }
};

// Esc typed since the last poll stops the search; other keys are dropped.
bool EscPressed() {
  for (std::string key = platform::PollKey(); !key.empty(); key = platform::PollKey())
    if (key.size() == 1 && key[0] == kEsc) return true;
  return false;
}

bool SubAccountWanted(const store::EntryRecord& record, const std::string& list) {
  if (list.empty() || (list.size() == 1 && list[0] == '\0')) return true;
  return list.find(static_cast<char>(record.SubAcct)) != std::string::npos;
}

// Whether `text` in capitals holds `capitals` (already in capitals), as
// Upper(text).find(capitals) would tell, without making the capital copy:
// the search asks it of every record of the file.
bool HoldsInCapitals(std::string_view text, std::string_view capitals) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  if (capitals.empty()) return true;
  if (capitals.size() > text.size()) return false;
  // Most places fail on the first letter: look for it in either case first.
  const char first = capitals[0];
  const char firstSmall = first >= 'A' && first <= 'Z' ? static_cast<char>(first - 'A' + 'a') : first;
  const size_t last = text.size() - capitals.size();
  for (size_t at = 0; at <= last; ++at) {
    if (text[at] != first && text[at] != firstSmall) continue;
    size_t i = 1;
    while (i < capitals.size() && upper(text[at + i]) == capitals[i]) ++i;
    if (i == capitals.size()) return true;
  }
  return false;
}

bool Near(double stored, double wanted) {
  return std::fabs(stored - wanted) <= kAmountTolerance;
}

}  // namespace

int32_t SearchFile(const SearchRange& range, const RecordMatch& matches) {
  BlockReader reader{range, {}, 0, false};
  int32_t tested = 0;
  for (int32_t record = range.first; InRange(record, range); record += range.step) {
    if (record < 1) break;
    if (++tested % kSearchPollInterval == 0 && EscPressed()) return 0;
    const store::EntryRecord* candidate = reader.Get(record);
    if (candidate == nullptr) return 0;  // past the end of the file, or a failed read
    if (matches(*candidate)) return record;
  }
  return 0;
}

bool Matches(const store::EntryRecord& record, const SearchCriteria& wanted) {
  if (record.Kind != wanted.Kind) return false;
  if (!SubAccountWanted(record, wanted.SubAccounts)) return false;
  if (wanted.Day && ui::DayNumberOf(record.Month, record.Day, record.Year) != *wanted.Day)
    return false;
  if (wanted.GroupNo != 0 && record.GroupNo != wanted.GroupNo) return false;
  if (wanted.CheckNo != 0 && record.CheckNo != wanted.CheckNo) return false;
  if (wanted.Amount != 0 && !Near(record.Amount, wanted.Amount)) return false;
  if (wanted.Shares != 0 && !Near(record.SeqNo, wanted.Shares)) return false;
  if (!wanted.Remark.empty() && !HoldsInCapitals(record.Remark, wanted.Remark)) return false;
  return true;
}

std::optional<float> SearchDate(int firstField) {
  for (int field = firstField; field < firstField + 3; ++field)
    if (!ui::ValHasDigits(state::FieldText(field))) return std::nullopt;
  int result = 99;  // a silent check
  ui::CheckDate(result, firstField, firstField + 1, firstField + 2);
  if (result != 0) return kNoDay;
  const auto& r = state::G.Record;
  return ui::DayNumberOf(r.Month, r.Day, r.Year);
}

bool BackwardSearch(const std::string& recordText) {
  std::string text = ui::LTrim(recordText);
  return !text.empty() && (text[0] == 'B' || text[0] == 'b');
}

int32_t SearchFrom(int32_t from, int step, const SearchCriteria& wanted) {
  ShowLookingBox();
  SearchRange range = step > 0 ? ForwardRange(from, state::G.EntryFile.NextRecord - 1)
                               : BackwardRange(from, kFirstDataRecord);
  return SearchFile(range, [&](const store::EntryRecord& r) { return Matches(r, wanted); });
}

void ShowLookingBox() {
  ui::DrawWindow(5, 7, 29, 50, 6, 7);
  ui::PrintAt("LOOKING        ", 6, 32, 6, 7);
}

void ShowSearchMessage(const std::string& text) {
  ui::DrawWindow(5, 7, 29, 50, 6, 7);
  ui::PrintAt(text, 6, 32, 6, 7);
  ui::PauseMessage("PRESS SOMETHING", 25);
}

void ShowRecordNotFound() { ShowSearchMessage("Record Not Found"); }

}  // namespace checking
