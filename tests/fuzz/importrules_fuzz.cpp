// The import's rules file from outside bytes (a person writes it), and the
// payee patterns and cleaned payees over any text. Reading ends; every rule
// names a line of the text, a pattern and a group of the account; every
// problem has its line and a message; a cleaned payee holds no digit and
// cleans to itself; the rule saved for a payee fits that payee.
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_support.h"
#include "utilities/importrules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  utilities::AccountData account;
  account.groupNames = {"", "Food", "Car", "^Refunds", "Shop, big"};
  int lines = 1;
  for (char c : text) lines += c == '\n';
  const utilities::ImportRules rules = utilities::ParseImportRules(text, account);
  for (const utilities::ImportRule& rule : rules.rules) {
    fuzz::Require(rule.line >= 1 && rule.line <= lines, "a rule outside the text");
    fuzz::Require(!rule.pattern.empty(), "a rule without a pattern");
    fuzz::Require(rule.group >= 1 && rule.group <= 4, "a rule of a group the account lacks");
  }
  for (const utilities::ImportProblem& problem : rules.problems) {
    fuzz::Require(problem.line >= 1 && problem.line <= lines, "a problem outside the text");
    fuzz::Require(!problem.message.empty(), "a problem without a message");
  }

  // The first line as a pattern, the rest as a payee.
  const size_t cut = text.find('\n');
  const std::string_view pattern = std::string_view(text).substr(0, cut);
  const std::string_view payee =
      cut == std::string::npos ? std::string_view() : std::string_view(text).substr(cut + 1);
  utilities::PatternFits(pattern, payee);
  const std::string cleaned = utilities::CleanPayee(payee);
  fuzz::Require(cleaned.find_first_of("0123456789") == std::string::npos,
                "a cleaned payee with a digit");
  fuzz::Require(utilities::CleanPayee(cleaned) == cleaned, "a cleaned payee that cleans again");
  utilities::ImportLine line;
  line.payee = std::string(payee);
  const std::string saved = utilities::RuleOfLine(line).pattern;
  fuzz::Require(saved.empty() || utilities::PatternFits(saved, payee),
                "a saved rule that does not fit its own payee");
  return 0;
}
