#include "ui/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "platform/console.h"
#include "platform/cp437.h"
#include "tests/support/headless.h"
#include "ui/windows.h"

namespace {

namespace fs = std::filesystem;
using state::G;
using testing_support::RunUntilKeysEnd;
using testing_support::ScreenText;
using testing_support::StartWithKeys;

const fs::path kSourceDir = PENNWISE_SOURCE_DIR;
const fs::path kBinaryDir = PENNWISE_BINARY_DIR;

std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

TEST(HelpFile, DecodesLiteralsRunsAndTheEscapedMarker) {
  // "A", three more "A", the byte 255, then "B" and one more: 7 characters;
  // the rest of the plane is a run of blanks, then an attribute plane of 7s.
  std::string block = Bytes({'A', 255, 3, 255, 0, 'B', 255, 1, ' ', 255, 255, 255, 255, 255, 255,
                             255, 255, 255, 255, 255, 255, 255, 255, 255, 207});  // 7 x 255 + 207
  block += Bytes({7, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 214});
  std::string chars, attrs;
  ui::DecodeHelpImage(block, chars, attrs);
  ASSERT_EQ(chars.size(), 2000u);
  EXPECT_EQ(chars.substr(0, 8), "AAAA\xFF" "BB ");
  EXPECT_EQ(chars.substr(8), std::string(1992, ' '));
  EXPECT_EQ(attrs, std::string(2000, '\x07'));
}

TEST(HelpFile, DecoderStopsAtThePlaneAndTheBlock) {
  // A run past the 2000th byte is cut there; the second plane follows.
  std::string block = "x" + Bytes({255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255}) + "yz";  // 8 x 255 repeats: past the plane
  std::string chars, attrs;
  ui::DecodeHelpImage(block, chars, attrs);
  EXPECT_EQ(chars, std::string(2000, 'x'));
  EXPECT_EQ(attrs.substr(0, 2), "yz");
  // Bytes after the block's 1452 are never read.
  std::string longBlock(ui::kHelpBlockSize, 'q');
  longBlock += std::string(4000, 'r');
  ui::DecodeHelpImage(longBlock, chars, attrs);
  EXPECT_EQ(chars.find('r'), std::string::npos);
  EXPECT_EQ(attrs.find('r'), std::string::npos);
}

TEST(HelpFile, EncoderRoundTripsAndUsesRunsOnlyFromThree) {
  std::string chars(2000, ' ');
  chars.replace(0, 10, "ab\xFF\xFF\xFF" "cc" "ddd");
  std::string attrs(2000, '\x1E');
  std::string encoded = ui::EncodeHelpImage(chars, attrs);
  // Two repeats stay literals; the blanks' 1990 repeats are runs of 255.
  EXPECT_EQ(encoded.substr(0, 16),
            Bytes({'a', 'b', 255, 0, 255, 0, 255, 0, 'c', 'c', 'd', 'd', 'd', ' ', 255, 255}));
  std::string outChars, outAttrs;
  ui::DecodeHelpImage(encoded, outChars, outAttrs);
  EXPECT_EQ(outChars, chars);
  EXPECT_EQ(outAttrs, attrs);
}

TEST(HelpFile, PageListAddsTheGeneralPagesAndSkipsPageZero) {
  EXPECT_EQ(ui::HelpPageList("0708"), (std::vector<int>{7, 8, 46, 47, 48, 49, 50, 51, 65, 66}));
  EXPECT_EQ(ui::HelpPageList("").size(), 8u);
  EXPECT_EQ(ui::HelpPageList("00").size(), 8u);
}

// The built PENNWISE.HLP holds every page of help/ exactly as written.
TEST(HelpFile, BuiltFileHoldsEveryPageAsWritten) {
  std::ifstream in(kBinaryDir / "PENNWISE.HLP", std::ios::binary);
  ASSERT_TRUE(in) << "build/PENNWISE.HLP is missing";
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size() % ui::kHelpBlockSize, 0u);
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(kSourceDir / "help")) {
    std::string name = entry.path().filename().string();
    int page = std::stoi(name.substr(0, 2));
    ASSERT_LE(static_cast<size_t>(page) * ui::kHelpBlockSize, file.size()) << name;
    std::string chars, attrs;
    ui::DecodeHelpImage(std::string_view(file).substr(static_cast<size_t>(page - 1) * ui::kHelpBlockSize,
                                                      ui::kHelpBlockSize),
                        chars, attrs);
    std::ifstream text(entry.path());
    std::string line;
    for (int row = 0; row < ui::kHelpPageRows; ++row) {
      std::string expected = std::getline(text, line) ? platform::ToCp437(line) : "";
      expected.resize(ui::kHelpPageCols, ' ');
      EXPECT_EQ(chars.substr(static_cast<size_t>(row * ui::kHelpPageCols), ui::kHelpPageCols), expected)
          << name << " row " << row + 1;
    }
    ++pages;
  }
  EXPECT_GT(pages, 0);
}

