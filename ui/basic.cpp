#include "ui/basic.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace ui {

namespace {

// ---- decimal digits ---------------------------------------------------------
// Numbers are formatted from their decimal digits: value = d0.d1d2... x 10^exponent.
// std::to_chars/from_chars are used because they never depend on the locale.

struct Decimal {
  std::string digits;  // no leading zero; empty means zero
  int exponent = 0;    // power of ten of digits[0]
};

// `significant` digits of a finite, non-negative value, rounded to nearest.
Decimal ToDecimal(double value, int significant) {
  Decimal result;
  if (value == 0) return result;
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, significant - 1);
  if (error != std::errc()) return result;
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') result.digits += c;
  int exponent = 0;
  std::string_view expText = text.substr(e + 1);
  if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
  result.exponent = exponent;
  return result;
}

// Rounds to the first `keep` digits, halves away from zero (on the digits).
// keep <= 0 keeps none: the result is zero or a carried 1.
Decimal RoundDigits(Decimal value, int keep) {
  if (value.digits.empty() || keep >= static_cast<int>(value.digits.size())) return value;
  if (keep < 0) return Decimal{};
  bool up = value.digits[static_cast<size_t>(keep)] >= '5';
  value.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && value.digits[static_cast<size_t>(i)] == '9') {
      value.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++value.digits[static_cast<size_t>(i)];
    } else {
      value.digits.insert(value.digits.begin(), '1');
      ++value.exponent;
    }
  }
  size_t last = value.digits.find_last_not_of('0');
  if (last == std::string::npos) return Decimal{};
  value.digits.resize(last + 1);
  return value;
}

std::string TwoDigitExponent(int exponent) {
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return std::string(exponent < 0 ? "-" : "+") + digits;
}

