#pragma once
// Menu item "Other defaults": the settings of CONFIG.PW7 besides the colours
// (default paths, printer port, default account and sub-account, date
// style, currency symbol, page sizes, form feed, display mode) on one form,
// with the days of backups kept, which live in the data path's BACKUP.PW7.
#include <array>
#include <string>

#include "frame/config.h"

namespace setup {

enum OtherDefaultsField {
  kDataPathField = 1,
  kSystemPathField,
  kPortField,
  kAccountField,
  kSubAccountField,
  kDateStyleField,
  kCurrencyField,
  kFormLengthField,
  kLinesPerPageField,
  kFormFeedField,
  kDisplayModeField,
  kBackupDaysField,
  kLastOtherDefaultsField = kBackupDaysField,
};

// The form's fields in the order above (the days of backups are the
// twelfth, on row 18).
inline constexpr const char* kOtherDefaultsLayout =
    " 12,6,29,76,7,29,76,9,29,29,10,29,30,11,29,31,12,29,38,13,29,31,"
    "14,29,31,15,29,31,16,29,29,17,29,29,18,29,31";

// The texts of the form's fields, by field number (element 0 unused).
using OtherDefaultsTexts = std::array<std::string, kLastOtherDefaultsField + 1>;

// The texts the form shows for `values`; the days of backups kept are those
// of the data path in use (G.DataPath).
OtherDefaultsTexts TextsOf(const frame::ConfigValues& values);

// What the check of a filled-in form found.
struct OtherDefaultsCheck {
  frame::ConfigValues values;   // what to save
  int field = 0;                // the field to edit again; 0: all good
  std::string message;          // what is wrong, a sentence
  std::string brief;            // the same for the status area (17 characters at most)
  bool createDataPath = false;  // the new data path is not there yet
  int backupDays = -1;          // the days of backups kept, when changed; -1 otherwise
};

// Checks the fields against what the form showed. A field left as shown
// keeps its value as the file holds it; a changed one is checked and taken.
// A new data path that does not exist is no fault yet: createDataPath says
// so, and the screen asks whether to make it.
OtherDefaultsCheck CheckOtherDefaults(const OtherDefaultsTexts& texts,
                                      const frame::ConfigValues& shown);

// The screen. End, F9 or Enter in the last field saves the changed values
// into CONFIG.PW7; Esc leaves the file as it was.
void EditOtherDefaults();

}  // namespace setup
