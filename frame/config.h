#pragma once
// The configuration file CONFIG.PW7 in the start directory: 14 lines of
// comma-separated items (texts in quotes, plain integers). Lines 1..13 hold
// the defaults the setup program maintains; line 14 holds the paths and
// account in use and a MenuCode to run at the next start, so that they
// survive the hand-over to a companion program.
#include <cstdint>
#include <string>

#include "state/configsettings.h"

namespace frame {

enum ConfigMode {
  kConfigLoad = 0,            // read the file into the run state
  kConfigSaveCurrent = 1,     // re-read, then write line 14 from the run state
  kConfigSaveNewAccount = 2,  // save-current after a change of account: the run
                              // state's active sub-account (1) is kept and saved
  kConfigClearTemporary = 3,  // re-read, then write line 14 empty
};

// The file's full name: G.StartDirectory + "CONFIG.PW7".
std::string ConfigFilePath();

// A program that ran read-only kept the text of CONFIG.PW7 instead of
// writing it (platform::KeepConfigText); once it holds the data for
// writing, the text kept is written to the file.
void WriteKeptConfig();

// Load: menuCode receives line 14's pending MenuCode. Save-current: menuCode
// is written as the pending one. Clear-temporary: menuCode is not used.
// A missing file is not read (the built-in values stay); a file that cannot
// be written is left as it is. A file that is there but could not be read at
// the load or at the save is not saved over (a notice says so, once).
void ConfigFile(int mode, std::string& menuCode);

// The active sub-account line 1 keeps for the next start; 0 when there is
// no file, it could not be read or holds no number there.
int StoredSubAccount();

// After sub-accounts of the account in use were deleted or inserted, and
// at the next start (should the program have stopped in between): the note
// that change left in the data path (names::kSubAccountNote) gives line 1
// its new sub-account number, as the one in use got it. Only that item of
// the file changes (a file not laid out in the 14 lines is written whole,
// as a save writes it), and only while it holds the number from before the
// change; then the note goes (it stays while the file cannot be written).
// `atStart`: the run state's sub-account, loaded from the file before, gets
// the new number too (in a run it has followed the change already).
void FollowSubAccountNote(bool atStart);

// At start-up, after the load: a data or program path that does not exist
// (a DOS drive letter, a disk not mounted) is reported once and the run uses
// the current directory for it. The file itself is not changed.
void UseExistingPaths();

// The defaults of line 1 that live only in the file: the default data and
// system paths and the default account.
struct ConfigDefaults {
  std::string dataPath;
  std::string systemPath;
  int16_t account = 0;
};

// Line 1's defaults as the file holds them (empty and 0 without a file).
// Like ReadOtherDefaults, it counts as the load for the save that follows:
// a file that could not be read is then not saved over (the save shows a
// notice and returns false).
ConfigDefaults ReadConfigDefaults();

// The setup program's save: lines 1..13 from `defaults` and the run state
// (printer port, sub-account, colours, options), line 14 as the file holds
// it, with the page and currency values of the run state. Written
// atomically; false (error shown) when the file could not be written.
bool SaveConfigDefaults(const ConfigDefaults& defaults);

// Everything the file holds: the run's settings, and the items that live
// only in the file (line 1's defaults, line 14's values in use). The table
// of items in config.cpp says on which line and at which item each is
// written, and drives the reading, the writing and the item-by-item save.
struct ConfigValues : state::ConfigSettings {
  // Line 1; its printer port is the settings' PrinterDevice.
  std::string DefaultDataPath;  // as the file holds them; "" = the start directory
  std::string DefaultSystemPath;
  int16_t DefaultAccount = 0;  // 0: none set, account 1 is used
  int16_t SubAccount = 1;      // the active sub-account
  // Line 14: what was in use when the file was saved, and the MenuCode to
  // run at the next start (its page and currency values are settings).
  std::string CurrentDataPath;
  std::string CurrentSystemPath;
  int16_t CurrentAccount = 0;
  std::string MenuCode;

  bool operator==(const ConfigValues&) const = default;
};

// The port a printer device is written as: its last two characters when
// they are one of "1:", "2:", "3:", else port 1; and the device of a port
// ("PRN" for port 1, else "LPT" and the port).
std::string PortOf(const std::string& device);
std::string DeviceOf(const std::string& port);

// The file's values for the setup program's "Other defaults" form, read
// with the defaults of a load applied (a page length of 0 reads as 66), so
// the form shows what the program uses.
ConfigValues ReadOtherDefaults();

// Writes the values of `after` that differ from `before` into the file,
// item by item: every other item, line and anything after line 14 stay as
// the file has them. A changed default path or account also clears the one
// in use on line 14, so the next start of Pennwise (the return from the
// setup program) uses the new default. A file that is missing or not laid
// out in the 14 lines is written whole. Atomic; false (error shown) when the
// file could not be written. Nothing changed: nothing is written.
bool SaveOtherDefaults(const ConfigValues& before, const ConfigValues& after);

}  // namespace frame
