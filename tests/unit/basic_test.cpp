#include "ui/basic.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "frame/wiring.h"
#include "state/runstate.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class Basic : public ::testing::Test {
 protected:
  void SetUp() override { frame::ResetProgram(); }
};

TEST_F(Basic, ValReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"12abc", 12},   {"1,000", 1},   {"", 0},       {"   ", 0},      {"abc", 0},
      {" -3.5", -3.5}, {"\t8", 8},     {"+7", 7},     {"- 5", -5},     {"1 2", 12},
      {"3 . 5", 3.5},  {".5", 0.5},    {"-.25", -0.25}, {"1.2.3", 1.2}, {"1E5", 100000},
      {"1D2", 100},    {"1e-2", 0.01}, {"12E", 12},   {"12E+", 12},    {"2.5E 1", 25},
      {"E5", 0},       {".", 0},       {"-", 0},      {"007", 7},      {"0.00125", 0.00125},
      {"12345678.91", 12345678.91},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ui::Val(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(Basic, ValOutOfRangeStaysFinite) {
  EXPECT_EQ(ui::Val("1E400"), std::numeric_limits<double>::max());
  EXPECT_EQ(ui::Val("-1E99999999"), -std::numeric_limits<double>::max());
  EXPECT_EQ(ui::Val("1E-400"), 0.0);
  EXPECT_EQ(ui::Val("0E999"), 0.0);
}

TEST_F(Basic, ValHasDigitsTellsBlankFromZero) {
  EXPECT_TRUE(ui::ValHasDigits(" 0"));
  EXPECT_TRUE(ui::ValHasDigits("-.5"));
  EXPECT_FALSE(ui::ValHasDigits("   "));
  EXPECT_FALSE(ui::ValHasDigits("-"));
  EXPECT_FALSE(ui::ValHasDigits("x5"));
}

TEST_F(Basic, ReadAmountTakesWhatPeopleType) {
  struct Case {
    const char* text;
    double value;
    int64_t cents;
    int decimals;
  };
  const Case cases[] = {
      {"1,200.00", 1200, 120000, 2},
      {"12,345", 12345, 1234500, 0},
      {"1,234,567.5", 1234567.5, 123456750, 1},
      {"  45.10  ", 45.1, 4510, 2},
      {"$45", 45, 4500, 0},
      {"-$1,234.56", -1234.56, -123456, 2},
      {"$-12", -12, -1200, 0},
      {"$ 7.25", 7.25, 725, 2},
      {"+3", 3, 300, 0},
      {".5", 0.5, 50, 1},
      {"5.", 5, 500, 0},
      {"1234567", 1234567, 123456700, 0},
      {"0.005", 0.005, 1, 3},
      {"-0.005", -0.005, -1, 3},
      {"2.675", 2.675, 268, 3},
      {"1.004", 1.004, 100, 3},
      {"9999999.99", 9999999.99, 999999999, 2},
      {"0000012", 12, 1200, 0},
  };
  for (const Case& c : cases) {
    const ui::AmountReading r = ui::ReadAmount(c.text);
    EXPECT_TRUE(r.ok) << '"' << c.text << "\" " << r.reason;
    EXPECT_FALSE(r.blank) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;  // exactly the double the digits name
    EXPECT_EQ(r.cents, c.cents) << c.text;
    EXPECT_EQ(r.decimals, c.decimals) << c.text;
    EXPECT_EQ(r.reason, "") << c.text;
  }
}

TEST_F(Basic, ReadAmountRefusesWhatItCannotBeSureOf) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"1.200,00", "thousands separator out of place"},
      {"12a", "unexpected character \"a\""},
      {"1,20.0", "thousands separator out of place"},
      {"1,2345", "thousands separator out of place"},
      {",123", "thousands separator out of place"},
      {"1,,234", "thousands separator out of place"},
      {"12,34", "thousands separator out of place"},
      {"1.2.3", "two decimal separators"},
      {"1..2", "two decimal separators"},
      {"1E3", "unexpected character \"E\""},
      {"1 200", "unexpected character \" \""},
      {"- 5", "unexpected character \" \""},
      {"12-", "unexpected character \"-\""},
      {"--5", "unexpected character \"-\""},
      {"-$-5", "unexpected character \"-\""},
      {"45$", "unexpected character \"$\""},
      {"(12.00)", "unexpected character \"(\""},
      {"-", "no digits"},
      {".", "no digits"},
      {"$", "no digits"},
      {"1234567890123456", "too many digits"},
  };
  for (const Case& c : cases) {
    const ui::AmountReading r = ui::ReadAmount(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.reason, c.reason) << c.text;
    EXPECT_EQ(r.value, 0) << c.text;
  }
}

