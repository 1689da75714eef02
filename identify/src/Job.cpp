#include "torve/identify/Job.h"

#include <cstdint>
#include <span>

#include "torve/identify/Limits.h"
#include "torve/textio/FreeFormatReader.h"

namespace torve::identify {

using textio::FreeFormatReader;
using textio::FreeTarget;
using textio::ReadResult;

namespace {
char first_char(const std::string& s) {
  return s.empty() ? ' ' : s[0];
}

// Reads the targets from `line` alone: true when it holds exactly as many items as there are
// targets, each fitting its target.
bool read_record(const std::string& line, std::initializer_list<FreeTarget> targets) {
  if (FreeFormatReader({line}).Read(targets) != ReadResult::kOk) return false;
  std::string extra;
  std::vector<FreeTarget> withExtra(targets);
  withExtra.emplace_back(extra);
  return FreeFormatReader({line}).Read(std::span<const FreeTarget>(withExtra)) ==
         ReadResult::kEndOfFile;
}

// The number (from 1) of the first empty item of `line`: a comma with nothing but blanks between
// it and the start of the line or the comma before it. The reader would leave such an item's
// target as it was, so a job line read with one would carry a value nobody wrote. 0 when no item
// is empty; commas inside quoted texts do not separate.
int first_empty_item(const std::string& line) {
  int items = 0;
  bool awaitingItem = true;  // at the start, or after a comma
  for (std::size_t at = 0; at < line.size();) {
    const char c = line[at];
    if (c == ' ' || c == '\t') {
      ++at;
    } else if (c == ',') {
      if (awaitingItem) return items + 1;
      awaitingItem = true;
      ++at;
    } else {
      ++items;
      awaitingItem = false;
      if (c == '\'' || c == '"') {
        // A doubled quote inside the text stands for one quote and does not end it.
        for (++at; at < line.size(); ++at) {
          if (line[at] != c) continue;
          if (at + 1 < line.size() && line[at + 1] == c) {
            ++at;
            continue;
          }
          ++at;
          break;
        }
      } else {
        at = line.find_first_of(" \t,", at);
        if (at == std::string::npos) at = line.size();
      }
    }
  }
  return 0;
}

std::string empty_item_reason(int item) {
  return "ITEM " + std::to_string(item) + " IS EMPTY";
}

bool is_blank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

JobRead refused(std::size_t index, std::string reason) {
  return {std::nullopt, JobRefusal{static_cast<int>(index) + 1, std::move(reason)}};
}

// The dependent record of `line`; nothing when the line is not one.
std::optional<JobDependent> dependent_record(const std::string& line) {
  JobDependent d;
  std::string ramp, analyzer;
  std::int32_t detrend = 0, filter = 0, kind = 0;
  if (!read_record(
          line, {{d.tag, 16}, {ramp, 1}, {analyzer, 1}, detrend, filter, kind, {d.transform, 4}}))
    return std::nullopt;
  d.rampFlag = first_char(ramp);
  d.analyzerFlag = first_char(analyzer);
  d.detrend = detrend, d.filter = filter, d.modelKind = kind;
  return d;
}

}  // namespace

int Job::InputCount() const {
  if (MvCount > MAX_INPUTS || DvCount > MAX_INPUTS) return MAX_INPUTS + 1;
  return MvCount + DvCount;
}

JobRead read_job(std::vector<std::string> lines) {
  constexpr std::size_t countsLine = 3;
  if (lines.size() <= countsLine) return refused(lines.size(), "MISSING");
  Job job;
  if (const int item = first_empty_item(lines[countsLine]))
    return refused(countsLine, empty_item_reason(item));
  std::int32_t v[7] = {};
  if (!read_record(lines[countsLine], {v[0], v[1], v[2], v[3], v[4], v[5], v[6]}))
    return refused(countsLine, "NOT SEVEN WHOLE NUMBERS");
  job.DependentCount = v[0], job.MvCount = v[1], job.DvCount = v[2], job.FilePointCount = v[3];
  job.ResponseTime = v[4], job.FirstPoint = v[5], job.LastPoint = v[6];
  if (job.DependentCount < 0 || job.MvCount < 0 || job.DvCount < 0)
    return refused(countsLine, "A NEGATIVE COUNT");

  const bool withinTables = job.DependentCount <= MAX_DEPENDENTS && job.InputCount() <= MAX_INPUTS;
  std::size_t next = countsLine + 1;
  for (int i = 0; i < job.DependentCount; ++i, ++next) {
    const int emptyItem = next < lines.size() ? first_empty_item(lines[next]) : 0;
    if (emptyItem && withinTables) return refused(next, empty_item_reason(emptyItem));
    auto d = next < lines.size() && !emptyItem ? dependent_record(lines[next]) : std::nullopt;
    if (!d) {
      // A job beyond the tables is refused anyway: its names are kept as far as they can be read.
      if (!withinTables) return {std::move(job), {}};
      return refused(next, next < lines.size() ? "NOT A DEPENDENT RECORD" : "MISSING");
    }
    job.dependents.push_back(std::move(*d));
  }
  if (!withinTables) return {std::move(job), {}};
  for (int j = 0; j < job.InputCount(); ++j, ++next) {
    if (next >= lines.size()) return refused(next, "MISSING");
    if (const int item = first_empty_item(lines[next]))
      return refused(next, empty_item_reason(item));
    JobInput in;
    std::string setpoint;
    if (!read_record(lines[next], {{in.tag, 16}, {setpoint, 1}, {in.transform, 4}}))
      return refused(next, "NOT AN INPUT RECORD");
    in.setpointFlag = first_char(setpoint);
    job.inputs.push_back(std::move(in));
  }
  for (; next < lines.size(); ++next) {
    if (!is_blank(lines[next])) return refused(next, "A LINE PAST THE JOB");
  }
  return {std::move(job), {}};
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
