#pragma once
// The values the plant gives the displayed controller's variables through the link: for each MV,
// CV and DV the fields of its tuning and process rows that plant tags feed, named as in those
// rows. The link maps its input onto the values the controller holds (PlantValuesOf), and the
// online core takes them back (TakePlantValues, DisplayedController.h): no other field changes.

#include <array>
#include <string>

#include "torve/common/Limits.h"
#include "torve/common/ProcessData.h"
#include "torve/common/TuningData.h"

namespace torve::online {

struct MvPlantValues {
  // Tuning row.
  float MvValidHigh = 0, MvValidLow = 0, MvLimitHigh = 0, MvLimitLow = 0;
  float MvMoveSize = 0, MvMovePenalty = 0, MvMoveCost = 0;
  std::string MvCritical;
  // Process row.
  float MvSetpointInitial = 0;
  int MvAntiWindup = 0;
  std::string MvQuality, MvStatus, MvMode;
};

struct CvPlantValues {
  // Tuning row.
  float CvValidHigh = 0, CvValidLow = 0, CvTargetHighHigh = 0, CvTargetLowLow = 0;
  float CvTargetHigh = 0, CvTargetLow = 0;
  float CvPenaltyHighHigh = 0, CvPenaltyLowLow = 0, CvPenaltyHigh = 0, CvPenaltyLow = 0;
  float CvPenaltyRamp = 0, CvMaxDevHigh = 0, CvMaxDevLow = 0;
  std::string CvCritical;
  int CvResetFlag = 0;
  // Process row.
  std::string CvQuality, CvStatus;
};

struct DvPlantValues {
  // Tuning row.
  float DvValidHigh = 0, DvValidLow = 0;
  std::string DvCritical;
  // Process row.
  float DvProcessValue = 0;
  std::string DvQuality, DvStatus;
};

// By variable, 1-based as the tables.
struct PlantValues {
  std::array<MvPlantValues, common::MaxMV + 1> Mv{};
  std::array<CvPlantValues, common::MaxCV + 1> Cv{};
  std::array<DvPlantValues, common::MaxDV + 1> Dv{};
};

// The values that `tuning` and `process` hold.
PlantValues PlantValuesOf(const common::TuningData& tuning, const common::ProcessData& process);

// Writes `values` into their fields of `tuning` and `process`.
void ApplyPlantValues(const PlantValues& values, common::TuningData& tuning,
                      common::ProcessData& process);

}  // namespace torve::online
