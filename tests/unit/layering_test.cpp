// The layers of the program, lowest first, and the rule that an include
// never points upwards: platform < basic helpers < record layouts < run
// state < ui < store < forms < commands < frame < companion programs. Within a layer
// one module (a .cpp with its .h) may use another, but never in a circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = PENNWISE_SOURCE_DIR;

// The layer of a source path relative to the source tree, -1 for files
// outside the program's layers (tests, tools, benchmarks, main.cpp).
int LayerOf(const std::string& path) {
  auto in = [&](const char* prefix) { return path.rfind(prefix, 0) == 0; };
  if (in("platform/")) return 0;
  if (in("ui/basic.")) return 1;
  if (in("store/records.")) return 2;
  if (in("state/")) return 3;
  if (in("ui/")) return 4;
  if (in("store/")) return 5;
  if (in("forms/")) return 6;
  for (const char* folder : {"checking/", "reconcile/", "invest/", "names/", "reports/"})
    if (in(folder)) return 7;
  if (in("frame/")) return 8;
  if (in("utilities/") || in("setup/")) return 9;
  return -1;
}

std::string ModuleOf(const std::string& path) { return path.substr(0, path.rfind('.')); }

struct Include {
  std::string from;
  std::string to;
};

std::vector<Include> ProgramIncludes() {
  std::vector<Include> includes;
  const std::regex quoted(R"(^\s*#\s*include\s+"([^"]+)\")");
  for (const auto& entry : fs::recursive_directory_iterator(kSourceDir)) {
    if (!entry.is_regular_file()) continue;
    std::string rel = fs::relative(entry.path(), kSourceDir).generic_string();
    std::string ext = entry.path().extension().string();
    if ((ext != ".cpp" && ext != ".h") || LayerOf(rel) < 0) continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
      if (std::regex_search(line, match, quoted)) includes.push_back({rel, match[1].str()});
  }
  return includes;
}

TEST(Layering, NoIncludePointsUpwards) {
  std::vector<std::string> upward;
  for (const Include& inc : ProgramIncludes()) {
    int to = LayerOf(inc.to);
    if (to < 0 || to > LayerOf(inc.from)) upward.push_back(inc.from + " -> " + inc.to);
  }
  EXPECT_TRUE(upward.empty()) << ::testing::PrintToString(upward);
}

// Every circle of modules that include each other, each named from the
// module where the walk entered it round to that module again.
std::vector<std::string> IncludeCircles() {
  std::map<std::string, std::set<std::string>> uses;
  for (const Include& inc : ProgramIncludes()) {
    std::string from = ModuleOf(inc.from), to = ModuleOf(inc.to);
    if (from != to) uses[from].insert(to);
  }
  std::map<std::string, int> mark;  // 1 on the path being walked, 2 done
  std::vector<std::string> path, circles;
  std::function<void(const std::string&)> walk = [&](const std::string& module) {
    mark[module] = 1;
    path.push_back(module);
    for (const std::string& next : uses[module]) {
      if (mark[next] == 1) {
        std::string circle;
        for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at)
          circle += *at + " -> ";
        circles.push_back(circle + next);
      } else if (mark[next] == 0) {
        walk(next);
      }
    }
    path.pop_back();
    mark[module] = 2;
  };
  for (const auto& [module, targets] : uses)
    if (mark[module] == 0) walk(module);
  return circles;
}

TEST(Layering, ModulesIncludeEachOtherInNoCircle) {
  const std::vector<std::string> circles = IncludeCircles();
  EXPECT_TRUE(circles.empty()) << ::testing::PrintToString(circles);
}

}  // namespace
