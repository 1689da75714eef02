#pragma once
// The process data of a controller: present values and states of every variable, and the run
// settings of an offline simulation. Tables are 1-based by variable, as the tuning tables.

#include <array>
#include <string>

#include "torve/common/Limits.h"

namespace torve::common {

struct CvProcess {
  float CvProcessValue = 0;
  std::array<float, 3> CvNoise{};  // 1 noise bias, 2 noise variance
  std::string CvQuality = "GOOD";  // "GOOD" or "BAD "
  std::string CvStatus = "ON  ";   // "ON  ", "OFF " or "CALC"
  bool operator==(const CvProcess&) const = default;
};

struct MvProcess {
  float MvSetpointInitial = 0;
  float MvSetpointPrevious = 0;
  int MvAntiWindup = 0;  // 1 held high, 0 free, -1 held low
  std::string MvQuality = "GOOD";
  std::string MvStatus = "ON  ";
  std::string MvMode = "MAN ";  // "MAN ", "DCS " or "COMP"
  bool operator==(const MvProcess&) const = default;
};

struct DvProcess {
  float DvProcessValue = 0;
  float DvInitialValue = 0;
  std::array<float, 3> DvNoise{};
  std::string DvQuality = "GOOD";
  std::string DvStatus = "ON  ";
  bool operator==(const DvProcess&) const = default;
};

struct ProcessData {
  std::array<CvProcess, MaxCV + 1> Cv{};
  std::array<MvProcess, MaxMV + 1> Mv{};
  std::array<DvProcess, MaxDV + 1> Dv{};
  int SimRunCount = 1;
  int SimRequested = 1;
  int OptimizerCode = 2;
  std::string LastSimulationDate;
  std::string LastSimulationTime;
};

}  // namespace torve::common
