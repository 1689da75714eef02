// The controllability report's contents on the small controller: MVs FIC101 and TIC102, CVs AI201
// and LI202, DV TI301.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ModelsFixture.h"
#include "torve/models/GainReport.h"

namespace torve::models {
namespace {

using testing::kAi;
using testing::kFic;
using testing::kLi;
using testing::kTi;
using testing::kTic;

// Checks how gains and tag scale factors become the figures of a controllability report: the
// scaled matrix, the text grid and its caption, the sorted singular values and the rating of their
// ratio. The fixture fills one gain matrix over a small tag table; a test then changes factors or
// roles through ScaleTag and ListAsDisturbance before it calls the report functions. Variables are
// numbered from 1 in gains, tags and matrix alike. The later suites need no controller and hand
// plain numbers and texts to the sorting, formatting and rating functions.
class GainReportTest : public ::testing::Test {
 protected:
  GainReportTest() {
    ResetGainMatrix(gains, tags);
    gains[kFic][kAi] = 2.0f;
    gains[kFic][kLi] = -0.5f;
    gains[kTic][kAi] = 0.0f;
    gains[kTic][kLi] = 1.25f;
    gains[kTi][kAi] = 0.75f;
    gains[kTi][kLi] = 3.0f;
  }
  // Matches on the padded name, the form the tags hold. A name found in no tag changes nothing and
  // raises no failure, so a misspelt one shows only in later expectations.
  void ScaleTag(const std::string& name, float factor) {
    for (common::Tag& tag : tags.Tags) {
      if (tag.TagName == common::PadName(name)) tag.TagScaleMult = factor;
    }
  }
  void ListAsDisturbance(int cv, int slot, const std::string& name) {
    tags.MvAsDv[cv][slot] = common::PadName(name);
  }

