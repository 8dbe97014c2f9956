// Builds PENNWISE.HLP from the help pages help/NN.txt (UTF-8 text, at most
// 23 lines of 78 characters each): page NN becomes block NN of the file. A
// page number without a file gets a blank block. Fails, naming the page,
// when a page is too long or too wide, holds a character the code page
// lacks, or does not fit its block.
//
//   pennwise_helpbuild HELP_DIR OUTPUT_FILE
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/cp437.h"
#include "ui/help.h"

namespace {

namespace fs = std::filesystem;

constexpr char kStoredAttribute = 0x07;  // the viewer recolours every page

bool Fail(const std::string& what) {
  std::fprintf(stderr, "pennwise_helpbuild: %s\n", what.c_str());
  return false;
}

// The page's 23 x 78 cells followed by blanks up to the whole image.
bool PageImage(const fs::path& file, std::string& chars) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail("cannot read " + file.string());
  chars.clear();
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string cp = platform::ToCp437(line);
    if (std::count(cp.begin(), cp.end(), '?') != std::count(line.begin(), line.end(), '?'))
      return Fail(file.string() + ":" + std::to_string(lineNo) + ": a character the code page lacks");
    if (cp.size() > ui::kHelpPageCols)
      return Fail(file.string() + ":" + std::to_string(lineNo) + ": wider than 78 characters");
    if (lineNo > ui::kHelpPageRows) return Fail(file.string() + ": more than 23 lines");
    cp.resize(ui::kHelpPageCols, ' ');
    chars += cp;
  }
  chars.resize(ui::kHelpPlaneSize, ' ');
  return true;
}

bool Build(const fs::path& helpDir, const fs::path& output) {
  std::map<int, fs::path> pages;
  for (const auto& entry : fs::directory_iterator(helpDir)) {
    std::string name = entry.path().filename().string();
    if (name.size() != 6 || name.substr(2) != ".txt" || !isdigit(name[0]) || !isdigit(name[1]))
      continue;
    pages[std::stoi(name.substr(0, 2))] = entry.path();
  }
  if (pages.empty()) return Fail("no pages in " + helpDir.string());
  std::string file;
  const std::string blankPage(ui::kHelpPlaneSize, ' ');
  const std::string attrs(ui::kHelpPlaneSize, kStoredAttribute);
  for (int page = 1; page <= pages.rbegin()->first; ++page) {
    std::string chars = blankPage;
    auto found = pages.find(page);
    if (found != pages.end() && !PageImage(found->second, chars)) return false;
    std::string block = ui::EncodeHelpImage(chars, attrs);
    if (block.size() > ui::kHelpBlockSize)
      return Fail("page " + std::to_string(page) + " needs " + std::to_string(block.size()) +
                  " bytes, more than a block holds (" + std::to_string(ui::kHelpBlockSize) + ")");
    block.resize(ui::kHelpBlockSize, '\0');
    file += block;
  }
  fs::path temp = output;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out) return Fail("cannot write " + temp.string());
  }
  fs::rename(temp, output);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pennwise_helpbuild HELP_DIR OUTPUT_FILE\n");
    return 2;
  }
  try {
    return Build(argv[1], argv[2]) ? 0 : 1;
  } catch (const std::exception& e) {
    Fail(e.what());
    return 1;
  }
}
