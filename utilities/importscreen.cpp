#include <map>
#include <string>
#include <vector>

#include "utilities/companion.h"
#include "utilities/importer.h"
#include "utilities/screens.h"

namespace utilities {

void ImportData() { ShowNotYetAvailable("Import of data"); }
void TransferData() { ShowNotYetAvailable("Transfer of data"); }

int ImportCommand(const std::map<std::string, std::string>&, const std::vector<std::string>&, bool,
                  std::string&, std::string& err) {
  err += "UTILPW7.OVL: import is not yet available in this version\n";
  return 1;
}

}  // namespace utilities
