/*
 * Checks how history records are interpreted, with literal inputs and no database. Two
 * table-driven suites cover the choice of value positions and the acceptance of a stored tag
 * count, so a new layout or count is one more row. Plain tests cover AbortCode detection and the
 * display of dates. No state passes between the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "HistoryCsv.h"
#include "torve/identification/HistoryFields.h"

namespace torve::identification {
namespace {

struct FieldsCase {
  // Becomes the suffix of the test's name, so it must be unique within its suite and hold only
  // letters, digits and underscores.
  const char* name;
  HistoryCounts counts;
  HistoryMarkers markers;
  // Expected zero-based positions, MVs first. With two MVs, marker 1 and six fields per MV they
  // are 3 and 3 + 6 = 9, and the DV follows at 15.
  std::vector<int> service;
  std::vector<int> cv;
};

class HistoryFieldsTest : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(HistoryFieldsTest, SelectsEachTagsOwnValueField) {
  const FieldsCase& c = GetParam();
  const HistoryFields fields = SelectHistoryFields(c.counts, c.markers);
  EXPECT_EQ(fields.service, c.service);
  EXPECT_EQ(fields.cv, c.cv);
}

// Counts are MVs, DVs, CVs, misc tags.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryFieldsTest,
    ::testing::Values(
        FieldsCase{"CurrentLayout", {2, 1, 3, 0}, {true, 1}, {3, 9, 15}, {2, 8, 14}},
        FieldsCase{
            "CurrentLayoutWithMiscTags", {2, 2, 1, 2}, {true, 1}, {3, 9, 15, 16, 17, 18}, {2}},
        FieldsCase{"CvTableWithoutAbortCode", {2, 1, 3, 1}, {true, 0}, {2, 8, 14, 15}, {2, 8, 14}},
        // Without CV_Factors the CVs follow the MVs, five fields each.
        FieldsCase{"WithoutCvTable", {2, 1, 3, 0}, {false, 0}, {2, 7, 12, 17, 22, 27}, {}},
        FieldsCase{"WithoutCvTableWithMiscTags", {1, 2, 1, 1}, {false, 0}, {2, 7, 12, 13, 14}, {}},
        FieldsCase{"NoTags", {0, 0, 0, 0}, {true, 1}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
  const char* name;
  std::optional<double> stored;
  std::optional<int> count;
};

class HeaderCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(HeaderCountTest, TakesOnlyAWholeNumberWithinTheLimit) {
  EXPECT_EQ(HeaderCount(GetParam().stored, 40), GetParam().count);
}

// The limit itself is accepted. NaN fails every ordered comparison and 1e300 does not fit an int,
// so both must be turned away before any conversion.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderCountTest,
                         ::testing::Values(CountCase{"Whole", 3.0, 3}, CountCase{"Zero", 0.0, 0},
                                           CountCase{"AtLimit", 40.0, 40},
                                           CountCase{"BeyondLimit", 41.0, std::nullopt},
                                           CountCase{"Fraction", 2.5, std::nullopt},
                                           CountCase{"Negative", -1.0, std::nullopt},
                                           CountCase{"NotANumber", std::nan(""), std::nullopt},
                                           CountCase{"Huge", 1e300, std::nullopt},
                                           CountCase{"Null", std::nullopt, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HistoryMarkersTest, AbortCodeIsFoundWithoutCaseAndTrailingBlanks) {
  EXPECT_EQ(AbortCodeMarker("AbortCode"), 1);
  EXPECT_EQ(AbortCodeMarker("ABORTCODE  "), 1);
  EXPECT_EQ(AbortCodeMarker(" AbortCode"), 0);
  EXPECT_EQ(AbortCodeMarker("ServFac"), 0);
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ((HistoryMarkers{true, 1}.FieldsPerMv()), 6);
  EXPECT_EQ((HistoryMarkers{false, 0}.FieldsPerMv()), 5);
}

// Only the full 19-character form is rewritten; a missing time, a fraction or a non-digit leaves
// the whole text untouched.
TEST(HistoryCsvTest, StoredDateTimeIsShownWithSlashesAndAnyOtherTextAsItIs) {
  EXPECT_EQ(CsvDateTime("2026-03-05 08:01:00"), "2026/03/05 08:01:00");
  EXPECT_EQ(CsvDateTime("2026-03-05"), "2026-03-05");
  EXPECT_EQ(CsvDateTime("2026-03-05 08:01:00.5"), "2026-03-05 08:01:00.5");
  EXPECT_EQ(CsvDateTime("20x6-03-05 08:01:00"), "20x6-03-05 08:01:00");
  EXPECT_EQ(CsvDateTime(""), "");
}

}  // namespace
}  // namespace torve::identification