// Inserts "," between groups of three digits.
std::string GroupThousands(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string SpecialText(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

// ---- VAL ---------------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Scanned {
  bool negative = false;
  std::string digits;  // significant digits, leading zeros dropped
  long scale = 0;      // value = 0.digits x 10^scale
  bool anyDigit = false;
};

Scanned ScanNumber(std::string_view text) {
  Scanned s;
  size_t i = 0;
  auto next = [&]() -> char {
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i < text.size() ? text[i] : '\0';
  };
  char c = next();
  if (c == '+' || c == '-') {
    s.negative = c == '-';
    ++i;
  }
  bool point = false;
  long integerDigits = 0;  // significant digits before the point
  long leadingZeros = 0;   // zeros after the point before the first significant digit
  for (c = next(); c != '\0'; c = next()) {
    if (IsDigit(c)) {
      s.anyDigit = true;
      if (s.digits.empty() && c == '0') {
        if (point) ++leadingZeros;
      } else {
        s.digits += c;
        if (!point) ++integerDigits;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++i;
  }
  long exponent = 0;
  if (s.anyDigit && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
    ++i;
    bool negativeExponent = false;
    c = next();
    if (c == '+' || c == '-') {
      negativeExponent = c == '-';
      ++i;
    }
    for (c = next(); IsDigit(c); c = next()) {
      if (exponent < 100000) exponent = exponent * 10 + (c - '0');
      ++i;
    }
    if (negativeExponent) exponent = -exponent;
  }
  s.scale = (integerDigits > 0 ? integerDigits : -leadingZeros) + exponent;
  return s;
}

// ---- PRINT USING fields ------------------------------------------------------

char At(std::string_view mask, size_t i) { return i < mask.size() ? mask[i] : '\0'; }

bool ParseNumberField(std::string_view mask, size_t pos, NumberField& field) {
  NumberField f;
  size_t i = pos;
  if (At(mask, i) == '+') {
    f.leadingPlus = true;
    ++i;
  }
  char c = At(mask, i);
  if (c == '*' || c == '$') {
    if (At(mask, i + 1) != c) return false;
    i += 2;
    if (c == '*') {
      f.asterisk = true;
      f.before += 2;
      if (At(mask, i) == '$') {
        f.dollar = true;
        ++i;
      }
    } else {
      f.dollar = true;
      f.before += 1;
    }
  }
  c = At(mask, i);
  if (c == '.' || c == '#') {
    for (c = At(mask, i); c != '\0'; c = At(mask, ++i)) {
      if (c == '.' && !f.point) {
        f.point = true;
      } else if (c == '#') {
        ++(f.point ? f.decimals : f.before);
      } else if (c == ',' && !f.point) {
        f.comma = true;
        ++f.before;
      } else {
        break;
      }
    }
  }
  if (f.before + f.decimals == 0) return false;
  if (mask.substr(std::min(i, mask.size()), 4) == "^^^^") {
    f.exponent = true;
    i += 4;
  }
  if (!f.leadingPlus && (At(mask, i) == '+' || At(mask, i) == '-')) f.trailingSign = mask[i++];
  f.length = i - pos;
  field = f;
  return true;
}

// The digits of a number in fixed-point form, without sign.
std::string FixedDigits(double magnitude, const NumberField& f) {
  Decimal d = ToDecimal(magnitude, 16);
  d = RoundDigits(d, d.exponent + 1 + f.decimals);
  // All digits down to the last decimal as one string of digits.
  std::string all = d.digits;
  if (!all.empty()) all.append(static_cast<size_t>(d.exponent + 1 + f.decimals) - all.size(), '0');
  if (all.size() < static_cast<size_t>(f.decimals))
    all.insert(0, static_cast<size_t>(f.decimals) - all.size(), '0');
  std::string whole = all.substr(0, all.size() - static_cast<size_t>(f.decimals));
  std::string fraction = all.substr(whole.size());
  if (whole.empty() && !f.point) whole = "0";
  if (f.comma) whole = GroupThousands(whole);
  return f.point ? whole + "." + fraction : whole;
}

// The digits of a number in exponent form, without sign; `before` digits
// stand left of the point.
std::string ExponentDigits(double magnitude, const NumberField& f, int before) {
  if (magnitude == 0) return f.point ? "." + std::string(static_cast<size_t>(f.decimals), '0') + "E+00" : "0E+00";
  int total = before + f.decimals;
  Decimal d = ToDecimal(magnitude, 16);
  d = RoundDigits(d, std::min(std::max(total, 1), 16));
  if (total == 0) {
    // No digit positions at all: only the exponent is shown.
    return std::string(f.point ? "." : "") + "E" + TwoDigitExponent(d.exponent + 1);
  }
  std::string digits = d.digits;
  digits.resize(static_cast<size_t>(total), '0');
  std::string whole = digits.substr(0, static_cast<size_t>(before));
  if (f.comma) whole = GroupThousands(whole);
  std::string text = whole;
  if (f.decimals > 0) text += "." + digits.substr(static_cast<size_t>(before));
  else if (f.point) text += ".";
  return text + "E" + TwoDigitExponent(d.exponent - (before - 1));
}

std::string FormatNumber(const NumberField& f, double value) {
  if (!std::isfinite(value)) {
    std::string text = "%" + SpecialText(value);
    if (text.size() < f.length) text.insert(0, f.length - text.size(), ' ');
    return text;
  }
  bool negative = std::signbit(value) && value != 0;
  std::string text;
  std::string trailing;
  int before = f.before;
  if (f.leadingPlus) {
    text = negative ? "-" : "+";
  } else if (f.trailingSign == '+') {
    trailing = negative ? "-" : "+";
  } else if (f.trailingSign == '-') {
    trailing = negative ? "-" : " ";
  } else {
    if (negative) text = "-";
    // Without a sign position of its own, the exponent form keeps one
    // digit position free for the minus.
    if (!f.dollar) before = std::max(before - 1, 0);
  }
  if (f.dollar) text += '$';
  double magnitude = std::fabs(value);
  text += f.exponent ? ExponentDigits(magnitude, f, before) : FixedDigits(magnitude, f);
  text += trailing;
  if (text.size() < f.length) {
    // A zero goes before a bare point when there is room for it.
    if (text[0] == '.') text.insert(0, 1, '0');
    else if ((text[0] == '+' || text[0] == '-') && text.size() > 1 && text[1] == '.')
      text.insert(1, 1, '0');
  }
  if (text.size() > f.length) return "%" + text;
  text.insert(0, f.length - text.size(), f.asterisk ? '*' : ' ');
  return text;
}

// Text fields: "!", "&" or a backslash pair; returns the field width
// (0 for "&").
bool ParseTextField(std::string_view mask, size_t pos, size_t& length) {
  char c = mask[pos];
  if (c == '!' || c == '&') {
    length = 1;
    return true;
  }
  if (c != '\\') return false;
  size_t i = pos + 1;
  while (i < mask.size() && mask[i] == ' ') ++i;
  if (i >= mask.size() || mask[i] != '\\') return false;
  length = i - pos + 1;
  return true;
}

void AppendText(std::string& out, char kind, size_t width, std::string_view text) {
  if (kind == '&') {
    out += text;
    return;
  }
  std::string_view shown = text.substr(0, width);
  out += shown;
  out.append(width - shown.size(), ' ');
}

void AppendArgText(std::string& out, char kind, size_t width, const UsingArg& arg) {
  if (arg.isText) AppendText(out, kind, width, arg.text);
  else AppendText(out, kind, width, Str(arg.number));
}

double ArgNumber(const UsingArg& arg) { return arg.isText ? Val(arg.text) : arg.number; }

// ---- sixteen digits by integer arithmetic ------------------------------------
// The 16 significant digits of a magnitude, rounded to nearest with ties to
// the even neighbour, are what std::to_chars gives in scientific form with
// 15 decimals. For the magnitudes amounts and balances have, the same digits
// come straight from the double's exact value with one 128-bit product,
// which is several times faster than the general conversion.

__extension__ typedef unsigned __int128 Wide;

constexpr uint64_t kPowersOfTen[] = {1ULL,
                                     10ULL,
                                     100ULL,
                                     1000ULL,
                                     10000ULL,
                                     100000ULL,
                                     1000000ULL,
                                     10000000ULL,
                                     100000000ULL,
                                     1000000000ULL,
                                     10000000000ULL,
                                     100000000000ULL,
                                     1000000000000ULL,
                                     10000000000000ULL,
                                     100000000000000ULL,
                                     1000000000000000ULL,
                                     10000000000000000ULL,
                                     100000000000000000ULL,
                                     1000000000000000000ULL,
                                     10000000000000000000ULL};

// 10^k for 0 <= k <= 20.
Wide WidePowerOfTen(int k) {
  return k <= 19 ? Wide{kPowersOfTen[k]} : Wide{kPowersOfTen[19]} * 10;
}

// magnitude = digits x 10^(exponent - 15), 10^15 <= digits < 10^16. False
// outside 1E-5 <= magnitude < 1E16, where the caller converts in general.
bool SixteenDigits(double magnitude, uint64_t& digits, int& exponent) {
  if (!(magnitude >= 1e-5 && magnitude < 1e16)) return false;
  // A normal double is mantissa x 2^-shift exactly, with the implicit bit
  // as bit 52 of the mantissa.
  const auto bits = std::bit_cast<uint64_t>(magnitude);
  const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int shift = 1075 - static_cast<int>(bits >> 52);
  // log10(2) is about 1233 / 4096: a first guess, at most one too low,
  // which the exact product below puts right.
  int decimal = ((52 - shift) * 1233) >> 12;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int scale = 15 - decimal;
    if (scale < 0 || scale > 20) return false;
    const Wide scaled = Wide{mantissa} * WidePowerOfTen(scale);
    Wide whole = scaled;
    bool up = false;
    if (shift > 0) {
      whole = scaled >> shift;
      const Wide rest = scaled - (whole << shift);
      const Wide half = Wide{1} << (shift - 1);
      up = rest > half || (rest == half && (whole & 1) != 0);
    } else {
      whole = scaled << -shift;
    }
    if (whole < kPowersOfTen[15]) {
      --decimal;
      continue;
    }
    if (whole >= kPowersOfTen[16]) {
      ++decimal;
      continue;
    }
    digits = static_cast<uint64_t>(whole) + (up ? 1 : 0);
    exponent = decimal;
    if (digits == kPowersOfTen[16]) {
      digits = kPowersOfTen[15];
      ++exponent;
    }
    return true;
  }
  return false;
}

// The `count` decimal digits of `value`, leading zeros included.
void WriteDigits(uint64_t value, char* out, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// An amount shown with at most two decimals and fewer than ten whole
// digits, rounded to the decimals shown: the value times 100 (or 10, or 1)
// rounded. The value taken to 16 significant digits first moves that
// product by less than 0.00001, and the product itself is off by less than
// that, so only a product within 0.0001 of a half could come out otherwise;
// for those the answer is false and the general way decides.
bool RoundedAmount(double magnitude, int decimals, uint64_t& rounded) {
  static constexpr double kScale[] = {1, 10, 100};
  if (decimals > 2 || !(magnitude < 1e9)) return false;
  const double scaled = magnitude * kScale[decimals];
  // Below 1E11 the whole part fits, and cutting off the fraction is the
  // floor (without a call to floor).
  const auto down = static_cast<int64_t>(scaled);
  const double rest = scaled - static_cast<double>(down);  // exact
  if (std::fabs(rest - 0.5) < 1e-4) return false;
  rounded = static_cast<uint64_t>(down) + (rest > 0.5 ? 1 : 0);
  return true;
}

// The digits of such an amount, down to the last decimal shown.
bool AmountDigits(double magnitude, int decimals, char* digits, int& count, int& exponent) {
  uint64_t n = 0;
  if (!RoundedAmount(magnitude, decimals, n)) return false;
  count = 0;
  exponent = 0;
  if (n == 0) return true;
  count = 1;
  while (n >= kPowersOfTen[count]) ++count;
  WriteDigits(n, digits, count);
  exponent = count - 1 - decimals;
  return true;
}

// The most common field of all: digits with a point and thousands
// separators but no sign position, fill or currency ("########.##").
bool IsPlainField(const NumberField& f) {
  return !f.leadingPlus && f.trailingSign == 0 && !f.asterisk && !f.dollar && !f.exponent;
}

// The text of a plain field for `n`, the magnitude in units of its last
// decimal, and its sign, without the blanks before it: written from the
// last digit back to `end`. Returns where it starts (at most 31 characters
// before `end`).
char* PlainText(char* end, const NumberField& f, uint64_t n, bool negative) {
  char* p = end;
  for (int i = 0; i < f.decimals; ++i, n /= 10) *--p = static_cast<char>('0' + n % 10);
  if (f.point) *--p = '.';
  if (!f.comma) {
    // Two digits at a time: half the divisions, which wait on each other.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    for (; n >= 10; n /= 100) {
      p -= 2;
      std::memcpy(p, kPairs + 2 * (n % 100), 2);
    }
    if (n > 0) *--p = static_cast<char>('0' + n);
    n = 0;
  }
  for (int group = 0; n > 0; n /= 10) {
    if (group++ == 3) {
      *--p = ',';
      group = 1;
    }
    *--p = static_cast<char>('0' + n % 10);
  }
  const size_t digitsSize = static_cast<size_t>(end - p);
  // A bare point gets its zero when there is room for it; a field
  // without a point shows a zero for nothing.
  if (digitsSize == 0 || (*p == '.' && digitsSize + (negative ? 1 : 0) < f.length)) *--p = '0';
  if (negative) *--p = '-';
  return p;
}

void AppendPlainDigits(std::string& out, const NumberField& f, uint64_t n, bool negative) {
  char text[32];
  char* p = PlainText(text + sizeof text, f, n, negative);
  const size_t size = static_cast<size_t>(text + sizeof text - p);
  if (size > f.length) {
    out += '%';
  } else if (f.length <= sizeof text) {
    // The blanks before the digits go in the same buffer: one append.
    const size_t blanks = f.length - size;
    p -= blanks;
    std::memset(p, ' ', blanks);
  } else {
    out.append(f.length - size, ' ');
  }
  out.append(p, static_cast<size_t>(text + sizeof text - p));
}

// The same written over the field's own characters at `at`; false (and
// nothing written) when the text is wider than the field.
bool WritePlainDigits(char* at, const NumberField& f, uint64_t n, bool negative) {
  // The blanks go in first, over the whole buffer (a fixed size, no call),
  // so that the field is one copy.
  char text[32];
  std::memset(text, ' ', sizeof text);
  const char* p = PlainText(text + sizeof text, f, n, negative);
  const size_t size = static_cast<size_t>(text + sizeof text - p);
  if (size > f.length || f.length > sizeof text) return false;
  std::memcpy(at, text + sizeof text - f.length, f.length);
  return true;
}

// A plain field of an amount RoundedAmount takes.
bool AppendPlainAmount(std::string& out, const NumberField& f, double value) {
  uint64_t n = 0;
  if (!IsPlainField(f) || !RoundedAmount(std::fabs(value), f.decimals, n)) return false;
  AppendPlainDigits(out, f, n, std::signbit(value) && value != 0);
  return true;
}

// The fixed-point form of FormatNumber without building strings: the same
// digits (the value taken to 16 significant digits, then rounded halves
// away from zero), written straight into `out`. False for the forms it
// does not cover (exponents, NaN and infinities, magnitudes from 1E17 on,
// very long fields), which FormatNumber then formats.
bool AppendFixedNumber(std::string& out, const NumberField& f, double value) {
  constexpr int kMaxDigits = 120;
  if (f.exponent || !std::isfinite(value)) return false;
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e17 || f.decimals > 64 || f.length > 150) return false;

  char digits[kMaxDigits + 2];
  int count = 0;
  int exponent = 0;
  if (AmountDigits(magnitude, f.decimals, digits, count, exponent)) {
    // Rounded already: the last digit is the last decimal shown.
  } else if (magnitude != 0) {
    uint64_t sixteen = 0;
    if (magnitude < 1e15 && magnitude == std::floor(magnitude)) {
      // A whole number (a record number, a count) is its own digits.
      const auto whole = static_cast<uint64_t>(magnitude);
      count = 1;
      while (whole >= kPowersOfTen[count]) ++count;
      WriteDigits(whole, digits, count);
      exponent = count - 1;
    } else if (SixteenDigits(magnitude, sixteen, exponent)) {
      WriteDigits(sixteen, digits, 16);
      count = 16;
    } else {
      char buffer[48];
      auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                        std::chars_format::scientific, 15);
      if (error != std::errc()) return false;
      const char* e = std::find(buffer, end, 'e');
      for (const char* q = buffer; q < e; ++q)
        if (*q != '.') digits[count++] = *q;
      const char* expText = e + 1;
      if (expText < end && *expText == '+') ++expText;
      std::from_chars(expText, end, exponent);
    }
  }
  // Rounding to the last decimal shown, as RoundDigits does.
  const int keep = exponent + 1 + f.decimals;
  if (count > 0 && keep < count) {
    if (keep < 0) {
      count = 0;
    } else {
      const bool up = digits[keep] >= '5';
      count = keep;
      if (up) {
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
          ++digits[i];
        } else {
          std::memmove(digits + 1, digits, static_cast<size_t>(count));
          digits[0] = '1';
          ++count;
          ++exponent;
        }
      }
      while (count > 0 && digits[count - 1] == '0') --count;
    }
    if (count == 0) exponent = 0;
  }
  // All digits down to the last decimal, zeros filled in.
  int total = count > 0 ? exponent + 1 + f.decimals : 0;
  if (total > kMaxDigits) return false;
  for (int i = count; i < total; ++i) digits[i] = '0';
  const int lead = total < f.decimals ? f.decimals - total : 0;  // zeros before them

  char text[256];
  size_t n = 0;
  const bool negative = std::signbit(value) && value != 0;
  char trailing = 0;
  if (f.leadingPlus) text[n++] = negative ? '-' : '+';
  else if (f.trailingSign == '+') trailing = negative ? '-' : '+';
  else if (f.trailingSign == '-') trailing = negative ? '-' : ' ';
  else if (negative) text[n++] = '-';
  if (f.dollar) text[n++] = '$';
  const int all = total + lead;
  const int wholeCount = all - f.decimals;
  auto digitAt = [&](int i) { return i < lead ? '0' : digits[i - lead]; };
  if (wholeCount == 0 && !f.point) text[n++] = '0';
  for (int i = 0; i < wholeCount; ++i) {
    if (f.comma && i > 0 && (wholeCount - i) % 3 == 0) text[n++] = ',';
    text[n++] = digitAt(i);
  }
  if (f.point) {
    text[n++] = '.';
    for (int i = wholeCount; i < all; ++i) text[n++] = digitAt(i);
  }
  if (trailing != 0) text[n++] = trailing;
  if (n < f.length) {
    // A zero goes before a bare point when there is room for it.
    size_t at = text[0] == '.' ? 0 : (text[0] == '+' || text[0] == '-') && n > 1 && text[1] == '.' ? 1 : n;
    if (at < n) {
      std::memmove(text + at + 1, text + at, n - at);
      text[at] = '0';
      ++n;
    }
  }
  if (n > f.length) {
    out += '%';
  } else {
    out.append(f.length - n, f.asterisk ? '*' : ' ');
  }
  out.append(text, n);
  return true;
}

