#pragma once
// The texts a person types into a field of money or a quantity, and what
// each must become: the number it says, or a refusal (the field's message,
// the field edited again, nothing written). Every such field runs the whole
// table, so that all of them read a typed amount alike.
#include <string>
#include <vector>

namespace testing_support {

struct TypedAmount {
  const char* text;
  bool taken;    // false: refused with the field's message
  double value;  // the number stored when taken
};

inline const std::vector<TypedAmount>& TypedAmounts() {
  static const std::vector<TypedAmount> cases = {
      {"1,200.00", true, 1200}, {"$45", true, 45},
      {"12,345", true, 12345},  {"$1,234.56", true, 1234.56},
      {"7.25", true, 7.25},     {"1.200,00", false, 0},
      {"12a", false, 0},        {"1,20.0", false, 0},
      {"1.2.3", false, 0},      {"1E3", false, 0},
  };
  return cases;
}

// The value of a refused case's correction, typed over it once the field
// is edited again.
inline constexpr const char* kCorrection = "25";
inline constexpr double kCorrectionValue = 25;

}  // namespace testing_support
