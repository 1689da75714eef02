#pragma once
// The identification job: the counts and range of its fourth line, one line per dependent and one
// per input, read from the job file's lines by free-format records.
#include <optional>
#include <string>
#include <vector>

namespace torve::identify {

struct JobDependent {
  std::string tag;          // 16 characters
  char rampFlag = ' ';      // 'X': integrating variable
  char analyzerFlag = ' ';  // 'X': sampled analyzer variable
  int detrend = 0;          // > 0: remove the slope
  int filter = 0;           // < 0 none, 0 automatic, 1..5 fixed level
  int modelKind = 0;        // 0 full, 1 first order (only names record 11 of the result file)
  std::string transform;    // 4 characters
};

struct JobInput {
  std::string tag;  // 16 characters
  char setpointFlag = ' ';
  std::string transform;  // 4 characters
};

struct Job {
  int DependentCount = 0;
  int MvCount = 0;
  int DvCount = 0;
  int FilePointCount = 0;
  int ResponseTime = 0;
  int FirstPoint = 0;
  int LastPoint = 0;
  // A job beyond the tables (more than 40 dependents or inputs) keeps only the dependents that
  // could be read, so that their old result files can be removed, and no inputs.
  std::vector<JobDependent> dependents;
  std::vector<JobInput> inputs;

  // MvCount + DvCount; MAX_INPUTS + 1 when either count alone is beyond the tables, so that no
  // count read from a file takes part in a sum that could overflow.
  int InputCount() const;
  // LastPoint - FirstPoint + 1, for a job that check_job passed.
  int PointsUsed() const { return LastPoint - FirstPoint + 1; }
};

// A job file that is not read: its line (from 1) and what is wrong there.
struct JobRefusal {
  int line = 0;
  std::string reason;
};

struct JobRead {
  std::optional<Job> job;
  JobRefusal refusal;  // when there is no job
};

// Reads the job from the lines of its file, one record a line holding its items and nothing
// more: three lines skipped, seven integers, one line per dependent and one per input, and no
// further line but empty ones. A negative count, a record missing or not as it should be, or a
// line past the job refuses the file with its line. A job beyond the tables (more than 40
// dependents or inputs) is read as far as its dependent lines are sound, so that their old result
// files can be removed, and keeps no inputs.
JobRead read_job(std::vector<std::string> lines);

// Why a job that was read cannot be run within the program's tables.
enum class JobProblem {
  None,
  TooManyVariables,  // more than 40 dependents or inputs
  TooManyPoints,     // more than 20082 values per file
  RangeOutside,      // first..last not within 1..values per file
  ResponseTime,      // response time outside 1..480
  NoInputs,          // no independent variable
};

JobProblem check_job(const Job& job);

}  // namespace torve::identify
