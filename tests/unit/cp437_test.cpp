#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, SourceTextsBecomeTheirCodes) {
  EXPECT_EQ("╔═╗"_cp, std::string("\xC9\xCD\xBB"));
  EXPECT_EQ("■░▀αßΓ"_cp, std::string("\xFE\xB0\xDF\xE0\xE1\xE2"));
  EXPECT_EQ("→↓↑←"_cp, std::string("\x1A\x19\x18\x1B"));
  EXPECT_EQ("abc"_cp, "abc");
}

TEST(Cp437, EveryCodeRoundTripsThroughUnicode) {
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = platform::Cp437ToUnicode(static_cast<uint8_t>(code));
    int back = platform::UnicodeToCp437(glyph);
    // Code 32 and 0 share the blank; everything else maps back to itself.
    if (code == 255) EXPECT_EQ(back, 255);
    else EXPECT_EQ(back, code) << "code " << code;
  }
}

TEST(Cp437, BadOrUnknownUtf8BecomesQuestionMark) {
  EXPECT_EQ(platform::ToCp437("a\xE2\x82"), "a?");
  EXPECT_EQ(platform::ToCp437("€"), "?");
  EXPECT_EQ(platform::ToUtf8("\xC9\x01"), "╔☺");
}

}  // namespace