void AppendNumber(std::string& out, const NumberField& f, double value, bool general = false) {
  if (general)
    out += FormatNumber(f, value);
  else if (!AppendPlainAmount(out, f, value) && !AppendFixedNumber(out, f, value))
    out += FormatNumber(f, value);
}

// ---- masks taken apart ---------------------------------------------------------

struct MaskPiece {
  enum Kind { Literal, Text, Number } kind = Literal;
  std::string literal;  // Literal: the characters
  char textKind = 0;    // Text: '!', '&' or '\\'
  size_t width = 0;     // Text: the width of a backslash pair
  NumberField number;   // Number
};

struct ParsedMask {
  std::vector<MaskPiece> pieces;
  bool anyField = false;
};

void AddLiteral(ParsedMask& m, char c) {
  if (m.pieces.empty() || m.pieces.back().kind != MaskPiece::Literal) m.pieces.emplace_back();
  m.pieces.back().literal += c;
}

ParsedMask ParseMask(std::string_view mask) {
  ParsedMask m;
  size_t pos = 0;
  while (pos < mask.size()) {
    char c = mask[pos];
    if (c == '_') {
      AddLiteral(m, pos + 1 < mask.size() ? mask[pos + 1] : '_');
      pos += 2;
      continue;
    }
    MaskPiece piece;
    if (ParseTextField(mask, pos, piece.width)) {
      piece.kind = MaskPiece::Text;
      piece.textKind = c;
      pos += piece.width;
    } else if (ParseNumberField(mask, pos, piece.number)) {
      piece.kind = MaskPiece::Number;
      pos += piece.number.length;
    } else {
      AddLiteral(m, c);
      ++pos;
      continue;
    }
    m.anyField = true;
    m.pieces.push_back(std::move(piece));
  }
  return m;
}

