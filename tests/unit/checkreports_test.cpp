// The register line, built field by field for every record of a report,
// against the same line written with its PRINT USING masks.
#include "reports/checkreports.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "frame/wiring.h"
#include "state/runstate.h"
#include "store/records.h"
#include "ui/basic.h"
#include "ui/dates.h"

namespace {

// Builds the expected line for one record. The tax flag shows for kind B whatever it holds, for
// other kinds only when it is Y; the cleared flag shows only as Y.
std::string ByMasks(const store::EntryRecord& r, int32_t fileRecord, bool withColumn,
                    double value) {
  const char tax = r.Kind == 'B' || r.TaxFlag == 'Y' ? r.TaxFlag : ' ';
  const char cleared = r.ClearFlag == 'Y' ? 'Y' : ' ';
  // The line number is the file record less 2, so file record 3 prints as 1.
  std::string line =
      ui::UsingLine("##### ", {fileRecord - 2}) + ui::NumericDate(r.Month, r.Day, r.Year);
  line += ui::UsingLine(" \\    \\ & & ### \\                       \\ ########.##",
                        {reports::RegisterTypeName(r), std::string_view(&tax, 1),
                         std::string_view(&cleared, 1), r.GroupNo, r.Remark, r.Amount});
  // Without the column, 12 blanks take its place: one space, eight digits, the point and two
  // decimals.
  line += withColumn ? ui::UsingLine(" ########.##", {value}) : std::string(12, ' ');
  return line;
}

TEST(RegisterLine, FieldByFieldEqualsTheMaskedLine) {
  // Starts from fresh program state; the loop then sets the one setting it varies, the date order.
  frame::ResetProgram();
  std::mt19937 random(28);
  // Some values lie on either side of six characters, the width of the mask's first text field:
  // 999999 and -99999 fill it, 1000000 and -100000 need seven.
  const float checkNumbers[] = {0,
                                1,
                                1234,
                                99999,
                                100000,
                                999999,
                                1000000,
                                1234567,
                                -1,
                                -99999,
                                -1e5f,
                                -123456,
                                12.5f,
                                -0.5f,
                                1e7f,
                                3e38f,
                                std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity()};
  const char kinds[] = {'C', 'D', 'W', 'S', 'B', 'M', 'Z', 'P', 'R', 'U', 'O', 'I', '\0'};
  const char links[] = {'C', 'D', '*', 'S', 'B', 'M'};
  for (int i = 0; i < 20000; ++i) {
    store::EntryRecord r;
    r.Kind = kinds[random() % std::size(kinds)];
    r.LinkMark = links[random() % std::size(links)];
    // Months run from 0 to 13 and days from 0 to 32, so dates that do not exist must also come out
    // alike.
    r.Month = static_cast<uint8_t>(random() % 14);
    r.Day = static_cast<uint8_t>(random() % 33);
    r.Year = static_cast<uint8_t>(random() % 256);
    r.TaxFlag = "YN \0"[random() % 4];
    r.ClearFlag = "YN *"[random() % 4];
    r.GroupNo = static_cast<uint8_t>(random() % 256);
    // The first 200 records go through the 18 listed numbers eleven times and then take the first
    // two again. After that every third record gets a float of arbitrary bits, the others whole
    // numbers from -100000 to 1899999.
    r.CheckNo = i < 200 ? checkNumbers[i % std::size(checkNumbers)]
                        : (i % 3 == 0 ? std::bit_cast<float>(static_cast<uint32_t>(random()))
                                      : static_cast<float>(random() % 2000000) - 100000);
    // Every fifth amount is a double of arbitrary bits. The others run from -20000000.00 to
    // 19999999.99, so some negative ones need nine places where the mask has eight.
    r.Amount =
        i % 5 == 0
            ? std::bit_cast<double>((static_cast<uint64_t>(random()) << 32) | random())
            : static_cast<double>(static_cast<int64_t>(random() % 4000000000) - 2000000000) / 100;
    r.SetRemark(std::string(random() % 30, static_cast<char>('a' + random() % 26)));
    const double value = static_cast<double>(static_cast<int32_t>(random())) / 100;
    const bool withColumn = random() % 2 == 0;
    const int32_t fileRecord = static_cast<int32_t>(random() % 40000);
    // Both sides read this shared setting, so it must be set before either line is built.
    state::G.Config.DateOrder = static_cast<int16_t>(random() % 3);
    ASSERT_EQ(reports::RegisterLine(r, fileRecord, withColumn, value),
              ByMasks(r, fileRecord, withColumn, value))
        << "record " << i;
  }
}

}  // namespace
