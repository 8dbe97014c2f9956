#pragma once
// The help viewer (F1) and the help file it reads.
//
// PENNWISE.HLP is a row of blocks of 1452 bytes; page k is block k. A block
// holds one screen image of 80 x 25 cells as two planes, the 2000
// characters and then the 2000 attributes, each run-length encoded: a byte
// other than 255 stands for itself, 255 0 is the byte 255, and 255 n
// (1..255) repeats the byte before it n more times. The first 1794 cells of
// the image, taken as 23 rows of 78, are the page.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

constexpr int kHelpBlockSize = 1452;
constexpr int kHelpPlaneSize = 2000;
constexpr int kHelpPageRows = 23;
constexpr int kHelpPageCols = 78;
constexpr const char* kHelpFileName = "PENNWISE.HLP";
// The program error shown when the help file is not there.
constexpr int kHelpFileMissing = 155;
// The pages every screen's help ends with: keys, menus, dates, files,
// printing, data in and out.
constexpr const char* kGeneralHelpPages = "4647484950516566";

// The encoded stream of a screen image (two planes of 2000 bytes each).
std::string EncodeHelpImage(std::string_view chars, std::string_view attrs);

// Decodes one block into the two planes (each 2000 bytes, starting
// cleared); decoding stops at the end of the block or of the second plane.
void DecodeHelpImage(std::string_view block, std::string& chars, std::string& attrs);

// The page numbers F1 shows for a screen's topics: its own two-digit page
// numbers, then the general pages. Page "00" and pairs that are not two
// digits are left out.
std::vector<int> HelpPageList(std::string_view topics);

// F1: shows the pages of state::G.HelpTopics, one at a time, and returns
// with the screen as it was.
void ShowHelp();

}  // namespace ui
