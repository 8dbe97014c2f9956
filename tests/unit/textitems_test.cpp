/*
 * Checks the reader and the writer of comma- and line-separated items against each other. The
 * first test feeds fixed texts to the reader and compares whole item lists; the second checks the
 * writer's exact bytes and then reads them back, so the two sides must agree on quotes, commas and
 * line ends.
 */
#include "store/textitems.h"

#include <gtest/gtest.h>

#include "frame/wiring.h"
#include "state/runstate.h"

namespace {

using Items = std::vector<std::string>;

TEST(TextItems, ReadsQuotedAndPlainItems) {
  frame::ResetProgram();
  struct Case {
    const char* text;
    Items items;
  };
  const Case cases[] = {
      {"\"a\"\r\n\"b\"\r\n", {"a", "b"}},                      // CR LF
      {"\"a\"\n\"b\"\n", {"a", "b"}},                          // LF
      {"\"a\"\r\"b\"", {"a", "b"}},                            // lone CR, no end
      {"\"Smith, John\",\"x\"\r\n", {"Smith, John", "x"}},     // commas inside quotes
      {"one,two , three\r\n4\r\n", {"one", "two", "three", "4"}},
      {"  \"  kept  \"  ignored,next", {"  kept  ", "next"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},                      // an empty line
      {"a,\r\nb,", {"a", "", "b", ""}},                        // trailing commas
      {"\"open\r\nnext\r\n", {"open", "next"}},               // missing closing quote
      {"a\r\nb\r\n\x1a" "garbage\r\n", {"a", "b"}},            // DOS end-of-file mark
      {"", {}},
  };
  // The case's text is streamed into the failure message, since a shared loop would not otherwise
  // show which case failed.
  for (const Case& c : cases) EXPECT_EQ(store::ReadItems(c.text), c.items) << c.text;
}

TEST(TextItems, WritesQuotedLinesWithCrLf) {
  frame::ResetProgram();
  EXPECT_EQ(store::QuotedItem("Home"), "\"Home\"");
  // Inner double quotes become single ones, so the reader cannot take them for the closing quote.
  EXPECT_EQ(store::QuotedItem("say \"hi\""), "\"say 'hi'\"");
  std::string text = store::JoinLines({store::QuotedItem("a, b"), "12", store::QuotedItem("")});
  EXPECT_EQ(text, "\"a, b\"\r\n12\r\n\"\"\r\n");
  EXPECT_EQ(store::ReadItems(text), (Items{"a, b", "12", ""}));
  EXPECT_EQ(store::JoinLines({}), "");
}

}  // namespace