  common::TagTable tags = testing::SmallTags();
  GainMatrix gains;
};

TEST_F(GainReportTest, TagsOfInputsAndCvs) {
  EXPECT_EQ(&TagOfInput(tags, kFic), &tags.Tags[1]);
  EXPECT_EQ(&TagOfInput(tags, kTic), &tags.Tags[2]);
  EXPECT_EQ(&TagOfInput(tags, kTi), &tags.Tags[5]);  // a DV follows the CVs
  EXPECT_EQ(&TagOfCv(tags, kAi), &tags.Tags[3]);
  EXPECT_EQ(&TagOfCv(tags, kLi), &tags.Tags[4]);
}

// The tag lines in the order of these names; the tags of each role keep their order.
struct TagLineOrderCase {
  const char* name;
  std::vector<std::string> lines;
};

void PrintTo(const TagLineOrderCase& c, std::ostream* os) {
  *os << c.name;
}

class GainReportLineOrderTest : public GainReportTest,
                                public ::testing::WithParamInterface<TagLineOrderCase> {};

TEST_P(GainReportLineOrderTest, EachVariableIsScaledByItsOwnTag) {
  // A copy is needed because the loop overwrites the lines it still has to look up. In
  // CvsAboveTheMvs the first pass puts AI201 where FIC101 stood, and the third pass must still
  // find FIC101.
  const common::TagTable inRoleOrder = tags;
  for (std::size_t k = 0; k < GetParam().lines.size(); ++k) {
    tags.Tags[k + 1] = common::TagNamed(inRoleOrder, common::PadName(GetParam().lines[k]));
  }
  ScaleTag("AI201", 2.0f);
  ScaleTag("FIC101", 4.0f);
  ScaleTag("TI301", 0.5f);
  const SvdMatrix a = ScaledGainMatrix(gains, tags);
  EXPECT_FLOAT_EQ(a(kFic, kAi), 2.0f * 2.0f / 4.0f);
  EXPECT_FLOAT_EQ(a(kFic, kLi), -0.5f / 4.0f);
  EXPECT_FLOAT_EQ(a(kTic, kLi), 1.25f);
  const auto cells = GainGridTexts(gains, tags);
  EXPECT_EQ(cells[1][kAi + 1], "2.0");
  EXPECT_EQ(cells[1][kLi + 1], "1.0");
  EXPECT_EQ(cells[kFic + 1][1], "4.0");
  EXPECT_EQ(cells[kTic + 1][1], "1.0");
  EXPECT_EQ(cells[kTi + 1][1], "0.5");
  EXPECT_TRUE(ShowsScaling(tags));
  EXPECT_FALSE(HasZeroMvScale(tags));
  ScaleTag("TIC102", 0.0f);
  EXPECT_TRUE(HasZeroMvScale(tags));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, GainReportLineOrderTest,
    ::testing::Values(
        TagLineOrderCase{"RoleOrder", {"FIC101", "TIC102", "AI201", "LI202", "TI301"}},
        TagLineOrderCase{"CvsAboveTheMvs", {"AI201", "LI202", "FIC101", "TIC102", "TI301"}},
        TagLineOrderCase{"DvBetweenTheMvs", {"FIC101", "TI301", "TIC102", "AI201", "LI202"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GainReportTest, MatrixScalesByTheCvOverTheMv) {
  ScaleTag("AI201", 2.0f);
  ScaleTag("FIC101", 4.0f);
  const SvdMatrix a = ScaledGainMatrix(gains, tags);
  // Rows are MVs and columns are CVs; the DV has gains in the fixture but gets no row.
  ASSERT_EQ(a.Rows(), 2);
  ASSERT_EQ(a.Cols(), 2);
  EXPECT_FLOAT_EQ(a(kFic, kAi), 2.0f * 2.0f / 4.0f);
  EXPECT_FLOAT_EQ(a(kFic, kLi), -0.5f / 4.0f);
  EXPECT_FLOAT_EQ(a(kTic, kAi), 0.000001f);  // a zero gain enters as 1e-6
  EXPECT_FLOAT_EQ(a(kTic, kLi), 1.25f);
}

// Listing FIC101 in a slot of LI202 masks the stored gain of -0.5 for that one pair: the matrix
// gets the value used for zero gains and the grid shows 0.0. The pair with AI201 does not count as
// a disturbance.
TEST_F(GainReportTest, AnMvActingAsDisturbanceShowsZeroAndEntersAsStandIn) {
  ListAsDisturbance(kLi, 2, "FIC101");
  EXPECT_TRUE(MvActsAsDv(tags, kFic, kLi));
  EXPECT_FALSE(MvActsAsDv(tags, kFic, kAi));
  EXPECT_FLOAT_EQ(ScaledGainMatrix(gains, tags)(kFic, kLi), 0.000001f);
  EXPECT_EQ(GainGridTexts(gains, tags)[kFic + 1][kLi + 1], "0.0");
}

TEST_F(GainReportTest, OnlyTheFirstNumMvSlotsCount) {
  ListAsDisturbance(kLi, 3, "FIC101");  // beyond slot NumMV = 2
  EXPECT_FALSE(MvActsAsDv(tags, kFic, kLi));
}

TEST_F(GainReportTest, FewerMvsThanCvsPadsWithZeroRows) {
  tags.NumMV = 1;  // FIC101 alone against AI201 and LI202
  tags.InputNames[1] = common::PadName("FIC101");
  const SvdMatrix a = ScaledGainMatrix(gains, tags);
  ASSERT_EQ(a.Rows(), 2);
  EXPECT_FLOAT_EQ(a(1, kAi), 2.0f);
  // A padding row holds an exact 0, unlike a real pair without gain, which enters as 1e-6.
  EXPECT_EQ(a(2, kAi), 0.0f);
  EXPECT_EQ(a(2, kLi), 0.0f);
}

TEST_F(GainReportTest, GridShowsNamesScaleFactorsAndUnscaledGains) {
  ScaleTag("TI301", 0.5f);  // the DV
  ScaleTag("LI202", 2.0f);
  const auto cells = GainGridTexts(gains, tags);
  // The five rows are the names, the scale factors and the three inputs; the four columns are the
  // name, the factor and the two CVs. Hence input i stands in row i + 1 and CV j in column j + 1.
  ASSERT_EQ(cells.size(), 5u);
  ASSERT_EQ(cells[0].size(), 4u);
  EXPECT_EQ(cells[0][0], "");
  EXPECT_EQ(cells[0][kAi + 1], "  AI201");
  EXPECT_EQ(cells[1][1], "Scale Factor");
  EXPECT_EQ(cells[1][kLi + 1], "2.0");
  EXPECT_EQ(cells[kTi + 1][0], common::PadName("TI301"));
  EXPECT_EQ(cells[kTi + 1][1], "0.5");
  EXPECT_EQ(cells[kFic + 1][kLi + 1], "-0.5");  // unscaled
  EXPECT_EQ(cells[kTi + 1][kLi + 1], "3.0");
  EXPECT_EQ(cells[kTic + 1][kAi + 1], "0.0");
}

TEST_F(GainReportTest, ScalingLabelAndCaption) {
  EXPECT_FALSE(ShowsScaling(tags));
  EXPECT_EQ(GainGridCaption(tags), "Steady State Matrix - Without Scaling");
  ScaleTag("TI301", 3.0f);  // a DV's factor does not count
  EXPECT_FALSE(ShowsScaling(tags));
  ScaleTag("LI202", 2.0f);
  EXPECT_TRUE(ShowsScaling(tags));
  tags.Tags[5].TagTransform = "LOG ";  // the DV's transform does
  // ShowsScaling is true by now through LI202, yet the caption still says Without Scaling, which
  // fits the unscaled gains in the grid.
  EXPECT_EQ(GainGridCaption(tags), "Steady State Matrix - Without Scaling, With Transformations");
}

TEST_F(GainReportTest, ZeroMvScaleIsFound) {
  EXPECT_FALSE(HasZeroMvScale(tags));
  ScaleTag("TI301", 0.0f);  // a DV's zero is never divided by
  EXPECT_FALSE(HasZeroMvScale(tags));
  ScaleTag("TIC102", 0.0f);
  EXPECT_TRUE(HasZeroMvScale(tags));
}

TEST(SingularValueList, SortsLargestFirst) {
  std::vector<float> values{0.0f, 0.5f, 3.0f, 0.0f, 3.0f, 1.0f};
  SortLargestFirst(values);
  // Element 0 keeps its place and the sorting starts at element 1; a sort of the whole vector
  // would give 3, 3, 1, 0.5, 0, 0. Equal values are both kept.
  EXPECT_EQ(values, (std::vector<float>{0.0f, 3.0f, 3.0f, 1.0f, 0.5f, 0.0f}));
}

struct TextCase {
  float value;
  const char* text;
};

class SingularValueTextTest : public ::testing::TestWithParam<TextCase> {};

// The value is rounded, not cut off: 0.0086 becomes 0.009 rather than 0.008. Trailing zeros go,
// but one decimal stays, so 0.0004 shows as 0.0.
TEST_P(SingularValueTextTest, ShowsAtMostThreeDecimals) {
  EXPECT_EQ(SingularValueText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, SingularValueTextTest,
                         ::testing::Values(TextCase{1.3434f, "1.343"}, TextCase{0.0004f, "0.0"},
                                           TextCase{0.0f, "0.0"}, TextCase{12.5f, "12.5"},
                                           TextCase{0.0086f, "0.009"}));

struct SeverityCase {
  float c;
  const char* severity;
};

class SeverityTest : public ::testing::TestWithParam<SeverityCase> {};

TEST_P(SeverityTest, BandsLeaveNoGap) {
  EXPECT_EQ(SeverityOf(GetParam().c), GetParam().severity);
}

// The limits 20, 50 and 100 belong to the milder band. Floats near 50 lie about 0.0000038 apart,
// so 50.000004f is the very next value and would expose a gap.
INSTANTIATE_TEST_SUITE_P(Bands, SeverityTest,
                         ::testing::Values(SeverityCase{1.0f, "Easy"}, SeverityCase{20.0f, "Easy"},
                                           SeverityCase{20.000005f, "Moderate"},
                                           SeverityCase{50.0f, "Moderate"},
                                           SeverityCase{50.000004f, "Difficult"},
                                           SeverityCase{100.0f, "Difficult"},
                                           SeverityCase{100.001f, "Very Difficult"}));

struct ConditionCase {
  const char* name;
  std::vector<std::string> lines;
  int numMV, numCV;
  const char* number;
  const char* severity;
};

class ConditioningTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditioningTest, ReadsTheShownValues) {
  const auto& c = GetParam();
  const auto rated = RateConditioning(c.lines, c.numMV, c.numCV);
  EXPECT_EQ(rated.number, c.number);
  EXPECT_EQ(rated.severity, c.severity);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ConditioningTest,
    ::testing::Values(
        ConditionCase{"OneValue", {"2.5"}, 1, 1, "1.0", "Easy"},
        ConditionCase{"ShownRoundedValues", {"1.343", "0.009"}, 2, 2, "149.222", "Very Difficult"},
        // Two MVs against four CVs: the second line is the smallest relevant value.
        ConditionCase{"FewerMvs", {"4.0", "0.2", "0.0", "0.0"}, 2, 4, "20.0", "Easy"},
        ConditionCase{"FewerCvs", {"5.0", "2.0", "0.1", "0.0", "0.0"}, 5, 3, "50.0", "Moderate"},
        ConditionCase{"SmallestShowsZero", {"3.0", "0.0"}, 2, 2, "+INF", "Impossible"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::models
