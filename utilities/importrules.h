#pragma once
// Filing imported lines into the account's purchase and income groups.
//
// Each account may have a rules file in the data path (RULESn.PW7, beside
// the import's memory IMPORTn.PW7): a text file a person can read and
// edit, one rule a line, tried in order, the first that fits a payee wins:
//
//   ; comment (a line starting with ; or #), blank lines allowed
//   SHELL*,Car
//   "AMZN MKTP*",Shopping,Amazon
//
// Each rule is two or three comma items (in double quotes when they hold a
// comma): the payee pattern, the group by its name as the group list shows
// it (any letter case, an income group without its ^), and a cleaner
// remark that replaces the bank's payee. A pattern with * (any text) or ?
// (one character) must fit the whole payee; one without them fits a payee
// that holds it anywhere; letter case does not count. A line that is not a
// rule is reported with its number and passed over.
//
// Without a rule a line gets the group last used for the same payee in the
// account's checking file (every sub-account), the payees compared with
// their digits, store numbers and card suffixes set aside ("SHELL 00123
// #4411" is "SHELL"); then the group the file names (QIF L, a CSV group
// column) when the account has it, else the group an earlier import gave
// the same payee; else none.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "utilities/exchange.h"
#include "utilities/importlines.h"

namespace utilities {

struct ImportRule {
  int line = 0;         // line of the rules file
  std::string pattern;  // UTF-8
  int group = 0;
  std::string remark;  // UTF-8, "" keeps the bank's payee
};

struct ImportRules {
  std::vector<ImportRule> rules;
  std::vector<ImportProblem> problems;  // lines passed over, with why
  std::string text;                     // the file as read ("" none)
};

// A rules file of more than this is not read (its rules are not used).
constexpr size_t kImportRulesLimit = size_t{1} << 20;

std::string ImportRulesFile(int account);  // DataPath + "RULES<n>.PW7", any letter case

// The rules of `text` with the groups of `data`.
ImportRules ParseImportRules(const std::string& text, const AccountData& data);
// The rules file of `data.account`; none when there is no file. A file that
// cannot be read or is too long is one problem (line 0) and no rules.
ImportRules LoadImportRules(const AccountData& data);

// The payee with its numbers set aside: in capitals, the words that hold a
// digit left out (#, * and ? taken as spaces), punctuation at the ends of
// words cut. A payee of nothing but numbers keeps its letters.
std::string CleanPayee(std::string_view payee);
// Whether `pattern` fits `payee` (see above).
bool PatternFits(std::string_view pattern, std::string_view payee);
// The first rule that fits `payee`; nullptr none.
const ImportRule* RuleFor(const ImportRules& rules, std::string_view payee);

// Gives each line the group of the first rule that fits its payee (and the
// rule's remark), else the group last used for its cleaned payee in the
// open checking file of `data` (read once), else leaves the group the file
// or the memory gave it (PrepareLines). Lines whose group was typed in the
// preview keep it.
void ProposeGroups(ImportFile& file, const AccountData& data, const ImportRules& rules);
// The same in parts: the register's cleaned payees with their last groups,
// read once, then the lines given a part at a time.
using GroupHistory = std::unordered_map<std::string, int>;
GroupHistory GroupHistoryOf(const AccountData& data);
void ProposeGroups(ImportFile& file, const GroupHistory& history, const ImportRules& rules);

// Gives the lines (but those whose group was typed in the preview) that a
// rule fits its group and remark: after a rule was saved.
void ApplyRules(ImportFile& file, const ImportRules& rules);

// How the lines to be written got their groups: "groups: 2 by rule, 1 from
// history, 0 from the file, 3 none" (", 1 typed" before "none" when any
// was); "" when no line to be written has a group.
std::string GroupCountsText(const ImportFile& file);
// The same added up over the parts of a file: the lines to be written by
// where their groups came from (indexed by GroupSource).
using GroupCounts = std::array<int, 5>;
void CountGroups(const ImportFile& file, GroupCounts& counts);
std::string GroupCountsText(const GroupCounts& counts);

// The rule the preview saves for a line: its cleaned payee as the pattern
// (a payee of digits alone as it is; "" for one of no letters or digits),
// its group and its remark. The pattern fits the payee.
ImportRule RuleOfLine(const ImportLine& line);
// Adds `rule` to the rules file of `data.account` (made, with a few lines
// saying how to write a rule, when there is none), the file written whole
// through the atomic write: at the end, or just before the first rule that
// fits `payee` already (after it, the new one would never be reached).
// The file is read again first, so what was edited meanwhile is kept.
// "" when it was saved, else what the status line says (the error handler
// has shown a failed read or write).
std::string SaveImportRule(const AccountData& data, const ImportRule& rule, std::string_view payee);

}  // namespace utilities