// The masks met so far, each taken apart once (a program uses a few dozen;
// masks built from data could grow the table, so it starts over when full).
// A report asks for the same few masks on every line, mostly from the same
// text, so the last few are found again by where their text is (and
// checked to be the same text, since a buffer can be reused for another).
const ParsedMask& MaskOf(std::string_view mask) {
  struct Recent {
    const char* data = nullptr;
    const std::string* text = nullptr;
    const ParsedMask* parsed = nullptr;
  };
  static std::map<std::string, ParsedMask, std::less<>> masks;
  static std::array<Recent, 8> recent;
  static size_t nextRecent = 0;
  for (const Recent& r : recent)
    if (r.data == mask.data() && r.text != nullptr && *r.text == mask) return *r.parsed;
  auto it = masks.find(mask);
  if (it == masks.end()) {
    if (masks.size() >= 512) {
      masks.clear();
      recent = {};
    }
    it = masks.emplace(std::string(mask), ParseMask(mask)).first;
  }
  recent[nextRecent++ % recent.size()] = {mask.data(), &it->first, &it->second};
  return it->second;
}

// `general`: numbers by FormatNumber alone (what the shortcuts are checked against).
void AppendParsed(std::string& out, const ParsedMask& m, const UsingArg* args, size_t count,
                  bool general = false) {
  size_t next = 0;
  // Literal text before the first field of a pass over the mask is taken
  // back when that field gets no value.
  size_t heldFrom = out.size();
  bool holding = true;
  for (;;) {
    for (const MaskPiece& piece : m.pieces) {
      if (piece.kind == MaskPiece::Literal) {
        out += piece.literal;
        continue;
      }
      if (next >= count) {
        if (holding) out.resize(heldFrom);
        return;
      }
      holding = false;
      const UsingArg& arg = args[next++];
      if (piece.kind == MaskPiece::Text)
        AppendArgText(out, piece.textKind, piece.width, arg);
      else
        AppendNumber(out, piece.number, ArgNumber(arg), general);
    }
    if (!m.anyField || next >= count) return;
    heldFrom = out.size();
    holding = true;
  }
}

