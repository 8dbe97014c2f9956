/*
 * Files the lines of an import under the account's groups, by the user's rules file first and by
 * the register's earlier entries second. Rule text becomes an ImportRules in ParseImportRules, and
 * RuleFor picks the first rule that fits a payee; ProposeGroups applies it or falls back on a
 * GroupHistory. CleanPayee ties the parts together: history keys, history lookups, plain patterns
 * and the patterns of new rules all go through it, so a change there shifts what each of them
 * matches. SaveImportRule writes a rule back, using the line numbers the parser recorded to choose
 * its place. A group the user typed is not overwritten by rules or history.
 */
#include "utilities/importrules.h"

#include <algorithm>
#include <unordered_map>

#include "platform/files.h"
#include "state/runstate.h"
#include "store/backups.h"
#include "store/filenames.h"
#include "store/textitems.h"
#include "ui/basic.h"
#include "ui/errors.h"
#include "utilities/importer.h"
#include "utilities/importread.h"

namespace utilities {

namespace {

// Counted in bytes of the stored text. The message in ReadRule spells out the same number and has
// to change with it.
constexpr size_t kRemarkLength = 25;

// Written at the top of a rules file the preview makes, so that a person
// who opens it knows how to write a rule.
const char* const kNewFileHeading[] = {
    "; Import rules: one rule a line, pattern,group[,remark]. The first rule",
    "; whose pattern fits the bank's payee files the line under the group",
    "; (its name as the group list shows it); the remark, when given, is",
    "; written instead of the bank's payee. A pattern with * or ? must fit",
    "; the whole payee; without them it fits a payee that holds it. Letter",
    "; case does not count. Lines starting with ; or # are comments.",
};

// * and ? split words too: a cleaned payee is never a wildcard pattern.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '#' || c == '*' || c == '?'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII punctuation; the bytes of UTF-8 and CP437 letters above 127 count
// as letters.
bool IsPunctuation(char c) {
  // Where char is signed, a byte above 127 is negative and would pass the test below as
  // punctuation; the cast prevents that.
  const auto u = static_cast<unsigned char>(c);
  return u < 128 && !IsDigit(c) && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z');
}

// Only the ends are trimmed: "O'NEIL," becomes "O'NEIL". A word of nothing but punctuation ends up
// empty, and AddWord then skips it.
std::string_view TrimPunctuation(std::string_view word) {
  while (!word.empty() && IsPunctuation(word.front())) word.remove_prefix(1);
  while (!word.empty() && IsPunctuation(word.back())) word.remove_suffix(1);
  return word;
}

void AddWord(std::string& text, std::string_view word) {
  if (word.empty()) return;
  if (!text.empty()) text += ' ';
  text += word;
}

// The length of the character that starts at `at` (a UTF-8 sequence).
size_t CharLength(std::string_view text, size_t at) {
  // Starts at 1, so the result is never 0 and the loops of WildcardFits move on even at a stray
  // byte.
  size_t n = 1;
  while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Whether `pattern` (* any text, ? one character) fits the whole of `text`.
bool WildcardFits(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0;
  // `star` is the last * met and `resume` the place in the text where what it covers ends. Pattern
  // "A*C" on "ABCC": the * first covers nothing, then "B"; the first C fits but text is left over,
  // so it covers "BC" and the last C ends the match.
  size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '?') {
      t += CharLength(text, t);
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // Let the last * cover one more whole character and try the rest of the pattern again.
      // Earlier stars need no retry, as the last one can cover whatever they could have.
      p = star + 1;
      resume += CharLength(text, resume);
      t = resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0: the whole path is the name.
std::string FileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// One line of a rules file: a rule, or why it is none.
std::string ReadRule(const std::string& line, const AccountData& data, ImportRule& rule) {
  // `rule` is filled as the items are checked, so after a problem it may be half filled and must
  // not be used.
  const std::vector<std::string> items = store::ReadItems(line);
  if (items.size() < 2) return "not a rule (pattern,group or pattern,group,remark)";
  if (items.size() > 3) return "more than three items (pattern,group,remark)";
  rule.pattern = std::string(importread::TrimView(items[0]));
  if (rule.pattern.empty()) return "no payee pattern";
  const std::string groupName(importread::TrimView(items[1]));
  rule.group = GroupNamed(data, groupName);
  if (rule.group == 0) return "the account has no group \"" + groupName + "\"";
  rule.remark = items.size() == 3 ? std::string(importread::TrimView(items[2])) : "";
  // Measured as stored, not as UTF-8: an "é" takes two bytes in the file but one in the register's
  // code page.
  if (importread::StoredText(rule.remark).size() > kRemarkLength)
    return "the remark is longer than 25 characters";
  return "";
}

// The offset in `text` where line `number` (from 1) starts.
size_t LineStart(const std::string& text, int number) {
  size_t at = 0;
  for (int n = 1; n < number && at != std::string::npos; ++n) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? text.size() : at;
}

// The remark is set even when the rule has none, which clears one left by a rule applied earlier.
void ApplyRule(ImportLine& line, const ImportRule& rule) {
  line.group = rule.group;
  line.groupFrom = GroupSource::Rule;
  line.ruleLine = rule.line;
  line.remark = rule.remark;
}

}  // namespace

std::string ImportRulesFile(int account) {
  return platform::ResolveCase(state::G.DataPath + store::ImportRulesFileName(account));
}

ImportRules ParseImportRules(const std::string& text, const AccountData& data) {
  ImportRules rules;
  rules.text = text;
  std::string_view rest = text;
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);  // a byte-order mark
  // Blank lines and comments are counted too, because SaveImportRule finds a rule's place in the
  // text by this number.
  for (int number = 1; !rest.empty(); ++number) {
    const size_t end = rest.find('\n');
    std::string line(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view trimmed = importread::TrimView(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') continue;
    ImportRule rule;
    rule.line = number;
    // A bad line is noted and skipped; the rules after it still count.
    if (const std::string problem = ReadRule(line, data, rule); !problem.empty())
      rules.problems.push_back({number, problem});
    else
      rules.rules.push_back(rule);
  }
  return rules;
}

ImportRules LoadImportRules(const AccountData& data) {
  const std::string path = ImportRulesFile(data.account);
  // A directory of that name does not count as having no rules file; it goes on to the read below.
  if (!platform::FileExists(path) && !platform::DirectoryExists(path)) return {};
  std::string text;
  bool tooLong = false;
  if (platform::ReadWholeFile(path, text, kImportRulesLimit, tooLong) != 0 || tooLong) {
    ImportRules none;
    none.problems.push_back({0, FileNameOf(path) +
                                    (tooLong ? " is larger than 1 MB" : " could not be read") +
                                    "; no rules used"});
    return none;
  }
  return ParseImportRules(text, data);
}

// Words holding a digit are dropped, as they tend to differ from one payment to the next: "Acme
// Store #0123" gives "ACME STORE". If no word is free of digits, their letters serve instead:
// "7ELEVEN 12A" gives "ELEVEN A". A payee of digits alone gives "".
std::string CleanPayee(std::string_view payee) {
  std::string words, letters;
  while (!payee.empty()) {
    size_t end = 0;
    while (end < payee.size() && !IsSeparator(payee[end])) ++end;
    const std::string word = ui::Upper(payee.substr(0, end));
    payee.remove_prefix(end < payee.size() ? end + 1 : end);
    std::string withoutDigits;
    for (char c : word)
      if (!IsDigit(c)) withoutDigits += c;
    if (withoutDigits.size() == word.size()) AddWord(words, TrimPunctuation(word));
    AddWord(letters, TrimPunctuation(withoutDigits));
  }
  return words.empty() ? letters : words;
}

bool PatternFits(std::string_view pattern, std::string_view payee) {
  const std::string p = ui::Upper(importread::TrimView(pattern));
  const std::string text = ui::Upper(importread::TrimView(payee));
  // An empty text is found in every payee, so an empty pattern would fit them all.
  if (p.empty()) return false;
  if (p.find_first_of("*?") != std::string::npos) return WildcardFits(p, text);
  // The cleaned payee is tried as well, so that "ACME STORE" fits "ACME 0123 STORE". Wildcard
  // patterns see only the payee as written.
  return text.find(p) != std::string::npos || CleanPayee(text).find(p) != std::string::npos;
}

// The result points into `rules` and holds only as long as that object lives unchanged.
const ImportRule* RuleFor(const ImportRules& rules, std::string_view payee) {
  for (const ImportRule& rule : rules.rules)
    if (PatternFits(rule.pattern, payee)) return &rule;
  return nullptr;
}

GroupHistory GroupHistoryOf(const AccountData& data) {
  // One pass over the register: each cleaned payee with the group of its
  // last entry that has one.
  GroupHistory history;
  // Group numbers index the names from 1, so ten names mean groups up to 9. Entries with a number
  // beyond that are passed over.
  const int groups = static_cast<int>(data.groupNames.size()) - 1;
  ForEachEntry(data, [&](const RegisterEntry& entry) {
    const store::EntryRecord& r = entry.main;
    if (r.GroupNo == 0 || r.GroupNo > groups || !ui::IsOneOf(r.Kind, "CDWIPR")) return;
    // A later entry overwrites an earlier one with the same key. Empty keys are left out, or all
    // payees made of numbers would share one group.
    if (std::string key = CleanPayee(r.Remark); !key.empty()) history[std::move(key)] = r.GroupNo;
  });
  return history;
}

void ProposeGroups(ImportFile& file, const AccountData& data, const ImportRules& rules) {
  ProposeGroups(file, GroupHistoryOf(data), rules);
}

// A rule wins over history, and history over a group the line already had from elsewhere; a line
// that neither fits is left as it is.
void ProposeGroups(ImportFile& file, const GroupHistory& history, const ImportRules& rules) {
  for (ImportLine& line : file.lines) {
    if (line.groupFrom == GroupSource::Typed) continue;
    if (const ImportRule* rule = RuleFor(rules, line.payee)) {
      ApplyRule(line, *rule);
      continue;
    }
    // The payee as the register would hold it, so that it reads as its
    // earlier entries do.
    const std::string stored = importread::StoredText(line.payee).substr(0, kRemarkLength);
    // The cut matters: "NORTHERN LIGHTS ELECTRICITY COMPANY" is held as "NORTHERN LIGHTS
    // ELECTRICI", and only a key made from the cut text finds it.
    if (auto last = history.find(CleanPayee(stored)); last != history.end()) {
      line.group = last->second;
      line.groupFrom = GroupSource::History;
    }
  }
}

// History is not consulted here; a line no rule fits keeps its group.
void ApplyRules(ImportFile& file, const ImportRules& rules) {
  for (ImportLine& line : file.lines)
    if (line.groupFrom != GroupSource::Typed)
      if (const ImportRule* rule = RuleFor(rules, line.payee)) ApplyRule(line, *rule);
}

// Adds to `counts` without clearing it, so the caller zeroes it first and may sum several files. A
// line without a group counts as None whatever its groupFrom says.
void CountGroups(const ImportFile& file, GroupCounts& counts) {
  for (const ImportLine& line : file.lines)
    if (line.keep && line.sub >= 0 && line.matched == 0)
      ++counts[static_cast<size_t>(line.group > 0 ? line.groupFrom : GroupSource::None)];
}

std::string GroupCountsText(const ImportFile& file) {
  GroupCounts counts{};
  CountGroups(file, counts);
  return GroupCountsText(counts);
}

// The test skips the first count, so GroupSource::None must stay the enumerator with value 0.
// Three by rule, two from history and one without give "groups: 3 by rule, 2 from history, 0 from
// the file, 1 none".
std::string GroupCountsText(const GroupCounts& counts) {
  // Nothing filed: nothing to say.
  if (std::all_of(std::begin(counts) + 1, std::end(counts), [](int n) { return n == 0; }))
    return "";
  std::string text =
      "groups: " + std::to_string(counts[static_cast<size_t>(GroupSource::Rule)]) + " by rule, " +
      std::to_string(counts[static_cast<size_t>(GroupSource::History)]) + " from history, " +
      std::to_string(counts[static_cast<size_t>(GroupSource::File)]) + " from the file";
  if (const int typed = counts[static_cast<size_t>(GroupSource::Typed)]; typed > 0)
    text += ", " + std::to_string(typed) + " typed";
  return text + ", " + std::to_string(counts[static_cast<size_t>(GroupSource::None)]) + " none";
}

// The cleaned payee as pattern lets the rule fit later payments too: one made from "ACME STORE
// #0123" also fits "ACME STORE #0456".
ImportRule RuleOfLine(const ImportLine& line) {
  ImportRule rule;
  rule.pattern = CleanPayee(line.payee);
  // A payee of nothing but numbers is its own pattern; one of nothing but
  // wildcards would fit every payee, and gives none.
  const std::string_view whole = importread::TrimView(line.payee);
  if (rule.pattern.empty() && whole.find_first_of("*?") == std::string_view::npos)
    rule.pattern = std::string(whole);
  rule.group = line.group;
  rule.remark = line.remark;
  return rule;
}

// Returns "" once the rule is written, else the message to show. Only the file changes; rules
// already loaded must be loaded again to include it.
std::string SaveImportRule(const AccountData& data, const ImportRule& rule,
                           std::string_view payee) {
  // The group is written by name, because ReadRule looks it up by name.
  const std::string name = GroupShown(data, rule.group);
  if (rule.group <= 0 || importread::TrimView(name).empty()) return "NO GROUP NAME TO SAVE";
  if (rule.pattern.empty()) return "NO PAYEE TO SAVE";
  const std::string path = ImportRulesFile(data.account);
  std::string text;
  if (platform::FileExists(path)) {
    bool tooLong = false;
    if (!ui::Guarded(ui::Recovery::Routine, [&] {
          return platform::ReadWholeFile(path, text, kImportRulesLimit, tooLong);
        }))
      return "RULE NOT SAVED";
    if (tooLong) return "RULES FILE OVER 1 MB: RULE NOT SAVED";
  } else {
    text = store::JoinLines({std::begin(kNewFileHeading), std::end(kNewFileHeading)});
  }
  // The file's own line ends; CR LF for a new one.
  const bool lfOnly =
      text.find('\n') != std::string::npos && text.find("\r\n") == std::string::npos;
  const std::string eol = lfOnly ? "\n" : "\r\n";
  // Without this, a rule added after an unfinished last line would run into it.
  if (!text.empty() && text.back() != '\n') text += eol;
  std::string ruleText = store::QuotedItem(rule.pattern) + "," + store::QuotedItem(name);
  if (!rule.remark.empty()) ruleText += "," + store::QuotedItem(rule.remark);
  // Before the first rule that fits the payee already: after it, this one
  // would never be reached.
  const ImportRules now = ParseImportRules(text, data);
  const ImportRule* first = RuleFor(now, payee);
  text.insert(first == nullptr ? text.size() : LineStart(text, first->line), ruleText + eol);
  if (!store::WriteFileBesideData(path, text)) return "RULE NOT SAVED";
  return "";
}

}  // namespace utilities
