// The job reader and its checks, file names, the result-file values and layout, and the console.
#include <gtest/gtest.h>

#include <sstream>

#include "PlantData.h"
#include "torve/identify/FolderFiles.h"
#include "torve/identify/Job.h"
#include "torve/identify/Limits.h"
#include "torve/identify/ResultFile.h"
#include "torve/identify/ResultValues.h"
#include "torve/identify/RunConsole.h"

namespace torve::identify {
namespace {

using testing::ResultRecords;
using testing::TempFolder;
namespace fs = std::filesystem;

std::vector<std::string> job_lines(const std::string& counts, std::vector<std::string> records) {
  std::vector<std::string> lines = {"\"REACT1  \"", "\"2026/12/13\"", "\"08:00:00\"", counts};
  lines.insert(lines.end(), records.begin(), records.end());
  return lines;
}

TEST(JobReader, ReadsTheLinesTheScreenWrites) {
  // The records mix single and double quotes, put blanks around the numbers and end with an empty
  // and a blank line; the reader must accept all of this.
  const auto job =
      read_job(job_lines("2,1,1,2880,60,101,2500",
                         {"'FC101           ','X',' ', 1 ,-1 , 0 ,'NONE'",
                          "\"TI205\",\" \",\"X\",0,3,1,\"LOG \"", "'FC101           ','X','NONE'",
                          "'TI205           ',' ','LOG '", "", " "}))
          .job;
  // ASSERT leaves the test here when the job was refused, so the dereferences below never touch an
  // empty optional.
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(job->DependentCount, 2);
  EXPECT_EQ(job->InputCount(), 2);
  // The range 101 to 2500 includes both ends: 2500 - 101 + 1 = 2400.
  EXPECT_EQ(job->PointsUsed(), 2400);
  EXPECT_EQ(job->ResponseTime, 60);
  const JobDependent& a = job->dependents[0];
  EXPECT_EQ(a.tag, "FC101           ");
  EXPECT_EQ(a.rampFlag, 'X');
  EXPECT_EQ(a.analyzerFlag, ' ');
  EXPECT_EQ(a.detrend, 1);
  EXPECT_EQ(a.filter, -1);
  EXPECT_EQ(a.modelKind, 0);
  EXPECT_EQ(a.transform, "NONE");
  const JobDependent& b = job->dependents[1];
  // The five characters typed come back blank-padded to 16, so this tag has the same width as the
  // one written out in full.
  EXPECT_EQ(b.tag, "TI205           ");
  EXPECT_EQ(b.analyzerFlag, 'X');
  EXPECT_EQ(b.filter, 3);
  EXPECT_EQ(b.transform, "LOG ");
  EXPECT_EQ(job->inputs[0].setpointFlag, 'X');
  EXPECT_EQ(job->inputs[1].transform, "LOG ");
}

TEST(JobReader, RefusesAJobNotAsItStandsWithItsLineAndKeepsTheNamesOfAnOversizedOne) {
  struct Row {
    const char* name;
    std::vector<std::string> lines;
    int refusedLine;  // 0: read
    // Compared with the records kept when the job is read; a refused row leaves it at 0.
    size_t dependents;
  };
  const std::string dep = "'CV',' ',' ',1,0,0,'NONE'";
  const std::string in = "'MV','X','NONE'";
  const std::vector<Row> rows = {
      {"no counts", {"a", "b", "c"}, 4, 0},
      {"text among the counts", job_lines("1,1,0,X,60,1,100", {}), 4, 0},
      {"six counts", job_lines("1,1,0,100,60,1", {dep, in}), 4, 0},
      {"eight counts", job_lines("1,1,0,100,60,1,100,7", {dep, in}), 4, 0},
      {"counts across two lines", job_lines("1,1,0,100", {"60,1,100", dep, in}), 4, 0},
      {"negative count", job_lines("-1,1,0,100,60,1,100", {"'FC101','X','NONE'"}), 4, 0},
      {"missing input line", job_lines("1,1,0,100,60,1,100", {dep}), 6, 0},
      {"one dependent line more than the count", job_lines("1,1,0,100,60,1,100", {dep, dep, in}), 6,
       0},
      {"an input line more than the count", job_lines("1,1,0,100,60,1,100", {dep, in, in}), 7, 0},
      {"a dependent across two lines",
       job_lines("1,1,0,100,60,1,100", {"'CV',' ',' ',1,0", "0,'NONE'", in}), 5, 0},
      {"a dependent with an item more", job_lines("1,1,0,100,60,1,100", {dep + ",1", in}), 5, 0},
      {"an empty line among the records", job_lines("1,1,0,100,60,1,100", {dep, "", in}), 6, 0},
      {"41 dependents, two lines",
       job_lines("41,1,0,100,60,1,100", {"'A',' ',' ',0,0,0,'NONE'", "'B',' ',' ',0,0,0,'NONE'"}),
       0, 2},
  };
  for (const Row& r : rows) {
    const JobRead read = read_job(r.lines);
    EXPECT_EQ(read.job.has_value(), r.refusedLine == 0) << r.name;
    if (read.job) {
      EXPECT_EQ(read.job->dependents.size(), r.dependents) << r.name;
    } else {
      EXPECT_EQ(read.refusal.line, r.refusedLine) << r.name;
      EXPECT_FALSE(read.refusal.reason.empty()) << r.name;
    }
  }
}

// An empty item (nothing but blanks between two commas, or before the first) would leave its
// value at 0: the line is refused, naming the item. Commas inside quoted texts separate nothing.
TEST(JobReader, RefusesAnEmptyItemNamingItsLineAndItem) {
  struct Row {
    const char* name;
    std::vector<std::string> lines;
    int line;  // 0: read
    const char* reason;
  };
  const std::string dep = "'CV',' ',' ',1,0,0,'NONE'";
  const std::string in = "'MV','X','NONE'";
  // Items count from 1 within their line. The row with a leading comma has six numbers after it,
  // so it still makes seven items and is refused for the empty one, not for a wrong number of
  // items. A comma after the last count opens no further item, and that job is read.
  const std::vector<Row> rows = {
      {"an empty count", job_lines("1,1,0,,60,1,100", {dep, in}), 4, "ITEM 4 IS EMPTY"},
      {"blanks for a count", job_lines("1,1, ,100,60,1,100", {dep, in}), 4, "ITEM 3 IS EMPTY"},
      {"a comma before the first count", job_lines(",1,1,0,100,60,1", {dep, in}), 4,
       "ITEM 1 IS EMPTY"},
      {"an empty detrend", job_lines("1,1,0,100,60,1,100", {"'CV',' ',' ',,0,0,'NONE'", in}), 5,
       "ITEM 4 IS EMPTY"},
      {"an empty flag of an input", job_lines("1,1,0,100,60,1,100", {dep, "'MV', ,'NONE'"}), 6,
       "ITEM 2 IS EMPTY"},
      {"commas inside quoted names",
       job_lines("1,1,0,100,60,1,100", {"'C,,V',' ',' ',1,0,0,'N,'", "\"M,,V\",'X','NONE'"}), 0,
       ""},
      {"a comma ending the counts", job_lines("1,1,0,100,60,1,100,", {dep, in}), 0, ""},
  };
  for (const Row& r : rows) {
    const JobRead read = read_job(r.lines);
    EXPECT_EQ(read.job.has_value(), r.line == 0) << r.name;
    if (!read.job) {
      EXPECT_EQ(read.refusal.line, r.line) << r.name;
      EXPECT_EQ(read.refusal.reason, r.reason) << r.name;
    }
  }
}

// Counts near the top of the 32-bit range are read as they stand and refused by the check,
// without any sum of them overflowing (the sanitizer tree traps an overflow).
TEST(JobReader, HugeCountsAreBeyondTheTablesWithoutOverflow) {
  const std::string top = "2147483647";
  // The first text would make the inputs 2 * 2147483647 and the third 1 + 2147483647, both past 32
  // bits; a wrapped negative sum would pass as a small count. The last text gives 40 + 1 = 41
  // inputs, one more than the largest job accepted in the next test.
  for (const std::string& counts : std::vector<std::string>{
           "1," + top + "," + top + ",100,60,1,100", top + ",0," + top + ",100,60,1,100",
           "1,1," + top + ",100,60,1,100", "1,40,1,100,60,1,100"}) {
    const JobRead read =
        read_job(job_lines(counts, {"'CV',' ',' ',1,0,0,'NONE'", "'MV','X','NONE'"}));
    ASSERT_TRUE(read.job.has_value()) << counts;
    // An input line is present in every one of these jobs, yet no input is kept once the counts
    // exceed the tables.
    EXPECT_TRUE(read.job->inputs.empty()) << counts;
    EXPECT_GT(read.job->InputCount(), MAX_INPUTS) << counts;
    EXPECT_EQ(check_job(*read.job), JobProblem::TooManyVariables) << counts;
  }
}

TEST(JobCheck, RefusesJobsBeyondTheTables) {
  struct Row {
    int deps, mvs, dvs, points, response, first, last;
    JobProblem expected;
  };
  // The first row fills the tables at once, 40 dependents, 30 + 10 inputs and 20082 points, and
  // must pass. The others break one rule apiece, mostly by a single step: 41 dependents, 20083
  // points, or a first point of 50 with a last point of 49.
  const std::vector<Row> rows = {
      {40, 30, 10, 20082, 450, 1, 20082, JobProblem::None},
      {41, 10, 0, 100, 60, 1, 100, JobProblem::TooManyVariables},
      {1, 31, 10, 100, 60, 1, 100, JobProblem::TooManyVariables},
      {1, 1, 0, 20083, 60, 1, 100, JobProblem::TooManyPoints},
      {1, 1, 0, 100, 60, 0, 100, JobProblem::RangeOutside},
      {1, 1, 0, 100, 60, 50, 49, JobProblem::RangeOutside},
      {1, 1, 0, 100, 60, 1, 101, JobProblem::RangeOutside},
      {1, 1, 0, 100, 0, 1, 100, JobProblem::ResponseTime},
      {1, 1, 0, 100, 481, 1, 100, JobProblem::ResponseTime},
      {1, 0, 0, 100, 60, 1, 100, JobProblem::NoInputs},
  };
  for (const Row& r : rows) {
    // The job is filled directly, without the reader and without any records, so the verdict has
    // to come from the counts and settings alone.
    Job job;
    job.DependentCount = r.deps, job.MvCount = r.mvs, job.DvCount = r.dvs;
    job.FilePointCount = r.points, job.ResponseTime = r.response;
    job.FirstPoint = r.first, job.LastPoint = r.last;
    EXPECT_EQ(check_job(job), r.expected) << r.deps << " " << r.points << " " << r.first;
  }
}

TEST(FileNames, CutAtTheFirstBlankAndMatchedWithoutCase) {
  EXPECT_EQ(file_name("R1      ", 8, "tdd"), "R1.tdd");
  EXPECT_EQ(file_name("FC 101          ", 16, "tet"), "FC.tet");
  // The width argument limits the name: 8 of the 10 characters are used even though no blank ends
  // it.
  EXPECT_EQ(file_name("ABCDEFGHIJ", 8, "tid"), "ABCDEFGH.tid");
  for (const char* bad : {"", ".", "..", "a/b.tet", "..\\x.tet"})
    EXPECT_FALSE(plain_file_name(bad)) << bad;

  TempFolder dir;
  testing::write_text(dir.path() / "PLANT.TID", {"x"});
  const auto found = find_file(dir.path(), "plant.tid");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->filename(), "PLANT.TID");
  // An existing file's spelling wins over the requested one. Otherwise a file system that
  // distinguishes case would end up with two result files differing only in case.
  EXPECT_EQ(output_path(dir.path(), "Plant.Tid").filename(), "PLANT.TID");
  EXPECT_EQ(output_path(dir.path(), "new.tdd").filename(), "new.tdd");
  // The last part of this name does exist in the folder, so the lookup must refuse the path
  // instead of stripping it down to the file name.
  EXPECT_FALSE(find_file(dir.path(), "../PLANT.TID").has_value());
  remove_file(dir.path(), "plant.tid");
  EXPECT_FALSE(fs::exists(dir.path() / "PLANT.TID"));
}

// params holds nine values per input: gain, time constant and delay for each of three terms.
// length and delay are the expected results.
struct ExtentCase {
  const char* name;
  std::vector<float> params;
  int responseTime;
  int pointsUsed;
  bool ramp;
  int length, delay;
};

class ModelExtentTest : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(ModelExtentTest, LengthAndDelay) {
  const ExtentCase& c = GetParam();
  const ModelExtent e = model_extent(c.params.data(), static_cast<int>(c.params.size() / 9),
                                     c.responseTime, c.pointsUsed, c.ramp);
  EXPECT_EQ(e.length, c.length) << c.name;
  EXPECT_EQ(e.delay, c.delay) << c.name;
}

// The cuts in numbers: 1.25 * 60 = 75, while 1.25 * 450 = 562.5 gives way to the ceiling of 480.
// With two inputs the delays 7 and 3.9 give 3, the smaller one with its fraction dropped, and the
// length 32 equals 7 + 5 * 5. Where nothing reaches further, the length is 15. The ramp case has
// its delay of 80 held to the response time, 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelExtentTest,
    ::testing::Values(
        ExtentCase{"short terms give 15", {1, 1, 2, 0, 1, 3, 0, 1, 4}, 60, 1000, false, 15, 2},
        ExtentCase{
            "cut at 1.25 response times", {1, 100, 0, 0, 1, 1, 0, 1, 2}, 60, 1000, false, 75, 0},
        ExtentCase{"cut at 480", {1, 120, 400, 0, 1, 401, 0, 1, 402}, 450, 1000, false, 480, 400},
        ExtentCase{"smallest delay of all inputs",
                   {1, 5, 7, 0, 1, 8, 0, 1, 9, 1, 5, 3.9f, 0, 1, 5, 0, 1, 6},
                   60,
                   1000,
                   false,
                   32,
                   3},
        ExtentCase{
            "delay at most the points", {1, 5, 70, 0, 1, 71, 0, 1, 72}, 60, 50, false, 75, 50},
        ExtentCase{"neutral parameters", {0, 1, 1, 0, 1, 1, 0, 1, 1}, 60, 1000, false, 15, 1},
        ExtentCase{"ramp takes the response time",
                   {1, 0.005f, 80, 0, 0.005f, 81, 0, 0.005f, 82},
                   60,
                   1000,
                   true,
                   60,
                   60}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(StepResponses, FullRampAndFirstOrder) {
  // The gains add up to 0.5 + 0.25 + 0.25 = 1, which is the slope expected below. The ramp starts
  // after the whole delay of 3 in the extent, not at the terms' own 3.2, 4.2 and 5.2, so H[4] is
  // 1.
  const std::vector<float> group = {0.5f, 0.005f, 3.2f, 0.25f, 0.005f, 4.2f, 0.25f, 0.005f, 5.2f};
  const ModelExtent ramp{60, 3};
  // Sized 481 so that the times 1 to 480 serve directly as indices.
  std::array<float, 481> H{};
  full_step_response(group.data(), ramp, true, H.data());
  for (int t = 1; t <= 3; ++t) EXPECT_EQ(H[t], 0.0f);
  for (int t = 4; t <= 60; ++t) EXPECT_FLOAT_EQ(H[t], (t - 3) * 1.0f) << t;

  std::array<float, 481> G{};
  first_order_response({2.0f, 4.0f, 1.5f}, 20, G.data());
  EXPECT_EQ(G[1], 0.0f);
  // The delay of 1.5 leaves 0.5 of elapsed time at t = 2, giving about 0.235. The time constant
  // enters as 4.00001, and the tolerance is tight enough to check the formula closely.
  EXPECT_NEAR(G[2], 2.0f * (1 - std::exp(-0.5f / 4.00001f)), 1e-6f);
  EXPECT_NEAR(G[20], 2.0f * (1 - std::exp(-18.5f / 4.00001f)), 1e-6f);  // no settling cut
}

TEST(ResultFileLayout, RecordsAndBlocks) {
  EXPECT_EQ(result_block(1, 20), 16);
  EXPECT_EQ(result_block(2, 20), 64);  // 15 + 48 + 1
  TempFolder dir;
  const fs::path path = dir.path() / "CV.tid";
  testing::write_text(path, {std::string(1000, 'x')});  // an old, longer file is replaced
  {
    // The enclosing block ends the file object's life, so everything is written and closed before
    // the bytes are read back.
    ResultFile f(path);
    ASSERT_TRUE(f.good());
    // Eight characters fill two records of four bytes, which is why the next value goes to record
    // 3.
    f.text_records(1, "R1      ", 2);
    f.int16_pair(3, 12, 13);
    f.int16_pair(5, 2026, 0);
    f.int32(9, 20);
    f.int32(10, -3);
    f.text(11, "1ST ");
    f.real(12, 0.875f);
    const std::vector<float> H(20, 1.5f);
    // Input 2 starts at record 64; 8 records and 20 reals precede this run, so it covers records
    // 92 to 111.
    f.reals(result_block(2, 20) + 8 + 20, H.data(), 20);  // the last records of input 2
  }
  const ResultRecords r{testing::read_bytes(path)};
  // The 111 records take 444 bytes, so a leftover of the old 1000-byte file would show up here.
  EXPECT_EQ(r.records(), 111);
  EXPECT_EQ(r.text(1, 2), "R1      ");
  // Record 3 starts at byte (3 - 1) * 4 = 8. The explicit length keeps the zero bytes in the
  // literal, which would otherwise end the string early.
  EXPECT_EQ(r.bytes.substr(8, 4), std::string("\x0c\x00\x0d\x00", 4));  // little-endian
  EXPECT_EQ(r.int16(5), 2026);
  EXPECT_EQ(r.int32(9), 20);
  EXPECT_EQ(r.int32(10), -3);
  EXPECT_EQ(r.text(11), "1ST ");
  EXPECT_EQ(r.bytes.substr(44, 4), std::string("\x00\x00\x60\x3f", 4));  // 0.875f
  EXPECT_EQ(r.real(111), 1.5f);
}

TEST(Console, CarriageControlQuestionAndPause) {
  struct Row {
    bool interactive;
    std::optional<char> forced;
    std::string typed;
    std::string answer;
  };
  // A console that is not interactive answers N without regard to the waiting input, and so does
  // an interactive one at end of input. A forced letter beats both, and letters keep their case.
  const std::vector<Row> rows = {{false, std::nullopt, "Y\n", "N"},
                                 {true, std::nullopt, "y\n", "y"},
                                 {true, std::nullopt, "", "N"},
                                 {false, 'Y', "", "Y"},
                                 {true, 'n', "Y\n", "n"}};
  for (const Row& r : rows) {
    std::ostringstream out;
    std::istringstream in(r.typed);
    StreamConsole console(out, in, r.interactive, r.forced);
    EXPECT_EQ(console.answer(), r.answer);
  }
  std::ostringstream out;
  std::istringstream in("more\n\nleft\n");
  {
    StreamConsole console(out, in, true, std::nullopt);
    // The first character of each line is carriage control and is not printed: a blank starts a
    // new line, a plus returns to the start of the current one. "3" is padded with two blanks to
    // cover the three letters of "two", and an empty text gives an empty line.
    console.write({" one", "+two", "+3", "", " four"});
    console.pause();
  }
  // Compared after the console is gone, so the line end after "four" is included.
  EXPECT_EQ(out.str(), "one\rtwo\r3  \n\nfour\n");
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, "left");  // the pause ended at the empty line
}

}  // namespace
}  // namespace torve::identify