// STR$ with `precision` significant digits.
std::string StrDigits(double value, int precision) {
  if (!std::isfinite(value)) return value < 0 ? "-Inf" : " " + SpecialText(value);
  std::string sign = value < 0 ? "-" : " ";
  // A whole number that fits the precision is its digits (check numbers,
  // counts): no decimal conversion needed.
  const double magnitude = std::fabs(value);
  if (magnitude < static_cast<double>(kPowersOfTen[precision]) && magnitude == std::floor(magnitude)) {
    char text[20];
    auto whole = static_cast<uint64_t>(magnitude);
    int n = 1;
    while (n < 19 && whole >= kPowersOfTen[n]) ++n;
    WriteDigits(whole, text, n);
    return sign.append(text, static_cast<size_t>(n));
  }
  Decimal d = ToDecimal(magnitude, precision);
  size_t last = d.digits.find_last_not_of('0');
  if (last == std::string::npos) return " 0";
  d.digits.resize(last + 1);
  int count = static_cast<int>(d.digits.size());
  if (d.exponent >= precision || count - d.exponent > precision + 1) {
    std::string mantissa = d.digits.substr(0, 1);
    if (count > 1) mantissa += "." + d.digits.substr(1);
    return sign + mantissa + "E" + TwoDigitExponent(d.exponent);
  }
  if (d.exponent < 0)
    return sign + "." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
  size_t wholeCount = static_cast<size_t>(d.exponent + 1);
  if (wholeCount >= d.digits.size()) return sign + d.digits + std::string(wholeCount - d.digits.size(), '0');
  return sign + d.digits.substr(0, wholeCount) + "." + d.digits.substr(wholeCount);
}

