/*
 * Loads the outcome of a simulation run from three text files into one SimulationResults, and
 * separately moves solver results to another array layout. The .tv8 echo comes first because its
 * variable counts tell how many values to take from the .tv9 solution and the .tvo final values.
 * Reading is sequential, so even unwanted numbers and lines must be consumed to keep later ones
 * aligned. New values start at the step after simDone. A failure ends the sequence with its own
 * status code, and whatever was stored up to then stays in the results.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "simulation/ResultFileReader.h"
#include "torve/common/ControllerName.h"
#include "torve/common/Messages.h"
#include "torve/common/SimulationResults.h"
#include "torve/common/Text.h"
#include "torve/textio/Lines.h"
#include "torve/textio/NumberText.h"

namespace torve::common {
namespace {

// Keeps the last step of a trajectory, 2 * horizon + 1, within SimLastStep: a horizon of 2880 ends
// at step 5761. The loops that write the tables without Store rely on this bound.
constexpr int kMaxHorizonSteps = (SimLastStep - 1) / 2;  // 2880

void NotFound(const ControllerFiles& files, const char* extension) {
  ui::MsgBox(files.dialogs, std::string("File ") + extension + " Not Found", ui::Buttons::OK,
             ui::Icon::Exclamation, WorkbenchTitle);
}

// A path that is no regular file and a file whose lines cannot be read both give an empty result,
// so callers report the two alike.
std::optional<ResultFileReader> Open(const ControllerFiles& files, const char* extension) {
  const std::filesystem::path path = files.PathOf(extension);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::optional<std::vector<std::string>> lines = textio::ReadFileLines(path);
  if (!lines) return std::nullopt;
  return ResultFileReader(std::move(*lines));
}

// Lines 1-3: the controller's name, checked, then the file's date and time. False on another name.
bool ReadHeader(const ControllerFiles& files, const char* extension, ResultFileReader& in,
                SimulationResults& r) {
  // A file without a name line skips the name check and goes on; only a name that is present and
  // fails the check stops the read.
  if (std::optional<std::string> name = in.Line()) {
    if (!CheckControllerName(files.dialogs, files.name, Unquoted(*name), files.PathOf(extension))) {
      return false;
    }
  }
  // The three files share one stamp, so a later file's date and time replace those of the file
  // before it.
  if (std::optional<std::string> date = in.Line()) r.stamp.FileDate = Unquoted(*date);
  if (std::optional<std::string> time = in.Line()) r.stamp.FileTime = Unquoted(*time);
  return true;
}

// "Incorrect ATW Code For <name> In File .TV8", for an MV whose anti-windup code lies outside
// -1..1.
void ReportAntiWindup(const ControllerFiles& files, const std::string& name) {
  ui::MsgBox(files.dialogs, AntiWindupPrefix + name + AntiWindupResultSuffix, ui::Buttons::OK,
             ui::Icon::Exclamation, WorkbenchTitle);
}

// A count read from a file, taken only when it is a whole number within 0..bound.
void TakeCount(std::optional<float> value, int bound, std::int16_t& target) {
  // A missing, fractional, negative or too large number leaves the target as it was: with a bound
  // of 30, 12 is taken, while 12.5 and 31 are not. NaN fails the first comparison.
  if (value && *value >= 0.0f && *value <= static_cast<float>(bound) &&
      *value == std::trunc(*value)) {
    target = static_cast<std::int16_t>(*value);
  }
}

// Drops a missing value or a step outside the table without touching the cell. The caller's
// argument has already been read from the file by then, so the reading position advances either
// way.
template <int N>
void Store(SimTrajectory<N>& table, int variable, int step, std::optional<float> value) {
  if (value && SimTrajectory<N>::InRange(variable, step)) table(variable, step) = *value;
}

// Both column bounds are inclusive, so the word is four characters wide and keeps its trailing
// blanks: first = 30 gives columns 30 to 33.
std::string StateWord(const std::string& line, std::size_t first) {
  return Columns(line, first, first + 3);
}

// The input echo (or the error report) of <NAME>.tv8, read first: counts, names, limits, values.
std::int16_t ReadEcho(const ControllerFiles& files, ResultFileReader& in, std::int16_t simDone,
                      SimulationResults& r) {
  if (!ReadHeader(files, ".tv8", in, r)) return SimulationOtherName;
  const std::string line4 = in.Line().value_or("");
  // An error report takes the place of the counts. Leaving here keeps the counts and tables
  // already in the results, though the stamp has been replaced.
  if (Columns(line4, 3, 7) == "ERROR") {
    ui::MsgBox(files.dialogs, line4, ui::Buttons::OK, ui::Icon::Exclamation, WorkbenchTitle);
    return SimulationError;
  }
  TakeCount(in.Number(), MaxCV, r.NumCV);
  TakeCount(in.Number(), MaxMV, r.NumMV);
  TakeCount(in.Number(), MaxDV, r.NumDV);
  TakeCount(in.Number(), SimLastStep, r.SimRequested);
  in.Number();
  TakeCount(in.Number(), kMaxHorizonSteps, r.ModelHorizon);

  const int names = r.NumCV + r.NumMV + r.NumDV;
  // Names are numbered from 1 in the order CV, MV, DV. With 4 CVs, MV 2 is therefore name 6, the
  // indexing the anti-windup report below uses.
  for (int k = 1; k <= names; ++k) {
    if (std::optional<std::string> line = in.Line()) r.SimVarNames[k] = Columns(*line, 1, 16);
  }
  for (int k = 0; k < 16; ++k) in.Line();

  const int start = simDone + 1;
  for (int cv = 1; cv <= r.NumCV; ++cv) {
    // A CV has 13 numbers here, of which the first two are its high and low limit; an MV below has
    // 9 in the same order.
    Store(r.SimCvHighLimit, cv, start, in.Number());
    Store(r.SimCvLowLimit, cv, start, in.Number());
    in.SkipNumbers(11);
  }
  for (int mv = 1; mv <= r.NumMV; ++mv) {
    Store(r.SimMvHighLimit, mv, start, in.Number());
    Store(r.SimMvLowLimit, mv, start, in.Number());
    in.SkipNumbers(7);
  }
  in.Line();
  in.Line();

  for (int cv = 1; cv <= r.NumCV; ++cv) {
    const std::string line = in.Line().value_or("");
    Store(r.SimCvValue, cv, start, textio::ParseFloat(Columns(line, 1, 13)));
    r.CvQuality[cv] = StateWord(line, 30);
    r.CvStatus[cv] = StateWord(line, 37);
    r.CvCritical[cv] = StateWord(line, 44);
  }
  for (int mv = 1; mv <= r.NumMV; ++mv) {
    const std::string line = in.Line().value_or("");
    Store(r.SimMvValue, mv, start, textio::ParseFloat(Columns(line, 1, 13)));
    r.MvQuality[mv] = StateWord(line, 30);
    r.MvStatus[mv] = StateWord(line, 37);
    r.MvCritical[mv] = StateWord(line, 44);
    r.MvMode[mv] = StateWord(line, 51);
    if (std::optional<std::int32_t> atw = textio::ParseInteger(Columns(line, 58, 59))) {
      // Two characters always fit 16 bits. A code outside -1..1 is kept as the library wrote it
      // and reported, rather than leaving the code of an earlier run in its place unseen.
      r.MvAntiWindup[mv] = static_cast<std::int16_t>(*atw);
      if (*atw < -1 || *atw > 1) ReportAntiWindup(files, r.SimVarNames[r.NumCV + mv]);
    }
  }
  for (int dv = 1; dv <= r.NumDV; ++dv) {
    const std::string line = in.Line().value_or("");
    Store(r.SimDvValue, dv, start, textio::ParseFloat(Columns(line, 1, 13)));
    r.DvQuality[dv] = StateWord(line, 30);
    r.DvStatus[dv] = StateWord(line, 37);
    r.DvCritical[dv] = StateWord(line, 44);
  }
  return SimulationRead;
}

// The ramp flag of the tag of CV `cv`'s own name, wherever its line is in the tag file.
bool IsRamp(const TagTable& tags, int cv) {
  return cv >= 1 && cv <= MaxCV && TagNamed(tags, tags.OutputNames[cv]).TagRampFlag == 'X';
}

// The solution file <NAME>.tv9, read after the echo: the open-loop prediction, the limits of each
// pass and the trajectories with control.
std::int16_t ReadSolution(const ControllerFiles& files, const TagTable& tags, ResultFileReader& in,
                          std::int16_t simDone, SimulationResults& r) {
  if (!ReadHeader(files, ".tv9", in, r)) return SimulationOtherName;
  in.Number();
  TakeCount(in.Number(), kMaxHorizonSteps, r.ModelHorizon);
  const int h = r.ModelHorizon;
  const int e = 2 * h + 1;

  int t = simDone;
  // The h + 1 prediction rows go to steps simDone + 1 onwards, but none past e. With h = 3 and
  // simDone = 5, e is 7: rows 1 and 2 fill steps 6 and 7, and rows 3 and 4 are only consumed.
  for (int row = 1; row <= h + 1; ++row) {
    if (t >= e) {
      in.SkipNumbers(r.NumCV);
      continue;
    }
    t = simDone + row;
    for (int cv = 1; cv <= r.NumCV; ++cv) Store(r.SimCvOpenLoop, cv, t, in.Number());
  }
  // Extends the prediction from its last step t to e. A ramp continues with its last slope, others
  // stay level: after 10 and 12 a ramp goes on with 14, another CV with 12.
  for (int cv = 1; cv <= r.NumCV; ++cv) {
    float d = 0.0f;
    if (IsRamp(tags, cv) && t >= 1 && t <= SimLastStep) {
      d = r.SimCvOpenLoop(cv, t) - r.SimCvOpenLoop(cv, t - 1);
    }
    for (int s = std::max(t + 1, 1); s <= e; ++s) {
      r.SimCvOpenLoop(cv, s) = r.SimCvOpenLoop(cv, s - 1) + d;
    }
  }
  const int start = simDone + 1;
  for (int mv = 1; mv <= r.NumMV; ++mv) Store(r.SimMvValue, mv, start, in.Number());

  int u = simDone;
  while (!in.AtEnd()) {
    const std::optional<std::string> line = in.Line();
    if (!line) break;
    if (TrimRight(*line) == "SIMULATION RESULTS:") {
      in.Line();
      break;
    }
    // The line just read counts as the first of the NumMV lines that open a pass, so one fewer is
    // passed over before the limits.
    for (int k = 1; k < r.NumMV; ++k) in.Line();
    ++u;
    for (int cv = 1; cv <= r.NumCV; ++cv) {
      Store(r.SimCvHighLimit, cv, u, in.Number());
      Store(r.SimCvLowLimit, cv, u, in.Number());
    }
    for (int mv = 1; mv <= r.NumMV; ++mv) {
      Store(r.SimMvHighLimit, mv, u, in.Number());
      Store(r.SimMvLowLimit, mv, u, in.Number());
    }
    for (int dv = 1; dv <= r.NumDV; ++dv) Store(r.SimDvValue, dv, u, in.Number());
  }
  // u is now the step of the last pass read. It can run beyond the tables, since Store ignores
  // such steps, hence the cap here and the range test before the direct indexing below.
  r.SimulationTime = static_cast<std::int16_t>(std::min(u, SimLastStep));
  if (u >= 0 && u <= SimLastStep) {
    // Holds the limits and DV values of the last pass through the end of the horizon.
    for (int s = u; s <= e; ++s) {
      for (int cv = 1; cv <= r.NumCV; ++cv) {
        r.SimCvHighLimit(cv, s) = r.SimCvHighLimit(cv, u);
        r.SimCvLowLimit(cv, s) = r.SimCvLowLimit(cv, u);
      }
      for (int mv = 1; mv <= r.NumMV; ++mv) {
        r.SimMvHighLimit(mv, s) = r.SimMvHighLimit(mv, u);
        r.SimMvLowLimit(mv, s) = r.SimMvLowLimit(mv, u);
      }
      for (int dv = 1; dv <= r.NumDV; ++dv) r.SimDvValue(dv, s) = r.SimDvValue(dv, u);
    }
  }
  if (start <= SimLastStep) {
    // The controlled rows below begin at simDone + 2, so the first new step takes its CV value
    // from the open-loop prediction, replacing the one from the echo.
    for (int cv = 1; cv <= r.NumCV; ++cv) r.SimCvValue(cv, start) = r.SimCvOpenLoop(cv, start);
  }
  if (start < e) {
    for (int s = simDone + 2; s <= e; ++s) {
      for (int cv = 1; cv <= r.NumCV; ++cv) Store(r.SimCvValue, cv, s, in.Number());
    }
    // The CV block has e - 1 rows, of which the last simDone lie beyond e and must be consumed
    // before the MV rows. With e = 7 and simDone = 2, four rows fill steps 4 to 7 and two are
    // skipped.
    for (int row = 1; row <= simDone; ++row) in.SkipNumbers(r.NumCV);
    for (int s = simDone + 2; s <= e; ++s) {
      for (int mv = 1; mv <= r.NumMV; ++mv) Store(r.SimMvValue, mv, s, in.Number());
    }
  }
  return SimulationRead;
}

// The final values <NAME>.tvo, read last: last moves and prediction errors.
std::int16_t ReadFinalValues(const ControllerFiles& files, ResultFileReader& in,
                             SimulationResults& r) {
  if (!ReadHeader(files, ".tvo", in, r)) return SimulationOtherName;
  for (int mv = 1; mv <= r.NumMV; ++mv) {
    in.Number();
    // The move is the middle one of three numbers for an MV.
    if (std::optional<float> move = in.Number()) r.SimMvLastMove[mv] = *move;
    in.Number();
  }
  for (int cv = 1; cv <= r.NumCV; ++cv) {
    const std::optional<float> error = in.Number();
    const bool rest = in.Number().has_value() && in.Number().has_value();
    if (!error || !rest) {
      // An incomplete set of three clears the errors already stored for earlier CVs too, so no
      // partial list remains. The read still counts as successful.
      std::fill(r.SimCvPredError.begin(), r.SimCvPredError.end(), 0.0f);
      break;
    }
    r.SimCvPredError[cv] = *error;
  }
  return SimulationRead;
}

}  // namespace

std::int16_t ReadSimulationResults(const ControllerFiles& files, const TagTable& tags,
                                   std::int16_t simDone, SimulationResults& results) {
  // A negative simDone counts as 0, which keeps the first new step at 1 or later.
  const std::int16_t done = std::max<std::int16_t>(simDone, 0);
  std::optional<ResultFileReader> echo = Open(files, ".tv8");
  if (!echo) {
    NotFound(files, ".TV8");
    return SimulationNoTv8;
  }
  if (std::int16_t s = ReadEcho(files, *echo, done, results); s != SimulationRead) return s;

  std::optional<ResultFileReader> solution = Open(files, ".tv9");
  if (!solution) {
    NotFound(files, ".TV9");
    return SimulationNoTv9;
  }
  if (std::int16_t s = ReadSolution(files, tags, *solution, done, results); s != SimulationRead) {
    return s;
  }

  std::optional<ResultFileReader> finals = Open(files, ".tvo");
  if (!finals) {
    NotFound(files, ".TVO");
    return SimulationNoTvo;
  }
  return ReadFinalValues(files, *finals, results);
}

void RepackSimulationArrays(SolverResults& solver) {
  // Source and target lie in the same array, so reading from a copy keeps a write from destroying
  // an element still to be moved.
  const SolverResults scratch = solver;
  for (int i = 1; i <= MaxMV; ++i) {
    for (int j = 1; j <= 3; ++j) {
      // Column j moves from a spacing of 30 to one of MaxMV + 1. For i = 1 and j = 2 the source is
      // 31 + 1 + 30 = 62 and the target 1 + 2 * (MaxMV + 1).
      solver.SolverMvResults[static_cast<std::size_t>(i + j * (MaxMV + 1))] =
          scratch.SolverMvResults[static_cast<std::size_t>(31 + i + 30 * (j - 1))];
    }
  }
  for (int i = 1; i <= MaxCV; ++i) {
    for (int j = 1; j <= 3; ++j) {
      // The same move with a spacing of 40: i = 1 and j = 3 reads element 41 + 1 + 80 = 122.
      solver.SolverCvResults[static_cast<std::size_t>(i + j * (MaxCV + 1))] =
          scratch.SolverCvResults[static_cast<std::size_t>(41 + i + 40 * (j - 1))];
    }
  }
}

}  // namespace torve::common
