// The program run as a process on synthetic plant data in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "PlantData.h"
#include "ProgramRunner.h"

namespace torve::identify {
namespace {

using namespace testing;

constexpr int POINTS = 2000;
constexpr int RESPONSE = 40;

// No text output holds a number that is not finite, and every real of a result file is finite.
void expect_all_finite(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    const std::string bytes = read_bytes(entry.path());
    if (ext == ".tdd" || ext == ".tip") {
      std::string lower = bytes;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      EXPECT_EQ(lower.find("nan"), std::string::npos) << entry.path();
      EXPECT_EQ(lower.find("inf"), std::string::npos) << entry.path();
    } else if (ext == ".tid" && entry.path().stem() != "PLANT") {
      const ResultRecords r{bytes};
      const int n = r.int32(9);
      for (int k = 12; k <= 14; ++k) EXPECT_TRUE(std::isfinite(r.real(k))) << entry.path() << k;
      for (int block = 16; block + 2 * n + 8 <= r.records() + 1; block += 2 * n + 8)
        for (int k = block + 8; k < block + 2 * n + 8; ++k)
          EXPECT_TRUE(std::isfinite(r.real(k))) << entry.path() << " record " << k;
    }
  }
}

class PlantRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto mv = step_input(POINTS, 20.0, 1.0, 1);
    const auto dv = step_input(POINTS, 5.0, 1.0, 2);
    std::vector<double> cv1(POINTS + 1), cv2(POINTS + 1), level(POINTS + 1), analyzer(POINTS + 1),
        flat(POINTS + 1, 7.25);
    const auto r1 = respond(mv, {2.0, 8.0, 5.0});
    const auto r2a = respond(mv, {1.5, 10.0, 3.0});
    const auto r2b = respond(dv, {-0.8, 5.0, 8.0});
    const auto r3 = respond(mv, {0.05, 0.001, 0.0});
    const auto r4a = respond(mv, {1.0, 12.0, 6.0});
    const auto r4b = respond(dv, {0.5, 4.0, 2.0});
    double l = 30.0;
    for (int k = 1; k <= POINTS; ++k) {
      cv1[k] = 10.0 + r1[k];
      cv2[k] = 12.0 + r2a[k] + r2b[k];
      l += r3[k];  // an integrating level: its rate of change follows the MV after a dead time
      level[k] = l;
      analyzer[k] = 15.0 + r4a[k] + r4b[k];
    }
    // The analyzer delivers a new value every 5 points and holds it in between.
    for (int k = 1; k <= POINTS; ++k) analyzer[k] = analyzer[k - (k - 1) % 5];
    write_tag_file(dir.path(), "FC101", mv);
    write_tag_file(dir.path(), "TI205", dv);
    write_tag_file(dir.path(), "TC1", cv1);
    write_tag_file(dir.path(), "PC2", cv2);
    write_tag_file(dir.path(), "LC3", level);
    write_tag_file(dir.path(), "AI4", analyzer);
    write_tag_file(dir.path(), "FLAT5", flat);
  }

  void job(const std::vector<JobCv>& cvs, int points = POINTS, int first = 1, int last = POINTS) {
    write_job(dir.path() / "PLANT.TID", "PLANT", cvs, 1, {{"FC101", 'X'}, {"TI205"}}, points,
              RESPONSE, first, last);
  }

  TempFolder dir;
};

