#pragma once
// The commands of the utilities program on the screen, one per MenuCode.

#include <string>

namespace utilities {

void ExportData();    // "UE"
void ImportData();    // "Ui"
void TransferData();  // "UT"
void GraphChecking();     // "PC"
void GraphInvestments();  // "PI"

// The check writer, menu W: item B batch, S one selected check, T the test
// check, C the layout of the check forms.
void RunCheckWriter(char item);
void BatchCheckPrint();     // "WB"
void SelectedCheckPrint();  // "WS"
void TestCheckPrint();      // "WT"
void ChangeCheckLayout();   // "WC"

// Whether a file may be written at `path`: yes when nothing is there, else
// the user's answer to "REPLACE FILE? (Y/N)".
bool MayReplace(const std::string& path);

}  // namespace utilities
