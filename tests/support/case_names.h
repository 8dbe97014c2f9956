#pragma once
// Readable names for the cases of parameterised tests, so that a failing
// case is named by what it is about rather than by its bytes.
#include <cctype>
#include <string>

namespace testing_support {

// "3_Text": the case's index (names stay unique) and the letters and digits
// of `text` (the only characters a test name may hold, with '_').
inline std::string CaseName(size_t index, const std::string& text) {
  std::string name = std::to_string(index);
  if (!text.empty()) name += '_';
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

}  // namespace testing_support
