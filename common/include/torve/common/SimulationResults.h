#pragma once
// The workbench's result tables of a simulation run, filled from the computation library's result
// files <NAME>.tv8, <NAME>.tv9 and <NAME>.tvo, and the two result blocks the library call returns.
//
// Time axis: steps 0..5761 (2 x 2880 + 1). SimDone is the number of control intervals simulated
// before the run; step SimDone + 1 is the start of the run and the plot span ends at step
// 2 x ModelHorizon + 1. Tables are 1-based by variable (element 0 unused).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "torve/common/ControllerFiles.h"
#include "torve/common/Limits.h"
#include "torve/common/TagTable.h"

namespace torve::common {

inline constexpr int SimLastStep = 5761;

// Values of `Variables` variables (1..Variables) at steps 0..SimLastStep.
template <int Variables>
class SimTrajectory {
 public:
  SimTrajectory() : v_(static_cast<std::size_t>(Variables + 1) * (SimLastStep + 1), 0.0f) {}
  float& operator()(int variable, int step) { return v_[Offset(variable, step)]; }
  float operator()(int variable, int step) const { return v_[Offset(variable, step)]; }
  static bool InRange(int variable, int step) {
    return variable >= 1 && variable <= Variables && step >= 0 && step <= SimLastStep;
  }

 private:
  static std::size_t Offset(int variable, int step) {
    return static_cast<std::size_t>(step) * (Variables + 1) + static_cast<std::size_t>(variable);
  }
  std::vector<float> v_;
};

// Result blocks of the library call, stored result by result with 31 (MV) and 41 (CV) elements per
// result, element 0 included: flat position of (variable r, result c) is r + 31 c (MVs) or r + 41 c
// (CVs). The call writes its 90 and 120 packed floats from element (1, 1) on.
struct SolverResults {
  std::array<float, (MaxMV + 1) * 4> SolverMvResults{};
  std::array<float, (MaxCV + 1) * 4> SolverCvResults{};
  float& Mv(int mv, int result) { return SolverMvResults[mv + (MaxMV + 1) * result]; }
  float& Cv(int cv, int result) { return SolverCvResults[cv + (MaxCV + 1) * result]; }
  float* MvBlock() { return &Mv(1, 1); }
  float* CvBlock() { return &Cv(1, 1); }
};

struct SimulationResults {
  std::array<std::string, MaxTags + 1> SimVarNames{};  // CVs, then MVs, then DVs
  SimTrajectory<MaxCV> SimCvValue, SimCvOpenLoop, SimCvHighLimit, SimCvLowLimit;
  SimTrajectory<MaxMV> SimMvValue, SimMvHighLimit, SimMvLowLimit;
  SimTrajectory<MaxDV> SimDvValue;
  std::array<float, MaxCV + 1> SimCvPredError{};
  std::array<float, MaxMV + 1> SimMvLastMove{};
  std::int16_t SimulationTime = 0;

  // Overwritten from the result files.
  std::int16_t NumCV = 0, NumMV = 0, NumDV = 0, SimRequested = 0, ModelHorizon = 0;
  FileStamp stamp;  // header of the file read last

  // State words (4 characters) and the anti-windup code, per variable.
  std::array<std::string, MaxCV + 1> CvQuality{}, CvStatus{}, CvCritical{};
  std::array<std::string, MaxMV + 1> MvQuality{}, MvStatus{}, MvCritical{}, MvMode{};
  std::array<std::string, MaxDV + 1> DvQuality{}, DvStatus{}, DvCritical{};
  std::array<std::int16_t, MaxMV + 1> MvAntiWindup{};

  SolverResults solver;
};

// Statuses of ReadSimulationResults.
enum SimulationReadStatus : std::int16_t {
  SimulationRead = 0,       // all three files read
  SimulationNoTv8 = 1,      // "File .TV8 Not Found" shown
  SimulationError = 2,      // the .tv8 reports an error; its line was shown
  SimulationNoTv9 = 3,      // "File .TV9 Not Found" shown
  SimulationNoTvo = 4,      // "File .TVO Not Found" shown
  SimulationOtherName = 5,  // a result file names another controller (reported); the workbench ends
};

// Reads <NAME>.tv8, .tv9 and .tvo of `files` (found whatever the case of their names) into
// `results`. `simDone` is the number of intervals simulated before the run; the ramp flags of the
// CVs come from `tags` (row NumMV + cv). Short or damaged files never stop the reading: a value
// that cannot be read, and every count, step or variable beyond the tables' bounds, leaves its
// table entry as it was.
[[nodiscard]] std::int16_t ReadSimulationResults(const ControllerFiles& files, const TagTable& tags,
                                                 std::int16_t simDone, SimulationResults& results);

// Unpacks the result blocks in place: the k-th packed float (k from 0) of the MV block becomes
// variable (k mod 30) + 1, result (k div 30) + 1; of the CV block (k mod 40) + 1, (k div 40) + 1.
void RepackSimulationArrays(SolverResults& solver);

}  // namespace torve::common
