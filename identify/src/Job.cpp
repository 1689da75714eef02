#include "torve/identify/Job.h"

#include <cstdint>

#include "torve/identify/Limits.h"
#include "torve/textio/FreeFormatReader.h"

namespace torve::identify {

using textio::FreeFormatReader;
using textio::ReadResult;

namespace {
char first_char(const std::string& s) {
  return s.empty() ? ' ' : s[0];
}
}  // namespace

std::optional<Job> read_job(std::vector<std::string> lines) {
  FreeFormatReader reader(std::move(lines));
  for (int i = 0; i < 3; ++i)
    if (reader.SkipRecord() != ReadResult::kOk) return std::nullopt;
  Job job;
  std::int32_t v[7] = {};
  if (reader.Read({v[0], v[1], v[2], v[3], v[4], v[5], v[6]}) != ReadResult::kOk)
    return std::nullopt;
  job.DependentCount = v[0], job.MvCount = v[1], job.DvCount = v[2], job.FilePointCount = v[3];
  job.ResponseTime = v[4], job.FirstPoint = v[5], job.LastPoint = v[6];
  if (job.DependentCount < 0 || job.MvCount < 0 || job.DvCount < 0) return std::nullopt;

  const bool withinTables = job.DependentCount <= MAX_DEPENDENTS && job.InputCount() <= MAX_INPUTS;
  for (int i = 0; i < job.DependentCount; ++i) {
    JobDependent d;
    std::string ramp, analyzer;
    std::int32_t detrend = 0, filter = 0, kind = 0;
    if (reader.Read(
            {{d.tag, 16}, {ramp, 1}, {analyzer, 1}, detrend, filter, kind, {d.transform, 4}}) !=
        ReadResult::kOk) {
      // A job beyond the tables is refused anyway: its names are kept as far as they can be read.
      if (!withinTables) return job;
      return std::nullopt;
    }
    d.rampFlag = first_char(ramp);
    d.analyzerFlag = first_char(analyzer);
    d.detrend = detrend, d.filter = filter, d.modelKind = kind;
    job.dependents.push_back(std::move(d));
  }
  if (!withinTables) return job;
  for (int j = 0; j < job.InputCount(); ++j) {
    JobInput in;
    std::string setpoint;
    if (reader.Read({{in.tag, 16}, {setpoint, 1}, {in.transform, 4}}) != ReadResult::kOk)
      return std::nullopt;
    in.setpointFlag = first_char(setpoint);
    job.inputs.push_back(std::move(in));
  }
  return job;
}

JobProblem check_job(const Job& job) {
  if (job.DependentCount > MAX_DEPENDENTS || job.InputCount() > MAX_INPUTS)
    return JobProblem::TooManyVariables;
  if (job.FilePointCount > MAX_POINTS) return JobProblem::TooManyPoints;
  if (job.FirstPoint < 1 || job.LastPoint < job.FirstPoint || job.LastPoint > job.FilePointCount)
    return JobProblem::RangeOutside;
  if (job.ResponseTime < 1 || job.ResponseTime > STEP_TABLE_SIZE) return JobProblem::ResponseTime;
  if (job.InputCount() == 0) return JobProblem::NoInputs;
  return JobProblem::None;
}

}  // namespace torve::identify