template <typename Int>
Int ClampToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  if (value <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  return static_cast<Int>(value);
}

double RoundHalfEven(double value) {
  double down = std::floor(value);
  double rest = value - down;
  if (rest > 0.5) return down + 1;
  if (rest < 0.5) return down;
  return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

}  // namespace

// ---- numbers to and from text -------------------------------------------------

double Val(std::string_view text) {
  Scanned s = ScanNumber(text);
  if (s.digits.empty()) return 0;
  double value = 0;
  if (s.scale > 400) {
    value = std::numeric_limits<double>::max();
  } else if (s.scale >= -400) {
    std::string number = "0." + s.digits + "e" + std::to_string(s.scale);
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) value = s.scale > 0 ? std::numeric_limits<double>::max() : 0;
  }
  return s.negative ? -value : value;
}

bool ValHasDigits(std::string_view text) { return ScanNumber(text).anyDigit; }

namespace {

AmountReading Refused(std::string reason) {
  AmountReading refused;
  refused.reason = std::move(reason);
  return refused;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Takes a sign off the front; false when there was none.
bool TakeSign(std::string_view& text, bool& negative) {
  if (text.empty() || (text.front() != '-' && text.front() != '+')) return false;
  negative = text.front() == '-';
  text.remove_prefix(1);
  return true;
}

bool TakeSymbol(std::string_view& text, std::string_view symbol) {
  for (std::string_view s : {symbol, std::string_view("$")}) {
    if (!s.empty() && text.starts_with(s)) {
      text.remove_prefix(s.size());
      while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
      return true;
    }
  }
  return false;
}

// The whole part's digits with its thousands separators taken out, or a
// reason: a separator must stand between groups of three, the first group
// one to three digits long.
bool WholeDigits(std::string_view whole, char thousands, std::string& digits, std::string& reason) {
  size_t group = 0;
  bool separated = false;
  for (char c : whole) {
    if (c == thousands) {
      if (group == 0 || group > 3 || (separated && group != 3)) {
        reason = "thousands separator out of place";
        return false;
      }
      separated = true;
      group = 0;
    } else {
      digits += c;
      ++group;
    }
  }
  if (separated && group != 3) {
    reason = "thousands separator out of place";
    return false;
  }
  return true;
}

// The value in cents from the digit strings, halves away from zero.
int64_t CentsOf(const std::string& whole, const std::string& fraction, bool negative) {
  int64_t cents = 0;
  for (char c : whole) cents = cents * 10 + (c - '0');
  std::string two = (fraction + "00").substr(0, 2);
  cents = cents * 100 + (two[0] - '0') * 10 + (two[1] - '0');
  if (fraction.size() > 2 && fraction[2] >= '5') ++cents;
  return negative ? -cents : cents;
}

}  // namespace

AmountReading ReadAmount(std::string_view text, char decimalSeparator,
                         std::string_view currencySymbol) {
  text = TrimBlanks(text);
  if (text.empty()) {
    AmountReading blank;
    blank.ok = blank.blank = true;
    return blank;
  }
  const char thousands = decimalSeparator == ',' ? '.' : ',';
  bool negative = false;
  const bool signFirst = TakeSign(text, negative);
  if (TakeSymbol(text, TrimBlanks(currencySymbol)) && !signFirst) TakeSign(text, negative);

  std::string_view whole = text, fraction;
  bool point = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == decimalSeparator) {
      if (point) return Refused("two decimal separators");
      point = true;
      whole = text.substr(0, i);
      fraction = text.substr(i + 1);
    } else if (c == thousands) {
      if (point) return Refused("thousands separator out of place");
    } else if (c < '0' || c > '9') {
      return Refused("unexpected character \"" + std::string(1, c) + "\"");
    }
  }
  std::string wholeDigits, reason;
  if (!WholeDigits(whole, thousands, wholeDigits, reason)) return Refused(reason);
  const std::string fractionDigits(fraction);
  if (wholeDigits.empty() && fractionDigits.empty()) return Refused("no digits");
  const size_t firstDigit = wholeDigits.find_first_not_of('0');
  if (firstDigit != std::string::npos && wholeDigits.size() - firstDigit > 15)
    return Refused("too many digits");

  AmountReading reading;
  reading.ok = true;
  reading.decimals = static_cast<int>(fractionDigits.size());
  const std::string number = (wholeDigits.empty() ? "0" : wholeDigits) + "." + fractionDigits + "0";
  std::from_chars(number.data(), number.data() + number.size(), reading.value);
  if (negative && reading.value != 0) reading.value = -reading.value;  // "-0" stores as 0
  reading.cents = CentsOf(firstDigit == std::string::npos ? "" : wholeDigits.substr(firstDigit),
                          fractionDigits, negative);
  return reading;
}

