/*
 * Shows the help pages of the current screen and packs and unpacks the run-length coded images
 * they are stored as. ShowHelp saves the screen, builds the page list, opens the help file and
 * hands both to BrowsePages, which waits for keys and redraws when the page changes. A redraw
 * reads one block, decodes it into characters and attributes, and prints the characters inside the
 * frame. The encoder and decoder must agree on the marker byte and on the plane size.
 */
#include "ui/help.h"

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "state/runstate.h"
#include "ui/basic.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace ui {
namespace {

constexpr uint8_t kRunMarker = 255;
constexpr int kMinimumRun = 3;  // shorter repeats cost no more as literals

// Writes the first byte of a run as a literal and the rest as repeat counts. Five equal bytes
// "AAAAA" become A, 255, 4, while "AAA" leaves a run of 2 and goes out as three literals.
void EncodePlane(std::string_view plane, std::string& out) {
  size_t i = 0;
  while (i < plane.size()) {
    auto byte = static_cast<uint8_t>(plane[i]);
    out += static_cast<char>(byte);
    // A literal 255 needs the 0 after it, or the decoder would take the next byte as a repeat
    // count.
    if (byte == kRunMarker) out += '\0';
    size_t run = 0;
    while (i + 1 + run < plane.size() && plane[i + 1 + run] == plane[i]) ++run;
    i += 1 + run;
    if (run < kMinimumRun) {
      // Short repeats go out as literals.
      for (size_t k = 0; k < run; ++k) {
        out += static_cast<char>(byte);
        if (byte == kRunMarker) out += '\0';
      }
      continue;
    }
    while (run > 0) {
      // A count has to fit in one byte, so 300 repeats go out as 255 255 and then 255 45. A piece
      // is never 0, which would decode as a literal 255.
      size_t piece = run > 255 ? 255 : run;
      out += static_cast<char>(kRunMarker);
      out += static_cast<char>(piece);
      run -= piece;
    }
  }
}

// Decodes one plane from `block` starting at `pos`; stops at 2000 bytes.
std::string DecodePlane(std::string_view block, size_t& pos) {
  std::string plane;
  plane.reserve(kHelpPlaneSize);
  char last = '\0';
  while (plane.size() < kHelpPlaneSize && pos < block.size()) {
    auto byte = static_cast<uint8_t>(block[pos++]);
    if (byte != kRunMarker) {
      last = static_cast<char>(byte);
      plane += last;
      continue;
    }
    // A marker that is the last byte of the block has no count, so decoding ends there.
    if (pos >= block.size()) break;
    auto count = static_cast<uint8_t>(block[pos++]);
    if (count == 0) {
      last = static_cast<char>(kRunMarker);
      plane += last;
      continue;
    }
    // A run reaching past the plane is cut at 2000 bytes; pos already stands behind its count,
    // where the next plane begins.
    size_t room = kHelpPlaneSize - plane.size();
    plane.append(count < room ? count : room, last);
  }
  return plane;
}

// The open help file, closed however the viewer is left.
struct HelpFile {
  platform::FileHandle handle = -1;
  HelpFile() = default;
  ~HelpFile() { platform::CloseFile(handle); }
  // A copy would close the same handle a second time.
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;
};

void DrawViewerFrame() {
  for (int row = 1; row <= platform::kRows; ++row) {
    PrintAt("▐"_cp, row, 1, kCalculatorColours);
    PrintAt("▌"_cp, row, 80, kCalculatorColours);
  }
  PrintAt(Repeat("▀"_cp, 35) + "▌  Pennwise 7    "_cp + Repeat("▀"_cp, 26), 1, 2, kCalculatorColours);
  PrintAt(Repeat("▄"_cp, 78), 25, 2, kCalculatorColours);
}

// Reads block `page` of the help file; a page beyond the end reads short
// and the screen keeps what it showed.
bool ReadPageBlock(platform::FileHandle file, int page, std::string& block) {
  block.assign(kHelpBlockSize, '\0');
  size_t got = 0;
  bool ok = Guarded(Recovery::Routine, [&] {
    // Page 1 starts at offset 0 and page 46 at 45 * 1452 = 65340. The buffer keeps its full size
    // until after Guarded, so a repeated read has the same room.
    return platform::ReadAt(file, int64_t{page - 1} * kHelpBlockSize, block.data(), block.size(), got);
  });
  block.resize(got);
  return ok && got > 0;
}

void ShowPage(platform::FileHandle file, int page) {
  std::string block;
  if (ReadPageBlock(file, page, block)) {
    std::string chars, attrs;
    DecodeHelpImage(block, chars, attrs);
    // Row r starts at cell r * 78 and lands on screen row r + 2, columns 2 to 79, so the 23 rows
    // fill the inside of the frame.
    for (int r = 0; r < kHelpPageRows; ++r)
      PrintAt(chars.substr(static_cast<size_t>(r * kHelpPageCols), kHelpPageCols), r + 2, 2,
              kCalculatorColours);
  }
  // The stored attributes are not kept: the whole page takes the viewer's colours.
  Highlight(1, 1, platform::kRows, 80, kCalculatorColours);
}

// The frame's bottom row is drawn again first, so a shorter status never
// keeps the tail of a longer one.
void ShowStatus(int entry, int count) {
  PrintAt("Page" + Str(entry) + " of" + Str(count), 25, 3, kMessageColours);
  PrintAt(entry < count ? "Press PgDn for more or Esc to Quit" : "Press PgUp to go back, Esc to Quit",
          25, 47, kMessageColours);
}

// Needs at least one page, which HelpPageList provides by adding the general pages. entry counts
// from 1 and stays within 1..count, since a key that would leave the range only sounds a tone.
void BrowsePages(platform::FileHandle file, const std::vector<int>& pages) {
  int count = static_cast<int>(pages.size());
  int entry = 1;
  for (bool redraw = true;;) {
    if (redraw) {
      ShowPage(file, pages[static_cast<size_t>(entry - 1)]);
      // Frame and status come after the page because ShowPage recolours the whole screen, which
      // would wipe out the status line's own colours.
      DrawViewerFrame();
      ShowStatus(entry, count);
    }
    redraw = false;
    std::string key = platform::WaitKey();
    char last = key.empty() ? '\0' : key.back();
    if (key == "\x1b") return;
    if (last == 'Q') {  // PgDn arrives as 0, 81 ("Q")
      if (entry < count) ++entry, redraw = true;
      else platform::Tone(2000, 1);
    } else if (last == 'I') {  // PgUp: 0, 73 ("I")
      if (entry > 1) --entry, redraw = true;
      else platform::Tone(1000, 1);
    }
  }
}

}  // namespace

