#pragma once
// The settings CONFIG.PW7 gives the run: printer, colours, display, dates,
// currency and page sizes, with their built-in values (those of a run
// without the file). frame/config.h reads them from the file and writes
// them back; everything else only reads them, or changes them for the run.
#include <array>
#include <cstdint>
#include <string>

namespace state {

struct ConfigSettings {
  std::string PrinterDevice = "PRN";  // the file keeps its port, "1:" to "3:"
  std::array<int16_t, 12> ColourTable{15, 1, 14, 4, 7, 5, 9, 7, 15, 0, 4, 0};
  std::string DisplayMode = "F";
  std::string DateStyle = "[MM/DD/YY]";
  int16_t DateOrder = 0;
  std::string CurrencySymbol = "$";
  std::string ClockOption = "Y";
  std::string FormFeedFlag = "N";
  int16_t InsertMode = 1;
  int16_t CurrencyCharCode = 36;
  int16_t FormLength = 66;
  int16_t LinesPerPage = 55;

  bool operator==(const ConfigSettings&) const = default;
};

}  // namespace state
