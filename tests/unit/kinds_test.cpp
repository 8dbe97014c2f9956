// The rules of the kinds table against the letters each rule is known by:
// every byte is tried, so a wrong row, a missing row or a letter that is
// no kind answering true all show.
#include "store/kinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace {

bool Listed(std::string_view letters, char letter) {
  return letter != '\0' && letters.find(letter) != std::string_view::npos;
}

struct LetterRule {
  const char* rule;
  std::function<bool(char)> holds;
  std::string_view letters;  // exactly the bytes the rule holds for
};

void ExpectExactly(const LetterRule& rule) {
  for (int code = 0; code < 256; ++code) {
    const char letter = static_cast<char>(code);
    const bool listed = Listed(rule.letters, letter);
    EXPECT_EQ(rule.holds(letter), listed) << rule.rule << " for code " << code;
  }
}

TEST(RecordKinds, EachSetRuleHoldsForItsLettersOnly) {
  const LetterRule rules[] = {
      {"posts", store::Posts, "DIOWC"},
      {"adds to the balance", [](char k) { return store::BalanceSign(k) > 0; }, "DIO"},
      {"takes off the balance", [](char k) { return store::BalanceSign(k) < 0; }, "CW"},
      {"in a checking file", store::InCheckingFile, "CDWIOPRBSMZ"},
      {"in a bills file", store::InBillsFile, "USMZ"},
      {"has a form", store::HasForm, "CDWIPROBU"},
      {"can be split", store::CanSplit, "CDWI"},
      {"stored cleared", store::StoredCleared, "PBRO"},
      {"not counted in balancing", store::NotReconciled, "ZPBRMS"},
      {"no balance column", store::NoBalanceColumn, "BSZ"},
      {"not in a budget summary", store::NotInSummary, "MZO"},
      {"not in a checking graph", store::NotInGraph, "MBZ"},
      {"in the investment file", store::InInvestmentFile, "PSCFINDVEZ"},
      {"typed investment kind", store::IsTypedInvestmentKind, "PSCFINDVE"},
      {"holds shares", store::HasShares, "PSDV"},
      {"trades shares", store::TradesShares, "PSD"},
      {"pays out", store::PaysOut, "SNV"},
  };
  for (const LetterRule& rule : rules) ExpectExactly(rule);
}

// The signed rules: the letters that count +1, -1 and 0; every other byte
// (a damaged letter too) gets the rule's default.
struct SignRule {
  const char* rule;
  int (*sign)(char);
  std::string_view plus, minus, zero;
  int otherwise;
};

TEST(RecordKinds, EachSignRuleGivesItsLettersTheirSign) {
  const SignRule rules[] = {
      {"balance", store::BalanceSign, "DIO", "CW", "", 0},
      // One-group register total: B, M, Z and O left out, C, P and W
      // subtract, the others add.
      {"register", store::RegisterSign, "", "CPW", "BMZO", +1},
      // Budget summary: R, D and I count -1, any other kind +1.
      {"summary", store::SummarySign, "", "RDI", "", +1},
      {"checking graph", store::GraphSign, "DIO", "CWPR", "", 0},
      {"investment graph", store::InvestmentGraphSign, "PID", "SNVFE", "", 0},
  };
  for (const SignRule& rule : rules) {
    for (int code = 0; code < 256; ++code) {
      const char letter = static_cast<char>(code);
      int expected = rule.otherwise;
      if (Listed(rule.plus, letter)) expected = +1;
      if (Listed(rule.minus, letter)) expected = -1;
      if (Listed(rule.zero, letter)) expected = 0;
      EXPECT_EQ(rule.sign(letter), expected) << rule.rule << " for code " << code;
    }
  }
}

// Lists and reports give the type name a column of its own: six
// characters for a checking kind, seven for an investment kind.
TEST(RecordKinds, TypeNamesFillTheirColumnExactly) {
  for (const store::RecordKind& kind : store::kRecordKinds) {
    if (kind.typeName != nullptr) {
      EXPECT_EQ(std::string_view(kind.typeName).size(), 6u) << kind.letter;
    }
  }
  for (const store::InvestmentKind& kind : store::kInvestmentKinds)
    EXPECT_EQ(std::string_view(kind.typeName).size(), 7u) << kind.letter;
  EXPECT_EQ(std::string_view(store::kUnknownTypeName).size(), 6u);
  EXPECT_EQ(std::string_view(store::kUnknownInvestmentTypeName).size(), 7u);
}

}  // namespace