std::string EncodeHelpImage(std::string_view chars, std::string_view attrs) {
  std::string out;
  EncodePlane(chars, out);
  EncodePlane(attrs, out);
  return out;
}

void DecodeHelpImage(std::string_view block, std::string& chars, std::string& attrs) {
  // Keeps a longer view from being decoded into the bytes of the following block.
  if (block.size() > kHelpBlockSize) block = block.substr(0, kHelpBlockSize);
  size_t pos = 0;
  chars = DecodePlane(block, pos);
  attrs = DecodePlane(block, pos);
  // A block that ends early leaves short planes; filling them up lets ShowPage cut its 23 rows
  // without running off the end.
  chars.resize(kHelpPlaneSize, ' ');
  attrs.resize(kHelpPlaneSize, '\0');
}

// Topics must hold an even number of characters, because the general pages are joined on before
// the pairs are cut: "0012" gives 12 and then 46, 47 and so on, but "123" would give 12, 34, 64.
// Repeated pages are kept.
std::vector<int> HelpPageList(std::string_view topics) {
  std::string all = std::string(topics) + kGeneralHelpPages;
  std::vector<int> pages;
  for (size_t i = 0; i + 1 < all.size(); i += 2) {
    char tens = all[i], units = all[i + 1];
    if (tens < '0' || tens > '9' || units < '0' || units > '9') continue;
    int page = (tens - '0') * 10 + (units - '0');
    if (page != 0) pages.push_back(page);
  }
  return pages;
}

void ShowHelp() {
  SaveScreen(1);
  ClearScreen();
  DrawViewerFrame();
  std::vector<int> pages = HelpPageList(state::G.HelpTopics);
  std::string path = platform::FindSystemFile(state::G.SystemPath, kHelpFileName);
  HelpFile help;
  if (platform::OpenFile(path, platform::OpenMode::Read, help.handle) != 0) {
    // 155 is a warning, so this returns instead of throwing and the saved screen is still restored
    // below.
    RaiseError(kHelpFileMissing);
  } else {
    BrowsePages(help.handle, pages);
  }
  RestoreScreen(1);
}

}  // namespace ui
