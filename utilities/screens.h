#pragma once
// The commands of the utilities program on the screen, one per MenuCode.

#include <string>

namespace utilities {

void ExportData();    // "UE"
void ImportData();    // "Ui"
void TransferData();  // "UT"
void GraphChecking();     // "PC"
void GraphInvestments();  // "PI"

// The answer Y or N to `question`, shown in the status area (Esc is N).
bool AskYesNo(const std::string& question);

}  // namespace utilities
