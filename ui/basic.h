#pragma once
// The text and number helpers of the BASIC runtime the program's formats
// come from: VAL, STR$, the string functions, CINT/FIX/INT and PRINT USING.
// Every screen and report formats its numbers through these, so that all of
// them agree on blanks, signs, rounding and overflow.
//
// Texts are CP437 byte strings; nothing here converts characters.
//
// Numbers read from files can be anything (a memo record keeps text in its
// amount bytes), so every function here accepts NaN and infinities:
//   - Str/StrSingle give " NaN", " Inf" or "-Inf";
//   - PRINT USING number fields show "%NaN", "%Inf" or "%-Inf", right-aligned
//     in the field like any other number that does not fit it;
//   - CInt/CInt16/Fix/IntFloor give 0 for NaN and clamp everything else to
//     the range of their result type.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ui {

// ---- numbers to and from text ---------------------------------------------

// VAL: the value of the number the text starts with. Blanks, tabs and line
// feeds are skipped everywhere ("1 2" is 12); an optional sign, digits with
// one ".", then an exponent "E" or "D" with optional sign. Reading stops at
// the first other character: "12abc" is 12, "1,000" is 1, "" and "abc" are
// 0. Values beyond the double range give the largest double of that sign.
double Val(std::string_view text);

// True when Val finds at least one digit of a number in the text (so a
// blank field is told apart from one holding "0").
bool ValHasDigits(std::string_view text);

// ---- amounts typed by a person ----------------------------------------------
//
// The one rule for money and quantities a person types (every keyboard field
// that takes one) and for amounts in outside text such as a bank's download.
// Val is not it: Val reads "1,200.00" as 1 and "$45" as 0, which is right for
// the program's own files and wrong for what people type.
//
// Accepted, with blanks around it ignored:
//   - an optional sign "+" or "-", before or after the currency symbol;
//   - the currency symbol `currencySymbol` or "$" in front, blanks may follow
//     it ("-$45", "$-45", "DM 12");
//   - digits, with thousands separators only between groups of three in the
//     whole part ("1,200.00", "12,345", "1,234,567");
//   - at most one decimal separator, with or without digits around it
//     (".5", "5.").
// The thousands separator is "," when the decimal separator is ".", and "."
// when it is "," ("1.200,00"). Anything else is refused with a reason:
// "12a", "1,20.0", "1.2.3", "1.200,00" read with a decimal point, "1E3".
// Nothing but blanks is the blank amount 0 (accepted, `blank` set): a field
// left empty holds 0; a reader that needs a number checks `blank`.
// Parentheses for a negative amount are a bank's convention, not this rule:
// such a reader takes them off first.
struct AmountReading {
  bool ok = false;     // the text is an amount
  bool blank = false;  // nothing but blanks (ok, value 0)
  double value = 0;    // the nearest double to the decimal number written
  int64_t cents = 0;   // the value in cents, halves away from zero, from the digits
  int decimals = 0;    // how many digits follow the decimal separator
  std::string reason;  // why the text was refused ("" when ok)
};
// At most 15 digits before the decimal separator (else "too many digits").
AmountReading ReadAmount(std::string_view text, char decimalSeparator = '.',
                         std::string_view currencySymbol = "$");

// STR$ of a double: a leading blank for numbers that are not negative, "-"
// for negative ones; up to 15 significant digits, no trailing zeros, no
// zero before the point (" .5", "-.25"). Numbers needing more than 15
// digits before the point or more than 15 decimals use the exponent form
// " 1E+15", " 1.5E-20".
std::string Str(double value);

// STR$ of a single-precision number: the same with 7 significant digits
// (" 1E+07" from ten million on).
std::string StrSingle(float value);

// ---- string functions -----------------------------------------------------

// LTRIM$ / RTRIM$ and both: only blanks (code 32) are removed.
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);
std::string Trim(std::string_view text);

// The items of a comma-separated data line, as written (no trimming, no
// quotes); "" gives one empty item, "a," two.
std::vector<std::string> SplitCommas(std::string_view line);

// UCASE$: ASCII letters only; bytes above 127 are kept as they are.
std::string Upper(std::string_view text);

// SPACE$: n blanks, "" for n <= 0.
std::string Space(int n);

// INSTR for one character: true when `c` (not code 0) is one of `letters`.
bool IsOneOf(char c, std::string_view letters);

// The count and its noun, singular for exactly one: "1 entry", "2 entries".
std::string CountOf(long long count, std::string_view one, std::string_view many);

// LSET into a field of `width`: padded with blanks, or cut.
std::string LSet(std::string_view text, size_t width);

// STRING$ for a text: `piece` `count` times ("" for count <= 0).
std::string Repeat(std::string_view piece, int count);

// LEFT$ / RIGHT$: at most n characters; n <= 0 gives "".
std::string Left(std::string_view text, int n);
std::string Right(std::string_view text, int n);

// MID$: from the 1-based position `start`, the rest of the text or at most
// `length` characters. A start past the end, a start below 1 or a negative
// length give "".
std::string Mid(std::string_view text, int start);
std::string Mid(std::string_view text, int start, int length);

