#pragma once
// Import of a bank's download (CSV, OFX/QFX, QIF) into a checking account.
#include <map>
#include <string>
#include <vector>

namespace utilities {

// The command line's import: options by name, the file, --dry-run.
int ImportCommand(const std::map<std::string, std::string>& options,
                  const std::vector<std::string>& files, bool dryRun, std::string& out,
                  std::string& err);

}  // namespace utilities
