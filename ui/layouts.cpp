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
      // Checking edit/delete: the selection form (kind, record number,
      // sub-accounts, check number, date, amount, group, remark); the record
      // display of most kinds, of a bill (write-check and frequency fields)
      // and of a split line.
      {"EDIT_SELECT", " 14,9,27,27,13,52,56,14,52,54,14,56,58,14,60,62,14,64,66,14,68,70,"
                      "15,52,57,16,52,53,16,55,56,16,58,59,17,52,61,18,52,54,19,52,76"},
      {"EDIT_OTHER", " 13,5,35,35,6,35,35,7,28,29,7,31,32,7,34,35,8,26,35,9,11,35,10,12,76,"
                     "5,71,76,6,74,76,7,76,76,8,74,76,9,76,76"},
      {"EDIT_BILL", " 13,5,35,35,6,35,35,7,28,29,7,31,32,7,34,35,8,26,35,9,11,35,10,12,76,"
                    "5,76,76,6,74,76,7,76,76,8,74,76,9,76,76"},
      {"EDIT_SPLIT", " 5,5,35,35,8,26,35,9,11,35,7,76,76,8,74,76"},
      // Checkbook balancing: the opening form (answer, sub-accounts,
      // statement balance); an entry of the walk (answer, date, group,
      // sub-account, check number for checks only, remark, amount); the
      // closing choice.
      {"BALANCE_OPEN", " 7,11,56,56,13,40,42,13,44,46,13,48,50,13,52,54,13,56,58,15,56,65"},
      {"BALANCE_CHECK", " 9,5,69,69,17,8,9,17,11,12,17,14,15,17,18,20,17,23,25,17,28,33,"
                        "17,38,62,17,69,78"},
      {"BALANCE_OTHER", " 8,5,69,69,17,8,9,17,11,12,17,14,15,17,18,20,17,23,25,"
                        "17,38,62,17,69,78"},
      {"BALANCE_CLOSE", " 1,22,27,27"},
      // Pay bills: the cut-off date, the first bill number, five
      // sub-accounts.
      {"PAY_BILLS", " 9,13,53,54,13,56,57,13,59,60,14,57,60,"
                    "16,42,44,16,46,48,16,50,52,16,54,56,16,58,60"},
      // Reports: the options form; the record selection of the checking
      // register and budget details, its sub-account fields alone (the other
      // checking reports); the investment statement's selection and its
      // account field alone.
      {"REPORT_OPTIONS", " 19,5,24,31,6,24,24,"
                 "5,51,52,5,54,55,5,57,58,6,51,52,6,54,55,6,57,58,8,67,67,9,72,79,17,20,75,"
                 "20,28,30,20,34,36,20,40,42,20,46,48,20,52,54,20,58,60,22,28,30,22,58,60"},
      {"REPORT_SELECT_C", " 22,6,23,25,7,23,23,8,23,23,9,23,23,"
                 "10,23,25,10,27,29,10,31,33,10,35,37,10,39,41,"
                 "6,56,56,7,56,56,8,56,56,9,56,56,10,56,56,11,56,56,"
                 "6,78,78,7,78,78,8,78,78,9,78,78,10,78,78,11,78,78,12,78,78"},
      {"REPORT_SELECT_C_SUBS", " 5,10,23,25,10,27,29,10,31,33,10,35,37,10,39,41"},
      {"REPORT_SELECT_I", " 12,7,14,16,7,56,56,8,56,56,9,56,56,10,56,56,11,56,56,"
                 "7,79,79,8,79,79,9,79,79,10,79,79,11,79,79,12,79,79"},
      {"REPORT_SELECT_I_ACCOUNT", " 1,7,14,16"},
      // Investment data entry: the kind letter; the form of the kinds without
      // shares (date, memo, value, account, duplicate) and with shares
      // (their number before the account).
      {"INVEST_KIND", " 1,5,17,17"},
      {"INVEST_NO_SHARES", " 7,5,70,71,5,73,74,5,76,77,6,53,77,7,68,77,9,75,77,10,77,77"},
      {"INVEST_SHARES", " 8,5,70,71,5,73,74,5,76,77,6,53,77,7,68,77,8,67,77,9,75,77,10,77,77"},
      // Investment change: the search form (kind, record number, date, value,
      // shares, account, remark) and the record on show (delete answer, kind,
      // date, remark, value, shares, account).
      {"INVEST_SEARCH", " 9,11,27,27,15,54,58,16,54,55,16,57,58,16,60,61,17,54,63,18,54,64,"
                        "19,54,56,20,54,78"},
      {"INVEST_CHANGE", " 9,5,36,36,6,36,36,7,29,30,7,32,33,7,35,36,8,12,36,6,70,79,7,69,79,"
                        "8,77,79"},
      // Block delete: the cut-off date.
      {"BLOCK_DELETE", " 3,8,46,47,8,49,50,8,52,53"},
      // The check writer: a batch (first and last check number,
      // sub-account, printer or disk, file name); the checks chosen (a
      // number, or a first and a last date of three fields each;
      // sub-account, printer or disk, file name); the test check
      // (printer or disk, file name); the layout of the check forms (checks
      // per page, lines per check, form feed, date in words, row and column
      // of date, payee, figures, words with its width, memo; control codes).
      {"CHECK_BATCH", " 5,6,30,35,7,30,35,8,30,32,10,30,30,11,30,37"},
      {"CHECK_SELECT", " 10,6,30,35,7,30,31,7,33,34,7,36,37,7,44,45,7,47,48,7,50,51,"
                       "8,30,32,9,30,30,10,30,37"},
      {"CHECK_TEST", " 2,6,30,30,7,30,37"},
      {"CHECK_LAYOUT", " 16,6,34,34,7,34,35,8,34,34,9,34,34,"
                       "12,26,27,12,33,34,13,26,27,13,33,34,14,26,27,14,33,34,"
                       "15,26,27,15,33,34,15,40,41,16,26,27,16,33,34,19,6,55"},
      // Setup, other defaults: data and program paths, printer port,
      // account, sub-account, date style, currency symbol, form length,
      // lines per page, form feed, display mode.
      {"OTHER_DEFAULTS", " 12,6,29,76,7,29,76,9,29,29,10,29,30,11,29,31,12,29,38,13,29,31,"
                         "14,29,31,15,29,31,16,29,29,17,29,29,18,29,31"},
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