TEST_F(Basic, ReadAmountBlankIsZeroAndSaysSo) {
  for (const char* text : {"", "   ", "\t "}) {
    const ui::AmountReading r = ui::ReadAmount(text);
    EXPECT_TRUE(r.ok && r.blank) << '"' << text << '"';
    EXPECT_EQ(r.value, 0);
  }
  const ui::AmountReading zero = ui::ReadAmount("-0");
  EXPECT_TRUE(zero.ok && !zero.blank);
  EXPECT_FALSE(std::signbit(zero.value));  // never a negative zero in a record
}

TEST_F(Basic, ReadAmountWithADecimalCommaAndAnotherSymbol) {
  const std::string pound = "\x9c";  // the CP437 pound sign
  EXPECT_EQ(ui::ReadAmount("1.234,56", ',').cents, 123456);
  EXPECT_EQ(ui::ReadAmount("-2.500,00", ',').value, -2500);
  EXPECT_EQ(ui::ReadAmount("12,5", ',').value, 12.5);
  EXPECT_EQ(ui::ReadAmount("12.345", ',').value, 12345);
  EXPECT_EQ(ui::ReadAmount("1,234.56", ',').reason, "thousands separator out of place");
  EXPECT_EQ(ui::ReadAmount("12,3,4", ',').reason, "two decimal separators");
  EXPECT_EQ(ui::ReadAmount(pound + "12.50", '.', pound).value, 12.5);
  EXPECT_EQ(ui::ReadAmount("-" + pound + " 3", '.', pound).value, -3);
  EXPECT_EQ(ui::ReadAmount("$3", '.', pound).value, 3);  // "$" is always taken
  EXPECT_EQ(ui::ReadAmount("DM 1.000,-", ',', "DM").reason, "unexpected character \"-\"");
  EXPECT_EQ(ui::ReadAmount("DM 1.000", ',', "DM ").value, 1000);
  EXPECT_FALSE(ui::ReadAmount(pound + "3").ok);  // not the configured symbol
}

