#pragma once
// How each bank's CSV download was read, remembered by its header line and
// proposed when a file with that header line comes again: the columns, the
// order of the dates' parts, the decimal mark, the encoding and the
// delimiter. The place of the header line in the new file says which lines
// above it are passed over.
//
// The readings are kept for every account in one text file in the data path
// (CSVREAD.PW7): a bank writes its downloads alike whichever of the user's
// accounts they are of. One line a reading, six quoted items:
//   "date;description;debit;credit",";","date,payee,debit,credit","dmy","comma","file"
// the header line's key (CsvHeaderKey), the delimiter ("," ";" or "tab"),
// the columns, the date order, the decimal mark ("comma", "point" or "file":
// as the amounts show) and the encoding ("utf-8", "windows-1252" or "file").
// A file without a header line is not remembered: nothing in it tells one
// bank's layout from another's (the columns typed for an account are kept
// with the account's import memory instead).
#include <map>
#include <string>
#include <vector>

#include "utilities/importer.h"

namespace utilities {

struct CsvReading {
  CsvMapping mapping;  // columns, date order and delimiter
  ReadSettings settings;
};

struct CsvReadings {
  std::map<std::string, CsvReading> byHeader;  // CsvHeaderKey of the header line -> reading
  std::vector<std::string> refusedLines;       // lines that could not be read, kept as they are
  std::vector<std::string> problems;           // what could not be read, for the user
  bool writable = true;  // false: the file could not be read, and is not written over
};

std::string CsvReadingsFile();  // DataPath + "CSVREAD.PW7"
// The readings remembered; a line that cannot be read is passed over with
// its reason in `problems`, and a file that cannot be read at all gives
// none (and a problem): the import goes on as without them.
CsvReadings LoadCsvReadings();
CsvReadings ParseCsvReadings(const std::string& contents);
// Writes the readings (crash-safely; nothing when the file holds them
// already); false after a failure the error handler has shown.
bool SaveCsvReadings(const CsvReadings& readings);

// The reading remembered for the download `text`: that of the first of its
// first lines whose key is remembered, with the lines above that header
// line passed over (its place in this file counts). False when none is.
bool RememberedReading(const CsvReadings& readings, const std::string& text, CsvReading& reading);
// The key of the header line of `text` as `mapping` reads it; "" for a
// file without one.
std::string HeaderKeyOf(const std::string& text, const CsvMapping& mapping);
// Remembers how a confirmed import read the file of header key `key`: its
// columns, date order and delimiter, and the decimal mark and encoding
// given. A mark or an encoding the file showed is not: many banks write the
// same plain header line, and what one bank's amounts showed would make
// another's unreadable. Nothing for a file without a header line (key "").
// True when the readings changed.
bool RememberReading(CsvReadings& readings, const std::string& key, const CsvMapping& mapping,
                     const ReadSettings& settings);

// The reading in a few words: "columns date,payee,amount; date order dmy;
// decimal comma; 2 lines above the entries".
std::string ReadingText(const CsvReading& reading);
std::string ColumnsText(const CsvMapping& mapping);

}  // namespace utilities
