#pragma once
// The commands of the utilities program on the screen, one per MenuCode.

#include <string>

namespace utilities {

void ExportData();    // "UE"
void ImportData();    // "Ui"
void TransferData();  // "UT"
void GraphChecking();     // "PC"
void GraphInvestments();  // "PI"

// The check writer, menu W: a batch, one selected check, the test check,
// the layout of the check forms.
void BatchCheckPrint();     // "WB"
void SelectedCheckPrint();  // "WS"
void TestCheckPrint();      // "WT"
void ChangeCheckLayout();   // "WC"

// Whether a file may be written at `path`: yes when nothing is there, else
// the user's answer to "REPLACE FILE? (Y/N)".
bool MayReplace(const std::string& path);

}  // namespace utilities