TEST_F(PlantRun, IdentifiesOrdinaryIntegratingAndAnalyzerCvs) {
  job({{"TC1"}, {"PC2"}, {"LC3", 'X'}, {"AI4", ' ', 'X', 0, -1, 1}});
  const ProgramResult run = run_program(dir.path(), {"PLANT"});
  ASSERT_EQ(run.exitStatus, 0) << run.console;

  const auto tip = read_tip(dir.path() / "PLANT.tip");
  struct Expected {
    const char* pair;
    float K, T, D, tolerance;  // relative tolerance of K and T
  };
  for (const Expected& e : {Expected{"TC1,FC101", 2.0f, 8.0f, 5.0f, 0.03f},
                            Expected{"PC2,FC101", 1.5f, 10.0f, 3.0f, 0.03f},
                            Expected{"PC2,TI205", -0.8f, 5.0f, 8.0f, 0.03f},
                            Expected{"AI4,FC101", 1.0f, 12.0f, 6.0f, 0.1f},
                            Expected{"AI4,TI205", 0.5f, 4.0f, 2.0f, 0.2f}}) {
    ASSERT_TRUE(tip.count(e.pair)) << e.pair;
    const FirstOrderLine& f = tip.at(e.pair);
    EXPECT_NEAR(f.K, e.K, e.tolerance * std::fabs(e.K)) << e.pair;
    EXPECT_NEAR(f.T, e.T, e.tolerance * e.T + 0.2f) << e.pair;
    EXPECT_NEAR(f.D, e.D, 0.6f) << e.pair;
  }
  EXPECT_NEAR(tip.at("TC1,TI205").K, 0.0f, 0.02f);
  EXPECT_EQ(tip.count("LC3,FC101"), 0u);  // no line for an integrating CV
  EXPECT_EQ(tip.size(), 6u);

  // Result files: layout, statistics and, for the integrating CV, the slope of its ramp.
  struct Layout {
    const char* tag;
    const char* kind;
    bool ramp;
  };
  for (const Layout& c : {Layout{"TC1", "FULL", false}, Layout{"PC2", "FULL", false},
                          Layout{"LC3", "FULL", true}, Layout{"AI4", "1ST ", false}}) {
    const ResultRecords r{read_bytes(dir.path() / (std::string(c.tag) + ".tid"))};
    const int n = r.int32(9), d0 = r.int32(10);
    ASSERT_GE(n, 15) << c.tag;
    ASSERT_EQ(r.records(), 15 + 2 * (2 * n + 8)) << c.tag;
    EXPECT_EQ(r.text(1, 2), "PLANT   ");
    EXPECT_GE(r.int16(3, 0), 1);  // month
    EXPECT_LE(r.int16(3, 0), 12);
    EXPECT_EQ(r.int16(3, 1), r.int16(4));  // the day, twice
    EXPECT_GE(r.int16(5), 2000);           // year
    EXPECT_EQ(r.text(11), c.kind) << c.tag;
    EXPECT_GT(r.real(12), 0.98f) << c.tag;  // full model R-square on clean data
    for (int j = 1; j <= 2; ++j) {
      const int block = (j - 1) * (2 * n + 8) + 16;
      EXPECT_EQ(r.text(block, 4), pad(c.tag, 16));
      EXPECT_EQ(r.text(block + 4, 4), pad(j == 1 ? "FC101" : "TI205", 16));
      for (int t = 1; t <= d0; ++t) EXPECT_EQ(r.real(block + 7 + t), 0.0f) << c.tag << t;
    }
    if (c.ramp) {
      EXPECT_EQ(n, RESPONSE);
      const float slope = r.real(16 + 8 + n - 1) - r.real(16 + 8 + n - 2);
      EXPECT_NEAR(slope, 0.05f, 0.001f);
      EXPECT_GT(r.real(13), 0.98f);
    } else {
      EXPECT_GT(r.real(13), 0.95f) << c.tag;  // the first-order model's R-square
    }
  }

  const auto report = read_lines(dir.path() / "PLANT.tdd");
  ASSERT_GE(report.size(), 4u);
  EXPECT_EQ(report[0], "\"        PLANT   \"");
  EXPECT_EQ(report[3], "    4    1    1 2000   40    1 2000");
  auto count = [&](const std::string& start) {
    return std::count_if(report.begin(), report.end(),
                         [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  EXPECT_EQ(count("  FULLID: CHI-SQ = "), 4);
  EXPECT_EQ(count("  PATTERN SEARCH ALGORITHM"), 4);
  EXPECT_EQ(count("  VALIDATION: "), 6);
  EXPECT_EQ(count("                             DERIVATIVE      DERIVATIVE"), 1);
  EXPECT_EQ(count("  ANALYZER INTERPOLATION CHANGES:SEGMENT #/START/END =   1       1    1996"), 1);
  expect_all_finite(dir.path());
}

TEST_F(PlantRun, UsesTheRangeOfTheJobAndReportsFilePositions) {
  job({{"TC1"}}, POINTS, 101, 1900);
  const ProgramResult run = run_program(dir.path(), {"PLANT"});
  ASSERT_EQ(run.exitStatus, 0) << run.console;
  const auto report = read_lines(dir.path() / "PLANT.tdd");
  auto has_line = [&](const std::string& start) {
    return std::any_of(report.begin(), report.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  // The CV's segment in file positions, and the first fit point: 101 + 40 + 1.
  EXPECT_TRUE(has_line("  GOOD SEGMENTS START/END =    101  1900"));
  EXPECT_TRUE(has_line("  142 "));
  EXPECT_FALSE(has_line("  141 "));
  const auto tip = read_tip(dir.path() / "PLANT.tip");
  EXPECT_NEAR(tip.at("TC1,FC101").K, 2.0f, 0.06f);
}

TEST_F(PlantRun, ConstantCvGetsRSquare0WhileTheOthersAreIdentified) {
  // Without a filter every value of a constant CV is good and it is fitted with R-square 0; with
  // the automatic filter no value lies within 4 deviations of 0 and it is not identified.
  for (int filter : {-1, 0}) {
    job({{"FLAT5", ' ', ' ', 0, filter}, {"TC1"}});
    const ProgramResult run = run_program(dir.path(), {"PLANT"});
    ASSERT_EQ(run.exitStatus, 0) << run.console;
    const ResultRecords flat{read_bytes(dir.path() / "FLAT5.tid")};
    const int n = flat.int32(9);
    EXPECT_EQ(flat.records(), 15 + 2 * (2 * n + 8));
    EXPECT_EQ(flat.real(12), 0.0f);
    EXPECT_EQ(flat.real(13), 0.0f);
    if (filter == 0) {
      EXPECT_EQ(n, 15);
      EXPECT_EQ(flat.int32(10), 1);
      EXPECT_FLOAT_EQ(flat.real(14), 99999.99f);
      EXPECT_EQ(read_tip(dir.path() / "PLANT.tip").at("FLAT5,FC101").K, 0.0f);
    }
    EXPECT_NEAR(read_tip(dir.path() / "PLANT.tip").at("TC1,FC101").K, 2.0f, 0.06f);
    expect_all_finite(dir.path());
  }
}

struct BadJob {
  const char* name;
  std::vector<JobCv> cvs;
  int points, first, last;
  const char* reportLine;  // the last line of the report
  bool tipCreated;
};

class BadJobRun : public PlantRun, public ::testing::WithParamInterface<BadJob> {};

TEST_P(BadJobRun, EndsWithAReportLineAndAFailureStatus) {
  const BadJob& c = GetParam();
  // The previous run's outputs must not survive an abort looking current.
  write_text(dir.path() / "PLANT.tdd", {"old report"});
  write_text(dir.path() / "plant.TIP", {"old parameters"});
  for (const JobCv& cv : c.cvs) write_text(dir.path() / (cv.tag + ".tid"), {"old result"});
  job(c.cvs, c.points, c.first, c.last);
  const ProgramResult run = run_program(dir.path(), {"PLANT"});
  EXPECT_NE(run.exitStatus, 0) << c.name;
  EXPECT_NE(run.exitStatus, -1) << c.name << ": did not end";
  const auto report = read_lines(dir.path() / "PLANT.tdd");
  ASSERT_FALSE(report.empty()) << c.name;
  EXPECT_EQ(report.back(), c.reportLine) << c.name;
  EXPECT_FALSE(fs::exists(dir.path() / "plant.TIP")) << c.name;
  EXPECT_EQ(fs::exists(dir.path() / "PLANT.tip"), c.tipCreated) << c.name;
  for (const JobCv& cv : c.cvs)
    EXPECT_FALSE(fs::exists(dir.path() / (cv.tag + ".tid"))) << c.name << " " << cv.tag;
}

std::vector<JobCv> many_cvs(int n) {
  return std::vector<JobCv>(n, JobCv{"TC1"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadJobRun,
    ::testing::Values(BadJob{"missing tag file",
                             {{"NOFILE"}},
                             POINTS,
                             1,
                             POINTS,
                             "  CANNOT READ FILE: NOFILE.tet                      - ABORTING",
                             true},
                      BadJob{"more than 40 CVs", many_cvs(41), POINTS, 1, POINTS,
                             "  ERROR - NUMBER OF INDEP/DEPEN EXCEED 40", false},
                      BadJob{"more than 20082 points",
                             {{"TC1"}},
                             20083,
                             1,
                             2000,
                             "  ERROR - NUMBER OF DATA POINTS EXCEEDS 20082",
                             false},
                      BadJob{"range beyond the points",
                             {{"TC1"}},
                             POINTS,
                             10,
                             2001,
                             "  ERROR - DATA RANGE     10 TO   2001 NOT WITHIN 1 TO   2000",
                             false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A dependent whose result file would be the job file (PLANT.TID, names compared without case)
// is refused before anything is removed or written over.
TEST_F(PlantRun, DependentNamedLikeTheJobIsRefused) {
  for (const char* tag : {"PLANT", "plant"}) {
    job({{"TC1"}, {tag}});
    write_text(dir.path() / "TC1.tid", {"old result"});
    const std::string jobBytes = read_bytes(dir.path() / "PLANT.TID");
    const ProgramResult run = run_program(dir.path(), {"PLANT"});
    EXPECT_NE(run.exitStatus, 0) << tag;
    EXPECT_NE(run.exitStatus, -1) << tag << ": did not end";
    const auto report = read_lines(dir.path() / "PLANT.tdd");
    ASSERT_FALSE(report.empty()) << tag;
    std::string padded = tag;
    padded.resize(16, ' ');
    EXPECT_EQ(report.back(), "  ERROR - DEPENDENT " + padded + " WOULD OVERWRITE THE JOB FILE");
    EXPECT_EQ(read_bytes(dir.path() / "PLANT.TID"), jobBytes) << tag;
    EXPECT_TRUE(fs::exists(dir.path() / "TC1.tid")) << tag << ": nothing removed";
  }
}

TEST_F(PlantRun, MissingNameAndJobFileEndWithAFailureStatus) {
  EXPECT_EQ(run_program(dir.path(), {}).exitStatus, 1);
  const ProgramResult noJob = run_program(dir.path(), {"NOJOB"});
  EXPECT_EQ(noJob.exitStatus, 1);
  // The job file it looked for is named with its folder.
  EXPECT_NE(noJob.console.find("READ ERROR IN FILE: " + (dir.path() / "NOJOB.tid").string() +
                               "  - ABORTING"),
            std::string::npos)
      << noJob.console;
  EXPECT_FALSE(fs::exists(dir.path() / "NOJOB.tdd"));
}

// A tag data line holding anything but one number, or a job line past the job, ends the run with
// the file and the line named; no value of a damaged file is taken.
TEST_F(PlantRun, ADamagedTagDataLineOrAJobLinePastTheJobIsNamedAndEndsTheRun) {
  struct Damage {
    const char* what;
    const char* file;
    size_t line;  // from 1; one past the last line adds it
    const char* text;
    std::string named;  // relative to the folder, with its line
  };
  const std::vector<Damage> cases = {
      {"two numbers on an input's line", "TI205.tet", 10, "3,5",
       "TI205.tet LINE 10 (\"3,5\" Is Not One Number)"},
      {"a dependent's value not available", "TC1.tet", 5, "NA",
       "TC1.tet LINE 5 (\"NA\" Is Not One Number)"},
      {"a line past the job", "PLANT.TID", 8, "'TC1',' ',' ',0,0,0,'NONE'",
       "PLANT.TID LINE 8 (A LINE PAST THE JOB)"},
      {"an empty item in the counts", "PLANT.TID", 4, "1,1,1,2000,60,,2000",
       "PLANT.TID LINE 4 (ITEM 6 IS EMPTY)"},
  };
  for (const Damage& c : cases) {
    SetUp();
    job({{"TC1"}});
    auto lines = read_lines(dir.path() / c.file);
    lines.resize(std::max(lines.size(), c.line));
    lines[c.line - 1] = c.text;
    write_text(dir.path() / c.file, lines);
    const ProgramResult run = run_program(dir.path(), {"PLANT"});
    EXPECT_EQ(run.exitStatus, 1) << c.what;
    EXPECT_NE(
        run.console.find("READ ERROR IN FILE: " + (dir.path() / c.named).string() + "  - ABORTING"),
        std::string::npos)
        << c.what << ": " << run.console;
    EXPECT_FALSE(fs::exists(dir.path() / "TC1.tid")) << c.what;
  }
}

TEST_F(PlantRun, QuestionIsAnsweredNoWithoutATerminalAndAnOptionCanAnswerYes) {
  // An input that hardly moves: mean 100, deviations of 0.5 at most.
  std::vector<double> still(POINTS + 1, 100.0);
  for (int k = 1; k <= POINTS; ++k) still[k] += ((k / 50) % 2) ? 0.5 : -0.5;
  write_tag_file(dir.path(), "TI205", still);
  job({{"TC1"}});
  const ProgramResult no = run_program(dir.path(), {"PLANT"});
  EXPECT_EQ(no.exitStatus, 1);
  EXPECT_NE(no.console.find("CONTINUE - Y OR N ?"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / "TC1.tid"));
  const ProgramResult yes = run_program(dir.path(), {"PLANT", "--answer=Y"});
  EXPECT_EQ(yes.exitStatus, 0) << yes.console;
  EXPECT_TRUE(fs::exists(dir.path() / "TC1.tid"));
}

// A column plant of two flows into an analyzer (AI300) and a temperature (TI400), each pair a
// first-order-plus-dead-time response, with measurement noise. The analyzer's values change at
// every point here, so with or without its flag the job must find the same models. The two plants
// are hard ones for the search: stopped early, it finds wrong analyzer models on plant 43 when
// the flag is set, and wrong temperature models on plant 22 in every job.
struct KnownPlantCase {
  unsigned plant;  // seed of the flows' steps and of the noise
  char analyzerFlag;
  double analyzerNoise;  // standard deviation; the temperature's is ten times larger
};

void PrintTo(const KnownPlantCase& c, std::ostream* os) {
  *os << "plant " << c.plant << ", analyzer flag '" << c.analyzerFlag << "', noise "
      << c.analyzerNoise;
}

class KnownPlantRun : public ::testing::TestWithParam<KnownPlantCase> {
 protected:
  static constexpr int PLANT_POINTS = 3000;
  static constexpr int PLANT_RESPONSE = 60;  // the identification screen's default

  struct Pair {
    const char* pair;
    Term term;
  };
  static constexpr Pair PAIRS[] = {{"AI300,FIC100", {-0.05, 8.0, 2.0}},
                                   {"AI300,FIC200", {0.08, 10.0, 3.0}},
                                   {"TI400,FIC100", {-0.6, 9.0, 1.0}},
                                   {"TI400,FIC200", {1.2, 7.0, 2.0}}};

  void SetUp() override {
    const KnownPlantCase& c = GetParam();
    const auto fic100 = step_input(PLANT_POINTS, 30.0, 3.0, c.plant);
    const auto fic200 = step_input(PLANT_POINTS, 20.0, 2.0, c.plant + 1);
    std::mt19937 rng(c.plant + 2);
    std::normal_distribution<double> unit(0.0, 1.0);
    auto cv = [&](double base, const Term& a, const Term& b, double sigma) {
      const auto ra = respond(fic100, a), rb = respond(fic200, b);
      std::vector<double> y(PLANT_POINTS + 1, base);
      for (int k = 1; k <= PLANT_POINTS; ++k) y[k] += ra[k] + rb[k] + sigma * unit(rng);
      return y;
    };
    write_tag_file(dir.path(), "FIC100", fic100);
    write_tag_file(dir.path(), "FIC200", fic200);
    write_tag_file(dir.path(), "AI300", cv(1.3, PAIRS[0].term, PAIRS[1].term, c.analyzerNoise));
    write_tag_file(dir.path(), "TI400",
                   cv(122.5, PAIRS[2].term, PAIRS[3].term, 10.0 * c.analyzerNoise));
    // The screen's defaults: full identification, automatic filter, no detrending.
    write_job(dir.path() / "SHELL.TID", "SHELL",
              {{"AI300", ' ', c.analyzerFlag, 0, 0}, {"TI400", ' ', ' ', 0, 0}}, 2,
              {{"FIC100", 'X'}, {"FIC200", 'X'}}, PLANT_POINTS, PLANT_RESPONSE, 1, PLANT_POINTS);
  }

  // The first-order lines of a run, without the header with its date and time.
  std::vector<std::string> first_order_lines() {
    auto lines = read_lines(dir.path() / "SHELL.tip");
    lines.erase(lines.begin(), lines.begin() + std::min<size_t>(3, lines.size()));
    return lines;
  }

  TempFolder dir;
};

TEST_P(KnownPlantRun, FindsTheGainsAndDeadTimesOfEveryPair) {
  const ProgramResult run = run_program(dir.path(), {"SHELL"});
  ASSERT_EQ(run.exitStatus, 0) << run.console;
  const auto tip = read_tip(dir.path() / "SHELL.tip");
  const auto first = first_order_lines();
  SCOPED_TRACE(::testing::PrintToString(first));
  for (const Pair& p : PAIRS) {
    ASSERT_TRUE(tip.count(p.pair)) << p.pair;
    const FirstOrderLine& f = tip.at(p.pair);
    EXPECT_NEAR(f.K, p.term.K, 0.05 * std::fabs(p.term.K)) << p.pair;
    EXPECT_NEAR(f.D, p.term.D, 1.0) << p.pair;
  }
  ASSERT_EQ(run_program(dir.path(), {"SHELL"}).exitStatus, 0);
  EXPECT_EQ(first_order_lines(), first) << "a second run of the same job gives other models";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnownPlantRun,
    ::testing::Values(KnownPlantCase{43, ' ', 0.002}, KnownPlantCase{43, 'X', 0.002},
                      KnownPlantCase{43, ' ', 0.01}, KnownPlantCase{43, 'X', 0.01},
                      KnownPlantCase{22, ' ', 0.002}, KnownPlantCase{22, 'X', 0.002},
                      KnownPlantCase{22, ' ', 0.01}, KnownPlantCase{22, 'X', 0.01}),
    [](const auto& info) {
      const KnownPlantCase& c = info.param;
      return "Plant" + std::to_string(c.plant) + (c.analyzerFlag == 'X' ? "Analyzer" : "Plain") +
             (c.analyzerNoise < 0.005 ? "LowNoise" : "HighNoise");
    });

}  // namespace
}  // namespace torve::identify
