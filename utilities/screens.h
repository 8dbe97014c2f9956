#pragma once
// The commands of the utilities program on the screen, one per MenuCode.

#include <string>

#include "utilities/exchange.h"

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

// A date of three fields from `first` on (the loaded layout's), in the
// configured order, as the transfer and export forms take it: shown with
// the slashes between its parts; read (false when it is not a date: the
// user has then corrected the form); or, for one end of a period, left as
// it was when all three fields are blank.
void ShowDateFields(int first, const std::string& numericDate);
bool DateFields(int first, Date& date);
bool OptionalDate(int first, Date& date);

}  // namespace utilities