// The page numbers a source line names: each quoted run of two-digit numbers
// ("030405" names 03, 04 and 05).
void CollectTopics(const std::string& line, std::set<std::string>& named) {
  static const std::regex digits("\"((?:[0-9][0-9]){1,6})\"");
  for (std::sregex_iterator it(line.begin(), line.end(), digits), end; it != end; ++it) {
    std::string run = (*it)[1].str();
    for (size_t i = 0; i < run.size(); i += 2) named.insert(run.substr(i, 2));
  }
}

bool MentionsHelp(const std::string& line) {
  std::string lower = line;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("help") != std::string::npos;
}

// The help topics one source file names. A line counts when it mentions help
// (G.HelpTopics = "10"; kHelpPage = "06") or a constant that is assigned to
// HelpTopics (G.HelpTopics = kSearchTopics). In a file that declares a table
// member for help topics (const char* helpTopics;), every line counts, since
// the table's rows carry the topics without naming them.
std::set<std::string> TopicsNamedIn(const fs::path& file) {
  static const std::regex tableMember(R"((char\s*\*|std::string|std::string_view)\s*(const\s*)?\w*[Hh]elp\w*\s*;)");
  static const std::regex assignedConstant(R"(HelpTopics\s*=[^;]*?\b(k[A-Z]\w*))");
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  bool table = false;
  std::set<std::string> constants;
  for (const std::string& line : lines) {
    if (std::regex_search(line, tableMember)) table = true;
    for (std::sregex_iterator it(line.begin(), line.end(), assignedConstant), end; it != end; ++it)
      constants.insert((*it)[1].str());
  }
  std::set<std::string> named;
  for (const std::string& line : lines) {
    bool counts = table || MentionsHelp(line);
    for (const std::string& constant : constants)
      counts = counts || std::regex_search(line, std::regex("\\b" + constant + "\\b"));
    if (counts) CollectTopics(line, named);
  }
  return named;
}

TEST(HelpFile, TopicsAreFoundInTablesConstantsAndHelpLines) {
  fs::path dir = testing_support::TempDirectory();
  std::ofstream(dir / "table.cpp") << "struct Row { const char* name; const char* helpTopics; };\n"
                                      "Row rows[] = {{\"Reports\", \"5220\"}, {\"Other\", \"31\"}};\n";
  std::ofstream(dir / "screen.cpp") << "constexpr const char* kSearchTopics = \"1112\";\n"
                                       "int Width() { return std::stoi(\"77\"); }\n"
                                       "void Show() { G.HelpTopics = ready ? kSearchTopics : \"45\"; }\n";
  std::ofstream(dir / "plain.cpp") << "const char* kLayout = \"0102\";\n"
                                      "void Help() { G.HelpTopics = \"09\"; }\n";
  EXPECT_EQ(TopicsNamedIn(dir / "table.cpp"), (std::set<std::string>{"52", "20", "31"}));
  EXPECT_EQ(TopicsNamedIn(dir / "screen.cpp"), (std::set<std::string>{"11", "12", "45"}));
  EXPECT_EQ(TopicsNamedIn(dir / "plain.cpp"), (std::set<std::string>{"09"}));
}

