// The inputs a run leaves out, the response-time answer and the job file, which the
// identification program's own reader reads back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "torve/common/Messages.h"
#include "torve/identification/IdentJob.h"
#include "torve/identification/TagDataFile.h"
#include "torve/identify/Job.h"
#include "torve/textio/Lines.h"

namespace torve::identification {
namespace {

using common::CrLf;

// One row of a test's tag table. Flags left out are blank, and a transform is given at its full
// four characters, as in "LOG ", because the job file quotes it with its blanks.
struct FixtureTag {
  const char* name;
  common::TagRole role;
  char ramp = ' ';
  char analyzer = ' ';
  const char* transform = "NONE";
};

// A tag table of MVs, then DVs, then CVs, in the order given within each role.
common::TagTable Table(const std::vector<FixtureTag>& rows) {
  common::TagTable table;
  for (const FixtureTag& row : rows) {
    // Tags are numbered from 1, hence the increment before the index; element 0 stays unused.
    common::Tag& tag = table.Tags[++table.NumTags];
    tag.TagName = common::PadName(row.name);
    tag.TagRampFlag = row.ramp;
    tag.TagAnalyzerFlag = row.analyzer;
    tag.TagTransform = row.transform;
    // The role itself is not stored in the tag. It goes in as one of three flags, and RoleOf tells
    // it from them in the loop below.
    if (row.role == common::TagRole::MV) tag.TagSpFlag = 'X';
    if (row.role == common::TagRole::DV) tag.TagDvFlag = 'X';
    if (row.role == common::TagRole::CV) tag.TagQualityFlag = 'X';
  }
  // One pass for each role, MVs first, because a DV's place is counted from the final NumMV: after
  // two MVs the first DV becomes input 3. In a single pass, a DV listed before an MV would take
  // slot 1 and then be overwritten by that MV.
  for (const common::TagRole role :
       {common::TagRole::MV, common::TagRole::DV, common::TagRole::CV}) {
    for (int row = 1; row <= table.NumTags; ++row) {
      if (common::RoleOf(table.Tags[row]) != role) continue;
      const std::string& name = table.Tags[row].TagName;
      if (role == common::TagRole::MV) table.InputNames[++table.NumMV] = name;
      if (role == common::TagRole::DV) table.InputNames[table.NumMV + ++table.NumDV] = name;
      if (role == common::TagRole::CV) table.OutputNames[++table.NumCV] = name;
    }
  }
  return table;
}

// Fills input `tag` with `value` at points 1..200, but `step` from point `stepAt` on (0: never).
void FillInput(IdentData& data, int tag, float value, int stepAt = 0, float step = 0) {
  // Points after 200 are left as IdentData made them, so a range checked by these tests has to end
  // at 200 or earlier.
  for (int point = 1; point <= 200; ++point) {
    data.Input(tag, point) = stepAt > 0 && point >= stepAt ? step : value;
  }
}

// One range of points with the inputs that must be left out of it. The two counts include excluded
// inputs as well as unmoving ones.
struct ZeroCheckCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* label;
  int start;
  int end;
  std::vector<int> excluded;  // inputs the engineer excluded
  std::vector<int> omitted;   // inputs left out, as 0/1 for inputs 1..3
  int omittedMvs;
  int omittedDvs;
};

class ZeroCheckTest : public ::testing::TestWithParam<ZeroCheckCase> {};

// MV1 steps at point 10, MV2 is constant, the DV holds missing values up to point 5 and 1 after.
TEST_P(ZeroCheckTest, LeavesOutInputsThatDoNotMoveAndExcludedOnes) {
  const ZeroCheckCase& c = GetParam();
  const common::TagTable tags = Table({{"MV1", common::TagRole::MV},
                                       {"MV2", common::TagRole::MV},
                                       {"DV1", common::TagRole::DV},
                                       {"CV1", common::TagRole::CV}});
  IdentData data;
  FillInput(data, 1, 1.0f, 10, 2.0f);
  FillInput(data, 2, 5.0f);
  FillInput(data, 3, kMissing, 6, 1.0f);
  // The braces clear every flag, so an input counts as excluded only if the case lists it. The
  // flags are indexed by input number from 1.
  InputFlags excluded{};
  for (int input : c.excluded) excluded[input] = kYes;

  const InputCheck check = Zero_check(data, tags, excluded, c.start, c.end);

  // Element 0 belongs to no input, so inputs 1 to 3 are copied out to be compared with the case's
  // list, which starts at 0.
  EXPECT_EQ((std::vector<int>{check.InputOmitted[1], check.InputOmitted[2], check.InputOmitted[3]}),
            c.omitted);
  EXPECT_EQ(check.OmittedMvCount, c.omittedMvs);
  EXPECT_EQ(check.OmittedDvCount, c.omittedDvs);
  // The message has one list for both reasons, in input order, with each name at its padded width
  // and on its own line. With nothing left out, even the heading must be absent.
  std::string names;
  for (int input = 1; input <= 3; ++input) {
    if (c.omitted[input - 1] == 1) names += tags.InputNames[input] + CrLf;
  }
  EXPECT_EQ(check.message, names.empty()
                               ? ""
                               : std::string("The Following Independent Variables Have NO "
                                             "Perturbations, or") +
                                     CrLf +
                                     "Have Been User Selected For Excluding From Identification "
                                     "Analysis:" +
                                     CrLf + names);
}

// An input is kept if its value changes inside the range, both ends included. In 9 to 10 MV1 goes
// from 1 to 2 and stays, while the DV is 1 at both points and goes. In 5 to 6 the DV goes from
// missing to 1, which counts as a move, but MV1's step at 10 lies outside. A single point can show
// no change, so 10 to 10 leaves out all three. In 5 to 12 both steps are inside and only MV2 goes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroCheckTest,
    ::testing::Values(ZeroCheckCase{"constant_mv_left_out", 1, 20, {}, {0, 1, 0}, 1, 0},
                      ZeroCheckCase{"missing_values_count_as_values", 5, 6, {}, {1, 1, 0}, 2, 0},
                      ZeroCheckCase{"range_before_every_step", 1, 5, {}, {1, 1, 1}, 2, 1},
                      ZeroCheckCase{"range_of_one_point", 10, 10, {}, {1, 1, 1}, 2, 1},
                      ZeroCheckCase{"step_just_inside", 9, 10, {}, {0, 1, 1}, 1, 1},
                      ZeroCheckCase{"excluded_moving_inputs", 1, 20, {1, 3}, {1, 1, 1}, 2, 1},
                      ZeroCheckCase{"nothing_left_out", 5, 12, {}, {0, 1, 0}, 1, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// The parameterised cases all have the constant MV2, so the empty message needs a table of its
// own, whose one input steps at point 3.
TEST(ZeroCheck, NoInputLeftOutGivesNoMessage) {
  const common::TagTable tags = Table({{"MV1", common::TagRole::MV}, {"CV1", common::TagRole::CV}});
  IdentData data;
  FillInput(data, 1, 1.0f, 3, 4.0f);
  const InputCheck check = Zero_check(data, tags, InputFlags{}, 1, 20);
  EXPECT_EQ(check.OmittedMvCount + check.OmittedDvCount, 0);
  EXPECT_EQ(check.message, "");
  EXPECT_EQ(check.UsedInputs(tags), 1);
}

// One typed answer and the number taken from it; nullopt means that the answer is refused.
struct ResponseCase {
  const char* answer;
  std::optional<int> value;
};

class ResponseTimeTest : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(ResponseTimeTest, TakesTheLeadingNumberRoundedWithin5To450) {
  EXPECT_EQ(ResponseTimeAnswer(GetParam().answer), GetParam().value) << GetParam().answer;
}

// The results fit rounding a half to the even number before the limits are checked: 4.5 becomes 4
// and is refused, 450.5 becomes 450 and is taken, 7.5 becomes 8. Text after the number is dropped,
// as in "12x", and blanks before it are skipped. 1e300 fits no int, so it has to be refused before
// any conversion.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResponseTimeTest,
    ::testing::Values(ResponseCase{"60", 60}, ResponseCase{"4.5", std::nullopt},
                      ResponseCase{"5", 5}, ResponseCase{"abc", std::nullopt},
                      ResponseCase{"450.5", 450}, ResponseCase{"12x", 12}, ResponseCase{" 7.5", 8},
                      ResponseCase{"451", std::nullopt}, ResponseCase{"-60", std::nullopt},
                      ResponseCase{"1e300", std::nullopt}));

TEST(IdentJobFile, IsWrittenByteForByteAndReadBackByTheProgram) {
  // FIC1, FIC2 and TI9 become inputs 1 to 3, and the CVs become 1 to 4 in the order listed. The
  // option arrays and the excluded flags below use these numbers.
  const common::TagTable tags = Table({{"FIC1", common::TagRole::MV},
                                       {"FIC2", common::TagRole::MV},
                                       {"TI9", common::TagRole::DV, ' ', ' ', "LOG "},
                                       {"FC101", common::TagRole::CV, 'X'},
                                       {"AI201", common::TagRole::CV, ' ', 'X'},
                                       {"TI301", common::TagRole::CV, ' ', ' ', "LOG "},
                                       {"LI401", common::TagRole::CV}});
  IdentOptions options;
  // The leading 0 in each list fills the unused element 0. LI401, the fourth CV, is not to be
  // identified, so its filter 5, detrend 1 and first-order 1 must not turn up in the file.
  options.CvIdentify = {0, kYes, kYes, kYes, kNo};
  options.CvFilterLevel = {0, -1, 0, 3, 5};
  options.CvDetrend = {0, 1, 0, 0, 1};
  options.CvFirstOrder = {0, 0, 1, 0, 1};
  IdentData data;
  FillInput(data, 1, 1.0f, 150, 2.0f);  // moves, but excluded
  FillInput(data, 2, 3.0f);             // constant
  FillInput(data, 3, 4.0f, 120, 5.0f);
  InputFlags excluded{};
  excluded[1] = kYes;
  // Only TI9 is left: its step at 120 lies within 101 to 190, FIC2 never moves and FIC1 is
  // excluded. This gives the 0 MVs and 1 DV of the job's count line.
  const InputCheck inputs = Zero_check(data, tags, excluded, 101, 190);
  const textio::DateTimeFields now{2026, 12, 13, 10, 5, 9, 0};

  const std::string bytes =
      IdentJobFileBytes("R1      ", now, tags, options, inputs, {2000, 60, 101, 190});

  // The fourth line holds the counts of CVs, MVs and DVs, then the four numbers passed in. CV
  // lines follow, then input lines. The three numbers of a CV line are detrend, filter and
  // first-order, each three characters wide with room for a sign, so FC101 gives " 1 ", "-1 " and
  // " 0 ". The hour, minute and second are filled with zeros to two digits.
  EXPECT_EQ(bytes,
            "\"R1      \"\r\n"
            "\"2026/12/13\"\r\n"
            "\"10:05:09\"\r\n"
            "3,0,1,2000,60,101,190\r\n"
            "'FC101           ','X',' ', 1 ,-1 , 0 ,'NONE'\r\n"
            "'AI201           ',' ','X', 0 , 0 , 1 ,'NONE'\r\n"
            "'TI301           ',' ',' ', 0 , 3 , 0 ,'LOG '\r\n"
            "'TI9             ',' ','LOG '\r\n");

  const std::optional<identify::Job> job = identify::read_job(textio::SplitLines(bytes)).job;
  // The checks below dereference the job, so the test has to stop here if the reader took nothing.
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(job->DependentCount, 3);
  EXPECT_EQ(job->MvCount, 0);
  EXPECT_EQ(job->DvCount, 1);
  EXPECT_EQ(job->FilePointCount, 2000);
  EXPECT_EQ(job->ResponseTime, 60);
  EXPECT_EQ(job->FirstPoint, 101);
  EXPECT_EQ(job->LastPoint, 190);
  ASSERT_EQ(job->dependents.size(), 3u);
  // Reading the fields back by name shows that writer and reader agree on the column order, which
  // the byte comparison alone cannot: swapped detrend and filter would give 1 and -1 the wrong way
  // round here.
  const identify::JobDependent& ramp = job->dependents[0];
  EXPECT_EQ(ramp.tag, "FC101           ");
  EXPECT_EQ(ramp.rampFlag, 'X');
  EXPECT_EQ(ramp.analyzerFlag, ' ');
  EXPECT_EQ(ramp.detrend, 1);
  EXPECT_EQ(ramp.filter, -1);
  EXPECT_EQ(ramp.modelKind, 0);
  EXPECT_EQ(ramp.transform, "NONE");
  EXPECT_EQ(job->dependents[1].analyzerFlag, 'X');
  EXPECT_EQ(job->dependents[1].filter, 0);
  EXPECT_EQ(job->dependents[1].modelKind, 1);
  EXPECT_EQ(job->dependents[2].filter, 3);
  EXPECT_EQ(job->dependents[2].transform, "LOG ");
  ASSERT_EQ(job->inputs.size(), 1u);
  EXPECT_EQ(job->inputs[0].tag, "TI9             ");
  // Blank because TI9 is a DV; the next test has an MV, whose line carries an X.
  EXPECT_EQ(job->inputs[0].setpointFlag, ' ');
  EXPECT_EQ(job->inputs[0].transform, "LOG ");
}

TEST(IdentJobFile, MvLinesCarryTheSetpointFlag) {
  const common::TagTable tags =
      Table({{"FIC1", common::TagRole::MV}, {"FC101", common::TagRole::CV}});
  IdentOptions options;
  options.CvIdentify[1] = kYes;
  // An empty InputCheck leaves out no input, so FIC1 is written without any data having been
  // checked.
  const std::string bytes = IdentJobFileBytes("REACT1  ", {2026, 1, 2, 3, 4, 5, 0}, tags, options,
                                              InputCheck{}, {500, 5, 1, 500});
  EXPECT_NE(bytes.find("\"REACT1  \"\r\n"), std::string::npos);
  // The three lines are searched for as one piece, which also fixes their order: the counts, the
  // CV, then the MV with its X before the transform.
  EXPECT_NE(bytes.find("1,1,0,500,5,1,500\r\n"
                       "'FC101           ',' ',' ', 0 , 0 , 0 ,'NONE'\r\n"
                       "'FIC1            ','X','NONE'\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace torve::identification
