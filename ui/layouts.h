#pragma once
// The field layouts of the program's forms, one data line per form:
// the field count, then row, first column and last column of each field.
#include <string>

namespace ui {

// The layout line stored under `tag`; "" for an unknown tag.
std::string LayoutLine(const std::string& tag);

}  // namespace ui
