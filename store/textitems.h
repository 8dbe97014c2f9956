#pragma once
// Small text files of items, as the BASIC runtime reads and writes them:
// items separated by commas or line ends, each either in double quotes or
// plain. Lines end with CR LF.
#include <string>
#include <vector>

namespace store {

// The items of `contents` in order, quotes removed.
//  - Blanks and tabs before an item are skipped.
//  - A quoted item runs to the closing quote (commas inside belong to it);
//    anything after the quote up to the next comma or line end is ignored.
//  - A plain item runs to the next comma or line end, trailing blanks cut.
//  - A line end is CR LF, a lone LF or a lone CR; an empty line is an empty
//    item; the line end after the last line adds nothing.
//  - The DOS end-of-file mark (code 26) ends the contents.
std::vector<std::string> ReadItems(const std::string& contents);

// `text` in double quotes. A double quote inside cannot be read back, so it
// is written as a single quote.
std::string QuotedItem(std::string text);

// The lines, each followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);
// One line of those, added to `text`.
void AppendLine(std::string& text, const std::string& line);

}  // namespace store