std::string Str(double value) { return StrDigits(value, 15); }

std::string StrSingle(float value) { return StrDigits(static_cast<double>(value), 7); }

// ---- string functions ---------------------------------------------------------

std::string LTrim(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string RTrim(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text) { return LTrim(RTrim(text)); }

std::vector<std::string> SplitCommas(std::string_view line) {
  std::vector<std::string> items;
  size_t pos = 0;
  for (;;) {
    size_t comma = line.find(',', pos);
    if (comma == std::string_view::npos) {
      items.emplace_back(line.substr(pos));
      return items;
    }
    items.emplace_back(line.substr(pos, comma - pos));
    pos = comma + 1;
  }
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string Space(int n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

bool IsOneOf(char c, std::string_view letters) {
  return c != '\0' && letters.find(c) != std::string_view::npos;
}

std::string CountOf(long long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string LSet(std::string_view text, size_t width) {
  std::string fixed(text.substr(0, width));
  fixed.resize(width, ' ');
  return fixed;
}

std::string Repeat(std::string_view piece, int count) {
  if (count <= 0) return {};
  if (piece.size() == 1) return std::string(static_cast<size_t>(count), piece[0]);
  std::string out;
  out.reserve(piece.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

std::string Left(std::string_view text, int n) {
  if (n <= 0) return {};
  return std::string(text.substr(0, static_cast<size_t>(n)));
}

std::string Right(std::string_view text, int n) {
  if (n <= 0) return {};
  size_t count = std::min(text.size(), static_cast<size_t>(n));
  return std::string(text.substr(text.size() - count));
}

std::string Mid(std::string_view text, int start) {
  if (start < 1 || static_cast<size_t>(start) > text.size()) return {};
  return std::string(text.substr(static_cast<size_t>(start - 1)));
}

std::string Mid(std::string_view text, int start, int length) {
  if (length < 0) return {};
  return Left(Mid(text, start), length);
}

// ---- rounding -----------------------------------------------------------------

int32_t CInt(double value) { return ClampToInt<int32_t>(RoundHalfEven(value)); }
int16_t CInt16(double value) { return ClampToInt<int16_t>(RoundHalfEven(value)); }
int Fix(double value) { return ClampToInt<int>(std::trunc(value)); }
int IntFloor(double value) { return ClampToInt<int>(std::floor(value)); }

// ---- PRINT USING ----------------------------------------------------------------

void AppendUsingLine(std::string& out, std::string_view mask, std::initializer_list<UsingArg> args) {
  AppendParsed(out, MaskOf(mask), args.begin(), args.size());
}

std::string UsingLine(std::string_view mask, std::initializer_list<UsingArg> args) {
  std::string out;
  AppendParsed(out, MaskOf(mask), args.begin(), args.size());
  return out;
}

std::string UsingLine(std::string_view mask, const std::vector<UsingArg>& args) {
  std::string out;
  AppendParsed(out, MaskOf(mask), args.data(), args.size());
  return out;
}

std::string Using(std::string_view mask, double value) { return UsingLine(mask, {value}); }

std::string Using(std::string_view mask, std::string_view text) { return UsingLine(mask, {text}); }

std::string UsingGeneral(std::string_view mask, double value) {
  const UsingArg arg(value);
  std::string out;
  AppendParsed(out, ParseMask(mask), &arg, 1, true);
  return out;
}

NumberField NumberFieldOf(std::string_view mask) {
  NumberField field;
  if (!mask.empty()) ParseNumberField(mask, 0, field);
  return field;
}

void AppendNumberField(std::string& out, const NumberField& field, double value) {
  AppendNumber(out, field, value);
}

namespace {

// A whole number in units of a plain field's last decimal, within
// RoundedAmount's reach: below 1E9 it is exact, and it is the same n an
// amount of this value gives.
bool WholeUnits(const NumberField& field, int64_t value, uint64_t& n) {
  static constexpr uint64_t kScale[] = {1, 10, 100};
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (!IsPlainField(field) || field.decimals > 2 || magnitude >= 1000000000) return false;
  n = magnitude * kScale[field.decimals];
  return true;
}

}  // namespace

void AppendWholeNumberField(std::string& out, const NumberField& field, int64_t value) {
  uint64_t n = 0;
  if (WholeUnits(field, value, n))
    AppendPlainDigits(out, field, n, value < 0);
  else
    AppendNumber(out, field, static_cast<double>(value));
}

bool WriteNumberField(char* at, const NumberField& field, double value) {
  uint64_t n = 0;
  return IsPlainField(field) && RoundedAmount(std::fabs(value), field.decimals, n) &&
         WritePlainDigits(at, field, n, std::signbit(value) && value != 0);
}

bool WriteWholeNumberField(char* at, const NumberField& field, int64_t value) {
  uint64_t n = 0;
  return WholeUnits(field, value, n) && WritePlainDigits(at, field, n, value < 0);
}

bool AppendNumberBy(NumberWay way, std::string& out, const NumberField& field, double value) {
  switch (way) {
    case NumberWay::Plain:
      return AppendPlainAmount(out, field, value);
    case NumberWay::Fixed:
      return AppendFixedNumber(out, field, value);
    case NumberWay::General:
      break;
  }
  out += FormatNumber(field, value);
  return true;
}

}  // namespace ui
