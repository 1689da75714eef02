/*
 * Checks reading numbers and texts in free format from records held in memory. The reader keeps
 * one position between calls: a read starts on a fresh record, takes in further records until its
 * targets are filled, and drops what is left of the last one. The order of calls in a test
 * therefore matters, and LastRecord, RecordIndex, BackRecord and AtEnd are used to follow the
 * position. Targets that a read does not reach, or that meet a null item, keep their earlier
 * values, which is why variables start from markers such as -7 or -1.
 */
#include <gtest/gtest.h>

#include "TestData.h"
#include "torve/textio/FreeFormatReader.h"
#include "torve/textio/Lines.h"

namespace torve::textio {
namespace {

TEST(FreeFormatReader, ThreeIntegersFailOnATextRecordAndOneStepBackReadsTheInteger) {
  for (const char* textLine : {"'FC101           '", "FC101", "\"FC101\""}) {
    FreeFormatReader reader({"60", textLine, "1.0 2.0"});
    std::int32_t count = 0, unused = -7, unit = -7;
    // The first record fills count, and the read goes on to the text record for the second
    // integer, where it fails. Values stored before the failure stay, so count is 60 although the
    // read as a whole reports an error.
    EXPECT_EQ(reader.Read({count, unused, unit}), ReadResult::kConversionError) << textLine;
    EXPECT_EQ(count, 60);
    EXPECT_EQ(unused, -7);
    EXPECT_EQ(reader.LastRecord(), textLine);
    // A failed read leaves the position on the record that failed, index 1 here, and not behind
    // it. One step back therefore lands on index 0, where the 60 can be read again, and the text
    // record is next in line.
    ASSERT_TRUE(reader.BackRecord());
    count = 0;
    EXPECT_EQ(reader.Read({count}), ReadResult::kOk);
    EXPECT_EQ(count, 60);
    std::string name;
    // The width of 16 pads the five characters of FC101 with eleven blanks, so the three spellings
    // give the same string.
    EXPECT_EQ(reader.Read({FreeTarget(name, 16)}), ReadResult::kOk);
    EXPECT_EQ(name, "FC101           ");
  }
}

TEST(FreeFormatReader, EachReadStartsOnANewRecordAndDropsTheRest) {
  FreeFormatReader reader({"1 2 3", "4,5", "", "6"});
  std::int32_t a = 0, b = 0;
  EXPECT_EQ(reader.Read({a}), ReadResult::kOk);
  EXPECT_EQ(a, 1);
  // The 2 and 3 left on the first record are gone, so a becomes 4 and not 2.
  EXPECT_EQ(reader.Read({a, b}), ReadResult::kOk);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 5);
  // After a successful read the index names the next record to read: records 0 and 1 are used up,
  // which gives 2.
  EXPECT_EQ(reader.RecordIndex(), 2u);
  EXPECT_EQ(reader.Read({a}), ReadResult::kOk);  // the empty record gives nothing; 6 follows
  EXPECT_EQ(a, 6);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.Read({a}), ReadResult::kEndOfFile);
  EXPECT_EQ(reader.SkipRecord(), ReadResult::kEndOfFile);
}

TEST(FreeFormatReader, SkipRecordAndBackRecord) {
  FreeFormatReader reader({"\"NAME    \"", "\"2026/ 5/ 7\"", "\" 9: 5: 3\"", "5,7,1,1,3"});
  // There is no record before the first one, so the step back is refused.
  EXPECT_FALSE(reader.BackRecord());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reader.SkipRecord(), ReadResult::kOk);
  EXPECT_EQ(reader.LastRecord(), "\" 9: 5: 3\"");
  std::int16_t v[5] = {};
  EXPECT_EQ(reader.Read({v[0], v[1], v[2], v[3], v[4]}), ReadResult::kOk);
  EXPECT_EQ(v[0], 5);
  EXPECT_EQ(v[4], 3);
  // The read has moved the position to 4, behind the last record. Two steps back give 3 and then
  // 2, the record with the time.
  ASSERT_TRUE(reader.BackRecord());
  ASSERT_TRUE(reader.BackRecord());
  std::string time;
  // Without a width the text keeps its own length, including the leading blank inside the quotes.
  EXPECT_EQ(reader.Read({FreeTarget(time)}), ReadResult::kOk);
  EXPECT_EQ(time, " 9: 5: 3");
}