// Every page number a screen names in the code has its page in help/, so a
// new screen without its page fails here.
TEST(HelpFile, EveryTopicNamedInTheCodeHasAPage) {
  std::set<std::string> named;
  for (const auto& entry : fs::recursive_directory_iterator(kSourceDir)) {
    std::string rel = fs::relative(entry.path(), kSourceDir).generic_string();
    if (rel.rfind("build", 0) == 0 || rel.rfind("tests/", 0) == 0 || rel.rfind(".git", 0) == 0) continue;
    if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
    named.merge(TopicsNamedIn(entry.path()));
  }
  // The code's own topics, found through each way of naming them: a help
  // line, a constant, the menu bar's table and the name-list settings.
  for (const char* known : {"03", "06", "13", "56", "68"}) EXPECT_EQ(named.count(known), 1u) << known;
  for (const char* general : {"46", "47", "48", "49", "50", "51", "65", "66"}) named.insert(general);
  named.erase("00");
  for (const std::string& page : named)
    EXPECT_TRUE(fs::exists(kSourceDir / "help" / (page + ".txt"))) << "no help page " << page;
}

// A help file of 69 pages whose page k reads "PAGE k".
class HelpViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::TempDirectory();
    std::string file;
    for (int page = 1; page <= 69; ++page) {
      std::string chars(2000, ' ');
      chars.replace(0, 8, "PAGE " + std::to_string(page));
      std::string block = ui::EncodeHelpImage(chars, std::string(2000, '\x07'));
      block.resize(ui::kHelpBlockSize, '\0');
      file += block;
    }
    testing_support::WriteFileBytes(dir_ + "PENNWISE.HLP", file);
  }
  void Show(const std::string& topics, const std::string& keys) {
    StartWithKeys(keys);
    G.SystemPath = dir_;
    G.HelpTopics = topics;
    ui::ClearScreen();
    ui::PrintAt("the form underneath", 10, 5, ui::kNormalColours);
    before_ = platform::ScreenText();
    finished_ = RunUntilKeysEnd([] { ui::ShowHelp(); });
  }
  std::string dir_;
  std::string before_;
  bool finished_ = false;
};

TEST_F(HelpViewer, ShowsTheScreensPagesThenTheGeneralOnes) {
  Show("0708", "");
  EXPECT_EQ(ScreenText(2, 2, 7), "PAGE 7");
  EXPECT_EQ(ScreenText(25, 3, 14), "Page 1 of 10");
  EXPECT_EQ(ScreenText(25, 47, 80), "Press PgDn for more or Esc to Quit");
  Show("0708", "{PgDn}Q");  // a typed capital Q pages on like PgDn
  EXPECT_EQ(ScreenText(2, 2, 8), "PAGE 46");
  EXPECT_EQ(ScreenText(25, 3, 14), "Page 3 of 10");
}

TEST_F(HelpViewer, EndsOfTheListSoundTonesAndStay) {
  Show("", "{PgUp}");
  EXPECT_EQ(ScreenText(25, 3, 13), "Page 1 of 8");
  ASSERT_FALSE(platform::ToneLog().empty());
  EXPECT_EQ(platform::ToneLog().back().frequency, 1000);
  Show("", "{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}");
  EXPECT_EQ(ScreenText(2, 2, 8), "PAGE 66");
  EXPECT_EQ(ScreenText(25, 47, 80), "Press PgUp to go back, Esc to Quit");
  EXPECT_EQ(platform::ToneLog().back().frequency, 2000);
}

TEST_F(HelpViewer, StatusIsRedrawnWholeWhenItGetsShorter) {
  Show("010203040506", "{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}"
                       "{PgUp}{PgUp}{PgUp}{PgUp}{PgUp}");
  EXPECT_EQ(ScreenText(25, 2, 15), "▄Page 9 of 14▄");
}

TEST_F(HelpViewer, EscBringsTheScreenBack) {
  Show("0708", "{PgDn}{Esc}");
  EXPECT_TRUE(finished_);
  EXPECT_EQ(platform::ScreenText(), before_);
}

TEST_F(HelpViewer, MissingFileWarnsAndReturns) {
  dir_ += "nowhere/";
  Show("0708", "");  // the warning waits for its key
  EXPECT_NE(platform::ScreenText().find("Help file wasn't found.  Please"), std::string::npos);
  Show("0708", "x");
  EXPECT_TRUE(finished_);
  EXPECT_EQ(platform::ScreenText(), before_);
}

}  // namespace