TEST_F(Basic, StrWritesBasicNumberTexts) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {5, " 5"},
      {-7, "-7"},
      {0, " 0"},
      {-0.0, " 0"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {123.456, " 123.456"},
      {1234567.5, " 1234567.5"},
      {0.001, " .001"},
      {0.00001, " .00001"},
      {0.1 + 0.2, " .3"},
      {123456789012345.0, " 123456789012345"},
      {999999999999999.0, " 999999999999999"},
      {1e15, " 1E+15"},
      {-2.5e20, "-2.5E+20"},
      {1.5e-20, " 1.5E-20"},
      {kNaN, " NaN"},
      {kInf, " Inf"},
      {-kInf, "-Inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::Str(c.value), c.text) << c.value;
}

TEST_F(Basic, StrSingleUsesSevenDigits) {
  EXPECT_EQ(ui::StrSingle(1e7f), " 1E+07");
  EXPECT_EQ(ui::StrSingle(9999999.0f), " 9999999");
  EXPECT_EQ(ui::StrSingle(1e-7f), " .0000001");
  EXPECT_EQ(ui::StrSingle(1e-8f), " 1E-08");
  EXPECT_EQ(ui::StrSingle(1.234567e-2f), " 1.234567E-02");
  EXPECT_EQ(ui::StrSingle(12345.678f), " 12345.68");
  EXPECT_EQ(ui::StrSingle(0.1f), " .1");
  EXPECT_EQ(ui::StrSingle(-1.5e10f), "-1.5E+10");
}

TEST_F(Basic, StringFunctions) {
  EXPECT_EQ(ui::LTrim("  a b  "), "a b  ");
  EXPECT_EQ(ui::RTrim("  a b  "), "  a b");
  EXPECT_EQ(ui::Trim("  a b  "), "a b");
  EXPECT_EQ(ui::Trim("\ta\t"), "\ta\t");  // only blanks are trimmed
  EXPECT_EQ(ui::Trim("    "), "");
  EXPECT_EQ(ui::Upper("abz AZ 09 \x84\xE1"), "ABZ AZ 09 \x84\xE1");
  EXPECT_EQ(ui::Space(3), "   ");
  EXPECT_EQ(ui::Space(-2), "");
  EXPECT_EQ(ui::Repeat("ab", 3), "ababab");
  EXPECT_EQ(ui::Repeat("ab", 0), "");
  EXPECT_EQ(ui::Repeat("\xCD", 4), "\xCD\xCD\xCD\xCD");  // one character, as a rule line
  EXPECT_EQ(ui::Repeat("=", -3), "");
  EXPECT_EQ(ui::Repeat("", 5), "");
  EXPECT_TRUE(ui::IsOneOf('W', "CDWIO"));
  EXPECT_TRUE(ui::IsOneOf('C', "CDWIO"));
  EXPECT_TRUE(ui::IsOneOf('O', "CDWIO"));
  EXPECT_FALSE(ui::IsOneOf('c', "CDWIO"));
  EXPECT_FALSE(ui::IsOneOf('P', "CDWIO"));
  EXPECT_FALSE(ui::IsOneOf('\0', std::string_view("CD\0", 3)));
  EXPECT_EQ(ui::Left("abcdef", 2), "ab");
  EXPECT_EQ(ui::Left("ab", 5), "ab");
  EXPECT_EQ(ui::Left("ab", -1), "");
  EXPECT_EQ(ui::Right("abcdef", 2), "ef");
  EXPECT_EQ(ui::Right("ab", 5), "ab");
  EXPECT_EQ(ui::Right("ab", 0), "");
  EXPECT_EQ(ui::Mid("abcdef", 3), "cdef");
  EXPECT_EQ(ui::Mid("abcdef", 3, 2), "cd");
  EXPECT_EQ(ui::Mid("abcdef", 5, 10), "ef");
  EXPECT_EQ(ui::Mid("abcdef", 6, 1), "f");
  EXPECT_EQ(ui::Mid("abcdef", 7, 1), "");
  EXPECT_EQ(ui::Mid("abcdef", 0, 2), "");
  EXPECT_EQ(ui::Mid("abcdef", 2, -1), "");
}

TEST_F(Basic, SplitCommasKeepsEveryItemAsWritten) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {" 1,5, 17 ,17", {" 1", "5", " 17 ", "17"}},
      {"a,,b,", {"a", "", "b", ""}},
      {",", {"", ""}},
  };
  for (const auto& [line, items] : cases) EXPECT_EQ(ui::SplitCommas(line), items) << line;
}