TEST(FreeFormatReader, TextsAcrossLines) {
  // A block of (NMV + 1) x NCV names read in one read; the file holds fewer, the rest stays blank.
  FreeFormatReader reader(
      {"'CV1             ','MV2             ',", "'CV2             ',", "'kg/h'"});
  std::vector<std::string> names(6, std::string(16, ' '));
  // The comma that ends a record and the line end after it count as one separator, so no null item
  // arises between MV2 and CV2. Four names are stored before the records run out; the end-of-file
  // result does not undo them.
  EXPECT_EQ(reader.ReadAll(std::span<std::string>(names), 16), ReadResult::kEndOfFile);
  EXPECT_EQ(names[0], "CV1             ");
  EXPECT_EQ(names[1], "MV2             ");
  EXPECT_EQ(names[2], "CV2             ");
  EXPECT_EQ(names[3], "kg/h            ");
  EXPECT_EQ(names[4], std::string(16, ' '));
}

TEST(FreeFormatReader, QuotesBlanksAndWidths) {
  // Blanks inside quotes belong to the text, while blanks outside separate items. A doubled
  // apostrophe inside apostrophes stands for one, and a word longer than its target's width is
  // cut, here to TOOL.
  FreeFormatReader reader({"'FIC101          '  'GOOD'  \"ON  \"  'it''s'  TOOLONGWORD"});
  std::string name, quality, status, quoted, cut;
  EXPECT_EQ(reader.Read({FreeTarget(name, 16), FreeTarget(quality, 4), FreeTarget(status, 4),
                         FreeTarget(quoted), FreeTarget(cut, 4)}),
            ReadResult::kOk);
  EXPECT_EQ(name, "FIC101          ");
  EXPECT_EQ(quality, "GOOD");
  EXPECT_EQ(status, "ON  ");
  EXPECT_EQ(quoted, "it's");
  EXPECT_EQ(cut, "TOOL");
}

TEST(FreeFormatReader, NullItemsLeaveTheirTargets) {
  FreeFormatReader reader({"1,,3", ",5", "7,", ",9"});
  std::int32_t a = -1, b = -1, c = -1;
  EXPECT_EQ(reader.Read({a, b, c}), ReadResult::kOk);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, 3);
  // Without this reset a would still hold 1 from the first read, and the check for an untouched -1
  // would fail.
  a = b = -1;
  EXPECT_EQ(reader.Read({a, b}), ReadResult::kOk);  // a comma first: a null item
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, 5);
  // A comma after a value and then a line end separates; the comma that opens the next line
  // marks a null item.
  a = b = c = -1;
  // This read uses two records: 7 goes to a, the null item leaves b at -1, and 9 goes to c.
  EXPECT_EQ(reader.Read({a, b, c}), ReadResult::kOk);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, 9);
}

struct RealItem {
  const char* item;
  float expected;
};

class FreeFormatRealTest : public ::testing::TestWithParam<RealItem> {};

TEST_P(FreeFormatRealTest, ReadsAnyDecimalOrExponentForm) {
  // The second item shows that the first one ended in the right place. Blank, comma and blank form
  // a single separator; if the comma added a null item, next would stay at -1.
  FreeFormatReader reader({std::string("  ") + GetParam().item + " , 99"});
  float value = -1, next = -1;
  ASSERT_EQ(reader.Read({value, next}), ReadResult::kOk) << GetParam().item;
  EXPECT_EQ(value, GetParam().expected);
  EXPECT_EQ(next, 99.0f);
}

// The spellings cover a missing digit on either side of the point, an explicit plus sign, and D as
// an exponent letter, so 1D2 is 1 times 10 squared, or 100.
INSTANTIATE_TEST_SUITE_P(Spellings, FreeFormatRealTest,
                         ::testing::Values(RealItem{".5", 0.5f}, RealItem{"-.5", -0.5f},
                                           RealItem{"1.0e-5", 1.0e-5f},
                                           RealItem{"1.0E+03", 1000.0f}, RealItem{"1D2", 100.0f},
                                           RealItem{"7", 7.0f}, RealItem{"+3.", 3.0f},
                                           RealItem{"-999.99", -999.99f}, RealItem{"1E+07", 1e7f}));

