#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Cp437, SourceTextsBecomeTheirCodes) {
  EXPECT_EQ("╔═╗"_cp, std::string("\xC9\xCD\xBB"));
  EXPECT_EQ("■░▀αßΓ"_cp, std::string("\xFE\xB0\xDF\xE0\xE1\xE2"));
  EXPECT_EQ("→↓↑←"_cp, std::string("\x1A\x19\x18\x1B"));
  EXPECT_EQ("abc"_cp, "abc");
}

// Codes 1..255 have glyphs of their own and map back to themselves; 0 is
// drawn as the blank and reads back as 32; 255, the code page's hard blank,
// is the no-break space, not a blank.
TEST(Cp437, EveryCodeRoundTripsThroughUnicode) {
  std::set<char32_t> glyphs;
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = platform::Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(glyphs.insert(glyph).second) << "code " << code << " shares its glyph";
    EXPECT_EQ(platform::UnicodeToCp437(glyph), code) << "code " << code;
  }
  EXPECT_EQ(platform::Cp437ToUnicode(0), U' ');
  EXPECT_EQ(platform::UnicodeToCp437(platform::Cp437ToUnicode(0)), 32);
  EXPECT_EQ(platform::Cp437ToUnicode(255), U'\u00A0');
  EXPECT_EQ(platform::Cp437ToUnicode(130), U'\u00E9');  // é
}

TEST(Cp437, BadOrUnknownUtf8BecomesQuestionMark) {
  EXPECT_EQ(platform::ToCp437("a\xE2\x82"), "a?");
  EXPECT_EQ(platform::ToCp437("€"), "?");
  EXPECT_EQ(platform::ToUtf8("\xC9\x01"), "╔☺");
}

}  // namespace