// ---- rounding -------------------------------------------------------------

// CINT: to the nearest whole number, halves to the even neighbour
// (12.5 -> 12, 13.5 -> 14, -2.5 -> -2). NaN gives 0; values beyond the
// range give its nearest end.
int32_t CInt(double value);
int16_t CInt16(double value);

// FIX: towards zero. INT: downwards (INT(-2.5) is -3). NaN gives 0; values
// beyond the int range give its nearest end.
int Fix(double value);
int IntFloor(double value);

// ---- PRINT USING ----------------------------------------------------------
//
// Mask fields:
//   number  "#" digit positions, one "." for the point, "," left of the point
//           for thousands separators (it is a digit position too), a leading
//           "+" or a trailing "+"/"-" for the sign, "**" (asterisk fill, two
//           positions), "$$" (floating currency, one position and the "$"),
//           "**$", and "^^^^" after the digits for the exponent form.
//           Rounded to the shown decimals, halves away from zero (after
//           taking the value to 16 significant digits, so 2.675 shows as
//           2.68). A negative number needs a position for its "-". A number
//           too wide for its field is printed whole with "%" in front.
//   text    "!" the first character, "\" n blanks "\" the first n+2
//           characters (blank padded), "&" the whole text.
//   "_"     the next mask character is literal.
// Everything else is copied.

// One value of a PRINT USING list: a number or a text. A text argument
// refers to the text it was made from, so it lives only for the call it is
// written in (as in UsingLine(mask, {name, amount})).
struct UsingArg {
  bool isText = false;
  double number = 0;
  std::string_view text;

  // Any arithmetic value is a number (a single character must be given as
  // a text).
  template <typename T>
    requires std::is_arithmetic_v<T>
  UsingArg(T value) : number(static_cast<double>(value)) {}
  UsingArg(std::string_view value) : isText(true), text(value) {}
  UsingArg(const std::string& value) : isText(true), text(value) {}
  UsingArg(const char* value) : isText(true), text(value) {}
};

// PRINT USING mask; args: fields take the arguments in turn; the mask is
// used again from its start while arguments remain. Output stops at the
// first field that finds no argument left (text before it is kept, except
// the text before the first field of a repeated mask). A mask without any
// field gives its literal text once.
// A number given to a text field is formatted as its Str text; a text given
// to a number field counts as its Val.
std::string UsingLine(std::string_view mask, std::initializer_list<UsingArg> args);
std::string UsingLine(std::string_view mask, const std::vector<UsingArg>& args);
// The same, appended to `out` (a report reuses one line buffer). A mask is
// taken apart once and kept, so a line format used for every line of a
// long report costs its parsing only the first time.
void AppendUsingLine(std::string& out, std::string_view mask, std::initializer_list<UsingArg> args);

// PRINT USING mask; value.
std::string Using(std::string_view mask, double value);
std::string Using(std::string_view mask, std::string_view text);

// The same by the general conversion alone, without the shortcuts the
// functions above take for whole numbers and amounts: what those
// shortcuts are checked against.
std::string UsingGeneral(std::string_view mask, double value);

// One number field taken apart once, for a line built field by field for
// every record of a file (a report's lines): AppendNumberField(out, field,
// value) appends what Using(mask, value) gives without finding the mask.
struct NumberField {
  size_t length = 0;
  bool leadingPlus = false;
  char trailingSign = 0;  // '+', '-' or 0
  bool asterisk = false;
  bool dollar = false;
  bool point = false;
  bool comma = false;
  bool exponent = false;
  int before = 0;    // digit positions left of the point ("**", "$$" and "," count)
  int decimals = 0;  // digit positions right of the point
};
// The number field `mask` starts with ("########.##"); a mask that starts
// with none gives an empty field, which shows every value as too wide.
NumberField NumberFieldOf(std::string_view mask);
void AppendNumberField(std::string& out, const NumberField& field, double value);
// The same for a whole number (a record number, a group, a check number):
// a plain field gets its digits without the rounding of an amount.
void AppendWholeNumberField(std::string& out, const NumberField& field, int64_t value);
// For a line built in a buffer of its own: the text AppendNumberField (or
// AppendWholeNumberField) gives, written over the field's `field.length`
// characters at `at`, for the plain fields and values the shortcut takes
// whose text is that long. False, with nothing written, for the others.
bool WriteNumberField(char* at, const NumberField& field, double value);
bool WriteWholeNumberField(char* at, const NumberField& field, int64_t value);

// The ways a number field is formatted: the general conversion, and the two
// shortcuts Using and AppendNumberField try first (Plain, then Fixed) for
// the fields and values they cover. A shortcut either declines (false,
// nothing appended) or appends what the general conversion gives; each is
// held to that on its own by the tests.
enum class NumberWay { General, Fixed, Plain };
bool AppendNumberBy(NumberWay way, std::string& out, const NumberField& field, double value);

}  // namespace ui