TEST(FreeFormatReader, BadItemsAreConversionErrors) {
  struct Case {
    const char* record;
    const char* kind;
  };
  // Repeat counts such as 3*1.0 and quoted numbers are refused, not interpreted. Range counts as
  // well: 1e40 exceeds the largest float, about 3.4e38, and 40000 exceeds the 16-bit maximum of
  // 32767.
  for (const Case& c : {Case{"************", "real"}, Case{"3*1.0", "real"}, Case{"'5'", "real"},
                        Case{"abc", "real"}, Case{"1.2.3", "real"}, Case{"1e40", "real"},
                        Case{"*****", "integer"}, Case{"2*7", "integer"}, Case{"1.5", "integer"},
                        Case{"40000", "short"}, Case{"\"7\"", "integer"}}) {
    FreeFormatReader reader({c.record});
    float real = 0;
    std::int32_t integer = 0;
    std::int16_t shortInteger = 0;
    const std::string kind = c.kind;
    const ReadResult result = kind == "real"      ? reader.Read({real})
                              : kind == "integer" ? reader.Read({integer})
                                                  : reader.Read({shortInteger});
    EXPECT_EQ(result, ReadResult::kConversionError) << c.record << " as " << c.kind;
    EXPECT_EQ(reader.LastRecord(), c.record);
    EXPECT_EQ(reader.RecordIndex(), 0u);
  }
}

TEST(FreeFormatReader, ListsOfNumbersAcrossRecords) {
  FreeFormatReader reader({"1.5 2.5", "3.5", "4.5 5.5 6.5", "7"});
  std::vector<float> reals(4);
  // The four floats take two values from the first record, one from the second and one from the
  // third. The remaining 5.5 and 6.5 are dropped, so the next ReadAll starts at the 7.
  EXPECT_EQ(reader.ReadAll(std::span<float>(reals)), ReadResult::kOk);
  EXPECT_EQ(reals, (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f}));
  std::vector<double> doubles(1);
  EXPECT_EQ(reader.ReadAll(std::span<double>(doubles)), ReadResult::kOk);
  EXPECT_EQ(doubles[0], 7.0);
  std::vector<std::int32_t> none(1, 42);
  EXPECT_EQ(reader.ReadAll(std::span<std::int32_t>(none)), ReadResult::kEndOfFile);
  EXPECT_EQ(none[0], 42);
}

// The same state-like file written with CR LF and with LF reads the same.
TEST(FreeFormatReader, CrLfFileAndItsLfTwinReadTheSame) {
  const auto crlf = ReadFileLines(TestDataFile("state_crlf.txt"));
  const auto lf = ReadFileLines(TestDataFile("state_lf.txt"));
  ASSERT_TRUE(crlf && lf);
  for (const auto* lines : {&*crlf, &*lf}) {
    FreeFormatReader reader(*lines);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(reader.SkipRecord(), ReadResult::kOk);
    std::string name, quality, status;
    float hold = 0;
    ASSERT_EQ(reader.Read({FreeTarget(name, 16), FreeTarget(quality, 4), FreeTarget(status, 4)}),
              ReadResult::kOk);
    ASSERT_EQ(reader.Read({hold}), ReadResult::kOk);
    EXPECT_EQ(name, "FIC101          ");
    EXPECT_EQ(status, "ON  ");
    EXPECT_EQ(hold, 12.34567f);
    std::vector<float> prediction(5);
    ASSERT_EQ(reader.ReadAll(std::span<float>(prediction)), ReadResult::kOk);
    EXPECT_EQ(prediction, (std::vector<float>{1.0f, 2.5f, -0.5f, 1e-5f, 1e7f}));
    double bias = 0, stamp = 0;
    ASSERT_EQ(reader.Read({bias, stamp}), ReadResult::kOk);
    EXPECT_EQ(bias, 0.3);
    // This needs a true double path: floats near 46149 lie 1/256 apart, so a detour through a
    // float would lose most of the fraction.
    EXPECT_EQ(stamp, 46149.378472222219);
    EXPECT_TRUE(reader.AtEnd());
  }
}

}  // namespace
}  // namespace torve::textio
