#include "ui/layouts.h"

#include <map>

namespace ui {
namespace {

const std::map<std::string, std::string>& Layouts() {
  static const std::map<std::string, std::string> layouts = {
      // Checking data entry: the kind letter; the full form of a check
      // (check number first), of a bill (frequency first) and of the other
      // kinds (from the date on); a split line; the memo.
      {"ENTRY_KIND", " 1,5,17,17"},
      {"ENTRY_C", " 17,5,53,58,"
                 "6,51,52,6,54,55,6,57,58,7,34,58,8,49,58,9,58,58,10,56,58,"
                 "11,40,42,11,44,46,11,48,50,11,52,54,11,56,58,5,78,78,6,78,78,7,78,78,8,78,78"},
      {"ENTRY_U", " 17,5,58,58,"
                 "6,51,52,6,54,55,6,57,58,7,34,58,8,49,58,9,58,58,10,56,58,"
                 "11,40,42,11,44,46,11,48,50,11,52,54,11,56,58,5,78,78,6,78,78,7,78,78,8,78,78"},
      {"ENTRY_OTHER", " 16,"
                 "6,51,52,6,54,55,6,57,58,7,34,58,8,49,58,9,58,58,10,56,58,"
                 "11,40,42,11,44,46,11,48,50,11,52,54,11,56,58,5,78,78,6,78,78,7,78,78,8,78,78"},
      {"ENTRY_SPLIT", " 6,7,34,58,8,49,58,9,58,58,10,56,58,5,78,78,7,78,78"},
      {"ENTRY_MEMO", " 1,12,12,76"},
      // Investment data entry: the kind letter; the form of the kinds without
      // shares (date, memo, value, account, duplicate) and with shares
      // (their number before the account).
      {"INVEST_KIND", " 1,5,17,17"},
      {"INVEST_NO_SHARES", " 7,5,70,71,5,73,74,5,76,77,6,53,77,7,68,77,9,75,77,10,77,77"},
      {"INVEST_SHARES", " 8,5,70,71,5,73,74,5,76,77,6,53,77,7,68,77,8,67,77,9,75,77,10,77,77"},
      // The sample form of the demonstration screen.
      {"SAMPLE", " 6,6,20,27,6,40,45,8,20,44,10,20,22,10,24,26,10,28,30"},
  };
  return layouts;
}

}  // namespace

std::string LayoutLine(const std::string& tag) {
  auto it = Layouts().find(tag);
  return it == Layouts().end() ? "" : it->second;
}

}  // namespace ui
