/*
 * Splits text into items in one forward pass, and builds the quoted, CR LF ended lines that such a
 * pass can read back. Each round of the ReadItems loop takes one item, then the one separator
 * after it.
 */
#include "store/textitems.h"

#include <algorithm>

namespace store {
namespace {

constexpr char kEndOfFile = 26;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Moves `at` past one line end (CR LF, LF or CR).
void SkipLineEnd(const std::string& text, size_t& at) {
  // Taken as two ends, the CR LF in "a\r\nb" would put an empty item between a and b.
  if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
  ++at;
}

}  // namespace

std::vector<std::string> ReadItems(const std::string& contents) {
  const std::string text = contents.substr(0, contents.find(kEndOfFile));
  std::vector<std::string> items;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::string item;
    if (at < text.size() && text[at] == '"') {
      size_t close = at + 1;
      while (close < text.size() && text[close] != '"' && !IsLineEnd(text[close])) ++close;
      item = text.substr(at + 1, close - at - 1);
      // An unclosed quote stops at the line end, left for the separator step below.
      at = close < text.size() && text[close] == '"' ? close + 1 : close;
      while (at < text.size() && text[at] != ',' && !IsLineEnd(text[at])) ++at;
    } else {
      size_t end = at;
      while (end < text.size() && text[end] != ',' && !IsLineEnd(text[end])) ++end;
      item = text.substr(at, end - at);
      // For an empty item npos + 1 wraps to 0, so erase removes nothing.
      item.erase(item.find_last_not_of(" \t") + 1);
      at = end;
    }
    items.push_back(item);
    if (at >= text.size()) break;
    if (text[at] == ',') {
      ++at;
      // A comma at the very end still ends an (empty) item after it.
      if (at >= text.size()) items.emplace_back();
    } else {
      // After "a\r\n" this reaches the end and the loop stops with one item; "a," gives two.
      SkipLineEnd(text, at);
    }
  }
  return items;
}

std::string QuotedItem(std::string text) {
  // Works on the by-value copy: a"b comes out as "a'b".
  std::replace(text.begin(), text.end(), '"', '\'');
  return "\"" + text + "\"";
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) AppendLine(joined, line);
  return joined;
}

void AppendLine(std::string& text, const std::string& line) {
  text += line;
  text += "\r\n";
}

}  // namespace store