TEST_F(Basic, CIntRoundsHalvesToEven) {
  struct Case {
    double value;
    int32_t rounded;
  };
  const Case cases[] = {
      {12.5, 12}, {13.5, 14}, {-2.5, -2}, {-3.5, -4}, {0.5, 0},      {1.5, 2},
      {2.4999, 2}, {2.5001, 3}, {-0.4, 0}, {-1.6, -2}, {7, 7},       {kNaN, 0},
      {1e12, std::numeric_limits<int32_t>::max()}, {-kInf, std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::CInt(c.value), c.rounded) << c.value;
  EXPECT_EQ(ui::CInt16(32767.4), 32767);
  EXPECT_EQ(ui::CInt16(40000), 32767);
  EXPECT_EQ(ui::CInt16(-32768.5), -32768);  // even neighbour, inside the range
  EXPECT_EQ(ui::CInt16(-40000), -32768);
  EXPECT_EQ(ui::CInt16(kNaN), 0);
}

TEST_F(Basic, FixTruncatesAndIntFloors) {
  EXPECT_EQ(ui::Fix(2.7), 2);
  EXPECT_EQ(ui::Fix(-2.7), -2);
  EXPECT_EQ(ui::IntFloor(2.7), 2);
  EXPECT_EQ(ui::IntFloor(-2.5), -3);
  EXPECT_EQ(ui::IntFloor(-3), -3);
  EXPECT_EQ(ui::Fix(kNaN), 0);
  EXPECT_EQ(ui::IntFloor(kNaN), 0);
  EXPECT_EQ(ui::Fix(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(ui::IntFloor(-kInf), std::numeric_limits<int>::min());
}

// Number masks. Unless marked, the expected texts are those of a GW-BASIC
// interpreter for the same mask and double-precision value.
TEST_F(Basic, UsingNumberMasks) {
  struct Case {
    const char* mask;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"##.##", 3.14159, " 3.14"},
      {"###", 2.5, "  3"},  // PRINT USING rounds halves away from zero
      {"###", 3.5, "  4"},
      {"###", -2.5, " -3"},
      {"###", 0, "  0"},
      {"###", 0.4, "  0"},
      {"###", 123, "123"},
      {"###", -12, "-12"},
      {"##.##", 0.5, " 0.50"},  // a zero before the point when there is room
      {"##.##", -0.5, "-0.50"},
      {"+.##", 0.5, "+.50"},
      {"+.##", -0.5, "-.50"},
      {".##", 0.4, ".40"},
      {"##.##", 0, " 0.00"},
      {"#.##", 0.004, "0.00"},
      {"#.##", 0.996, "1.00"},
      {"##.##", 2.675, " 2.68"},  // 2.67499999... in binary
      {"##.##", 1.005, " 1.01"},
      {"##.##", -1.005, "-1.01"},
      {"##.##", 99.994, "99.99"},
      {"###.", 12.6, " 13."},
      {"###.", -0.4, " -0."},
      {"###.##", 1e-20, "  0.00"},
      {"#,###.##", 1234.5, "1,234.50"},
      {"#,###.##", 123.45, "  123.45"},
      {"##,###", 12345, "12,345"},
      {"##########,.##", 1234567.891, "  1,234,567.89"},
      {"##########,.##", -1234567.891, " -1,234,567.89"},
      {"$$###.##", 12.5, "  $12.50"},
      {"$$###.##", -12.5, " -$12.50"},
      {"$$", 5, "$5"},
      {"**###.##", 12.5, "***12.50"},
      {"**###.##", -12.5, "**-12.50"},
      {"**$##.##", 12.5, "**$12.50"},
      {"**$##.##", -1.5, "**-$1.50"},
      {"**", 5, "*5"},
      {"+###", 5, "  +5"},
      {"+###", -5, "  -5"},
      {"+###", 0, "  +0"},
      {"###+", 5, "  5+"},
      {"###+", -5, "  5-"},
      {"###-", 5, "  5 "},
      {"###-", -5, "  5-"},
      {"##.##-", -1.5, " 1.50-"},
      {"##.##%", 12.345, "12.35%"},
      {"#####.#%", 55.55, "   55.6%"},
      {"Total: ##", 7, "Total:  7"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::Using(c.mask, c.value), c.text) << c.mask << " " << c.value;
}

TEST_F(Basic, UsingNumberTooWideGetsPercent) {
  struct Case {
    const char* mask;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"###", 1234, "%1234"},
      {"###", -123, "%-123"},  // the minus needs a position
      {"##.##", 99.995, "%100.00"},
      {"##.##", 123.456, "%123.46"},
      {"#,###.##", -1234.5, "%-1,234.50"},
      {"#,###", 1234567, "%1,234,567"},
      {"###,###.##", -123456.785, "%-123,456.79"},
      {"$$###.##", 12345.5, "%$12345.50"},
      {"##.##", 1e20, "%100000000000000000000.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::Using(c.mask, c.value), c.text) << c.mask << " " << c.value;
}

// A value is first taken to 16 significant digits (the nearest, ties to
// the even one), then rounded to the decimals shown. These cases sit where
// that conversion is easiest to get wrong: ties in the 17th digit, carries
// into a new digit, near powers of ten, and at both ends of the range where
// whole numbers and amounts take a faster way than other values.
TEST_F(Basic, UsingTakesValuesToSixteenDigitsFirst) {
  struct Case {
    const char* mask;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"################", 4503599627370495.5, "4503599627370496"},  // tie, odd: up
      {"################", 4503599627370494.5, "4503599627370494"},  // tie, even: stays
      {"################.#", 1234567890123456.5, "1234567890123456.0"},
      {"#.##", 0.995, "1.00"},  // 0.99499999999999999555...: 0.9950000000000000 first
      {"##.##", 9.999999999999998, "10.00"},
      {"#.###############", 0.1, "0.100000000000000"},
      {"###############.#", 999999999999999.9, "999999999999999.9"},
      {"################", 1e15, "1000000000000000"},
      {"#################", 1e16, "10000000000000000"},
      {"#.######", 0.00001, "0.000010"},
      {"#.######", 0.000009, "0.000009"},
      {"#.##", 0.00001, "0.00"},
      {"###,###,###,###,###", 123456789012345, "123,456,789,012,345"},
      {"###,###,###,###,###", -12345678901234, "-12,345,678,901,234"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::Using(c.mask, c.value), c.text) << c.mask << " " << c.value;
}

// Exponent masks, as GW-BASIC writes them except that it writes "D" for
// doubles where this program writes "E".
TEST_F(Basic, UsingExponentMasks) {
  struct Case {
    const char* mask;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"##.##^^^^", 1234.5, " 1.23E+03"},
      {"##.##^^^^", -1234.5, "-1.23E+03"},
      {"##.##^^^^", 0, " 0.00E+00"},
      {"##.##^^^^", 0.000123, " 1.23E-04"},
      {"##.##^^^^", 9.999, " 1.00E+01"},  // ours: the carry moves the exponent
      {"+#.##^^^^", 1234.5, "+1.23E+03"},
      {"###.^^^^", 1234.5, " 12.E+02"},
      {".####^^^^", 1234.5, ".1235E+04"},
      {"##^^^^", 0, " 0E+00"},
      {"##.###^^^^", 1.5e100, "1.500E+100"},  // ours: beyond GW-BASIC's range
  };
  for (const Case& c : cases) EXPECT_EQ(ui::Using(c.mask, c.value), c.text) << c.mask << " " << c.value;
}

// Our own choices where interpreters differ: correct rounding for values
// below one, and a bare point for a rounded-away small number.
TEST_F(Basic, UsingSmallValuesRoundCorrectly) {
  EXPECT_EQ(ui::Using("###", 0.6), "  1");
  EXPECT_EQ(ui::Using("$$##", 0.5), "  $1");
  EXPECT_EQ(ui::Using(".##", 0.004), ".00");
  EXPECT_EQ(ui::Using("#.##", -0.004), "-.00");
}

TEST_F(Basic, UsingNaNAndInfinityNeverCrash) {
  EXPECT_EQ(ui::Using("#######.##", kNaN), "      %NaN");
  EXPECT_EQ(ui::Using("#######.##", kInf), "      %Inf");
  EXPECT_EQ(ui::Using("##", -kInf), "%-Inf");
  EXPECT_EQ(ui::Using("##.##^^^^", kNaN), "     %NaN");
  EXPECT_EQ(ui::Using("**$##", kInf), " %Inf");
}

TEST_F(Basic, UsingTextMasks) {
  struct Case {
    const char* mask;
    const char* value;
    const char* text;
  };
  const Case cases[] = {
      {"!", "Hello", "H"},        {"!", "", " "},           {"<!>", "xyz", "<x>"},
      {"\\  \\", "Hello", "Hell"}, {"\\  \\", "Hi", "Hi  "}, {"\\\\", "Hello", "He"},
      {"&", "Hello world", "Hello world"}, {"[&]", "", "[]"},
      {"\\ x\\&", "ab", "\\ x\\ab"},  // not a pair of backslashes with blanks: literal
      {"\xB3&\xB3", "\x80\xFF", "\xB3\x80\xFF\xB3"},  // CP437 bytes pass untouched
  };
  for (const Case& c : cases) EXPECT_EQ(ui::Using(c.mask, c.value), c.text) << c.mask << " " << c.value;
}

// Expected texts confirmed with a GW-BASIC interpreter.
TEST_F(Basic, UsingLineWalksTheMask) {
  // Fields in turn, literal text around them.
  EXPECT_EQ(ui::UsingLine("##/##/##", {1, 5, 90}), " 1/ 5/90");
  EXPECT_EQ(ui::UsingLine("#####  \\    \\ !#######.##", {12, "Groceries", "$", 45.5}),
            "   12  Grocer $     45.50");
  EXPECT_EQ(ui::UsingLine("&TOTAL &:   !##########,.##", {"A ", "PURCHASES", "$", 1234567.5}),
            "A TOTAL PURCHASES:   $  1,234,567.50");
  EXPECT_EQ(ui::UsingLine("&&&", {"a", "b", "c"}), "abc");
  // Output stops at the first field without an argument; text up to it stays.
  EXPECT_EQ(ui::UsingLine("[##/##/##]", {1}), "[ 1/");
  EXPECT_EQ(ui::UsingLine("## and ##", {1}), " 1 and ");
  EXPECT_EQ(ui::UsingLine("Total: ##", {}), "");
  // The mask is used again while arguments remain; the text before its
  // first field only comes with a value.
  EXPECT_EQ(ui::UsingLine("<##>", {1, 2, 3}), "< 1>< 2>< 3>");
  EXPECT_EQ(ui::UsingLine("x##y", {1, 2}), "x 1yx 2y");
  // A mask without fields is its text, once.
  EXPECT_EQ(ui::UsingLine("no fields", {1, 2}), "no fields");
  // "_" makes the next character literal.
  EXPECT_EQ(ui::UsingLine("_#_!## _&", {7}), "#! 7 &");
  EXPECT_EQ(ui::UsingLine("##_", {7}), " 7_");
  // Literal "+", "$" and "." that do not start a field.
  EXPECT_EQ(ui::UsingLine("+ $ . ##.", {3}), "+ $ .  3.");
}

TEST_F(Basic, UsingLineMixedArgumentKinds) {
  // A number in a text field is its Str text, a text in a number field its Val.
  EXPECT_EQ(ui::UsingLine("\\   \\|###.#", {12, "4.25x"}), " 12  |  4.3");
  EXPECT_EQ(ui::UsingLine("!", {-3}), "-");
  // Integer and single-precision arguments are numbers.
  EXPECT_EQ(ui::UsingLine("## ## ####.##", {int16_t{7}, uint8_t{200}, 2.5f}), " 7 %200    2.50");
}

TEST_F(Basic, AppendUsingLineAddsToTheLineAndTakesBackUnusedText) {
  std::string line = "REC";
  ui::AppendUsingLine(line, "###:", {42});
  ui::AppendUsingLine(line, " [##/##]", {});  // no value: its leading text goes too
  ui::AppendUsingLine(line, " \\  \\ ####.##", {"Groceries", -2.675});
  EXPECT_EQ(line, "REC 42: Groc   -2.68");
  // The same mask again, after other masks, gives the same text.
  EXPECT_EQ(ui::UsingLine("###:", {42}), " 42:");
}

// The masks the reports and screens use and masks with every sign and fill
// option.
constexpr const char* kShortcutMasks[] = {
    "########.##", "#######.##", "##,###,###.##", "#####",    "###",
    "##",          "######",     "+####.##",      "####.##-", "**###.##",
    "$$####.#",    "**$###.##+", ".##",           "#.#",      "##########.###"};

// Amounts of every size, values a hair either side of a half cent, and
// arbitrary doubles.
std::vector<double> ShortcutValues() {
  std::vector<double> values = {0,
                                -0.0,
                                0.005,
                                -0.005,
                                0.015,
                                2.675,
                                1.005,
                                1e-300,
                                -1e-300,
                                99999999.995,
                                999999999.99,
                                1e9,
                                -1e9 + 0.5,
                                123456.785,
                                4503599627370495.5,
                                1e16};
  std::mt19937_64 random(28);
  for (int i = 0; i < 40000; ++i) {
    const double cents =
        static_cast<double>(static_cast<int64_t>(random() % 200000000001) - 100000000000);
    values.push_back(cents / 100);
    const double half = (std::floor(cents / 10) + 0.5) / 100;
    values.push_back(std::nextafter(half, 1e300));
    values.push_back(std::nextafter(half, -1e300));
    values.push_back(
        std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 90) - 80));
    values.push_back(std::bit_cast<double>(random()));
  }
  return values;
}

// Using takes shortcuts for whole numbers and amounts (and a field taken
// apart once appends the same); the general conversion is the reference.
TEST_F(Basic, UsingShortcutsAgreeWithTheGeneralConversion) {
  const std::vector<double> values = ShortcutValues();
  for (const char* mask : kShortcutMasks) {
    const ui::NumberField field = ui::NumberFieldOf(mask);
    for (double value : values) {
      const std::string general = ui::UsingGeneral(mask, value);
      ASSERT_EQ(ui::Using(mask, value), general) << mask << " " << value;
      std::string appended = "x";
      ui::AppendNumberField(appended, field, value);
      ASSERT_EQ(appended, "x" + general) << mask << " " << value;
    }
  }
}

// Each shortcut on its own, not only behind the one tried before it: where
// it takes a value it gives the general conversion's text, and it takes
// the values it is there for (every amount for the plain field, every
// finite value below 1E16 for the fixed one).
TEST_F(Basic, EachNumberShortcutAloneGivesTheGeneralText) {
  const std::vector<double> values = ShortcutValues();
  for (const char* mask : kShortcutMasks) {
    const ui::NumberField field = ui::NumberFieldOf(mask);
    const bool plainField = !field.leadingPlus && field.trailingSign == 0 && !field.asterisk &&
                            !field.dollar && !field.exponent && field.decimals <= 2;
    const double scale = std::pow(10.0, field.decimals);
    for (double value : values) {
      std::string general = "x";
      ASSERT_TRUE(ui::AppendNumberBy(ui::NumberWay::General, general, field, value));
      // An amount with no more decimals than the field shows.
      const double magnitude = std::fabs(value);
      const bool amount = magnitude < 1e9 && magnitude == std::round(magnitude * scale) / scale;
      for (auto [way, expected] : {std::pair{ui::NumberWay::Plain, plainField && amount},
                                   std::pair{ui::NumberWay::Fixed, std::fabs(value) < 1e16}}) {
        std::string text = "x";
        if (ui::AppendNumberBy(way, text, field, value))
          ASSERT_EQ(text, general) << mask << " " << value << " way " << static_cast<int>(way);
        else
          ASSERT_FALSE(expected) << mask << " " << value << " declined by way "
                                 << static_cast<int>(way);
      }
    }
  }
}

TEST_F(Basic, ACountTakesTheSingularOnlyForExactlyOne) {
  EXPECT_EQ(ui::CountOf(1, "entry", "entries"), "1 entry");
  EXPECT_EQ(ui::CountOf(0, "entry", "entries"), "0 entries");
  EXPECT_EQ(ui::CountOf(2, "duplicate", "duplicates"), "2 duplicates");
  EXPECT_EQ(ui::CountOf(-1, "entry", "entries"), "-1 entries");
  EXPECT_EQ(ui::CountOf(11, "entry", "entries"), "11 entries");
}

// A whole number appended as one (record numbers, groups, check numbers)
// gives the general conversion's text of the same value, in every field:
// the edges of the digit counts and of the shortcut's reach, and random
// whole numbers of every size.
TEST_F(Basic, WholeNumberFieldGivesTheGeneralText) {
  std::vector<int64_t> values = {0,          1,           -1,         9,          -9,
                                 10,         99,          100,        999,        1000,
                                 -1000,      99999,       100000,     -100000,    999999,
                                 1000000,    999999999,   -999999999, 1000000000, -1000000000,
                                 2147483647, -2147483648, INT64_MAX,  INT64_MIN};
  std::mt19937_64 random(2828);
  for (int i = 0; i < 20000; ++i) {
    const int64_t value = static_cast<int64_t>(random() >> (random() % 64));
    values.push_back(value);
    values.push_back(-value);
  }
  for (const char* mask : kShortcutMasks) {
    const ui::NumberField field = ui::NumberFieldOf(mask);
    for (int64_t value : values) {
      std::string general = "x";
      ASSERT_TRUE(
          ui::AppendNumberBy(ui::NumberWay::General, general, field, static_cast<double>(value)));
      std::string whole = "x";
      ui::AppendWholeNumberField(whole, field, value);
      ASSERT_EQ(whole, general) << mask << " " << value;
    }
  }
}

// A field written in place gives what appending it gives, or declines and
// leaves the buffer as it was; it declines only a field or value the plain
// way does not take or whose text is wider than the field.
TEST_F(Basic, NumberFieldWrittenInPlaceIsTheAppendedTextOrNothing) {
  const std::vector<double> values = ShortcutValues();
  std::vector<int64_t> wholes = {0,   7,    -7,    99,     100,    -100,
                                 999, 1000, 99999, 100000, -99999, 999999999};
  for (double value : values)
    if (std::fabs(value) < 1e12 && value == std::floor(value))
      wholes.push_back(static_cast<int64_t>(value));
  for (const char* mask : kShortcutMasks) {
    const ui::NumberField field = ui::NumberFieldOf(mask);
    const bool plainField = !field.leadingPlus && field.trailingSign == 0 && !field.asterisk &&
                            !field.dollar && !field.exponent && field.decimals <= 2;
    auto check = [&](const std::string& appended, bool written, const std::string& buffer,
                     bool plain, double value) {
      if (written) {
        ASSERT_EQ(buffer, appended) << mask << " " << value;
      } else {
        ASSERT_EQ(buffer, std::string(field.length, '#')) << mask << " " << value;
        ASSERT_FALSE(plain && appended.size() == field.length)
            << mask << " " << value << " declined";
      }
    };
    const double scale = std::pow(10.0, field.decimals);
    for (double value : values) {
      std::string appended;
      ui::AppendNumberField(appended, field, value);
      std::string buffer(field.length, '#');
      const bool written = ui::WriteNumberField(buffer.data(), field, value);
      const double magnitude = std::fabs(value);
      const bool amount = magnitude < 1e9 && magnitude == std::round(magnitude * scale) / scale;
      check(appended, written, buffer, plainField && amount, value);
    }
    for (int64_t value : wholes) {
      std::string appended;
      ui::AppendWholeNumberField(appended, field, value);
      std::string buffer(field.length, '#');
      const bool written = ui::WriteWholeNumberField(buffer.data(), field, value);
      check(appended, written, buffer, plainField && value > -1000000000 && value < 1000000000,
            static_cast<double>(value));
    }
  }
}

}  // namespace
