#pragma once
// The PC character set (code page 437). Inside the program every text is a
// std::string of CP437 bytes; this is the one place that converts between
// those bytes and Unicode.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The glyph of a CP437 code, codes 0..31 and 127 included (0 shows as blank).
char32_t Cp437ToUnicode(uint8_t code);

// The CP437 code of a Unicode character, or -1 when the set has none.
// Plain ASCII maps to itself, controls included.
int UnicodeToCp437(char32_t ch);

// UTF-8 text to CP437 bytes; characters without a CP437 code become '?'.
std::string ToCp437(std::string_view utf8);

// CP437 bytes to UTF-8 (control codes as their glyphs, 0 as a blank).
std::string ToUtf8(std::string_view cp437);

// Appends one Unicode character as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace platform

// Program texts are written with their real characters and converted here:
// "╔═╗"_cp is the three CP437 bytes 201, 205, 187.
inline std::string operator""_cp(const char* text, std::size_t length) {
  return platform::ToCp437(std::string_view(text, length));
}
