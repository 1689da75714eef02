#pragma once
// The candidate step responses of every pair of the active controller, held in memory while the
// model view is open, and the rule that picks the effective response of one pair.

#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "torve/common/ControllerFiles.h"
#include "torve/common/Limits.h"
#include "torve/common/ModelData.h"
#include "torve/common/TagTable.h"

namespace torve::models {

// Times 1..481 of a response; index 0 is the value before the step, always 0.
inline constexpr int ResponseTimes = common::MaxModelHorizon + 1;
// Follows the last real ordinate of a stored response shorter than the horizon.
inline constexpr float EndMarker = -9999.99f;
// A copied value at or below this ends a stored response.
inline constexpr float EndMarkerThreshold = -9999.985f;
inline constexpr float GainNotComputed = -999.99f;
// The view code of the identification screen, whose comparison shows two series.
inline constexpr int IdentificationCaller = 4;

// Slots of a pair: 0 never filled (all zero), 1 first order, 2 <NAME>.tmp, 3 <NAME>.tm2,
// 4..7 <NAME>.tw0..tw3.
enum ResponseSlot {
  kZeroSlot = 0,
  kFirstOrderSlot = 1,
  kFullModelSlot = 2,
  kConvertedSlot = 3,
  kStepFileSlot = 4
};
inline constexpr int ResponseSlots = 8;

class ResponseStore {
 public:
  // Every slot of every pair (inputs 1..numInputs, CVs 1..numCV) to zero. Allocates the store.
  void Reset(int numInputs, int numCV);
  float& At(int input, int cv, int slot, int t);
  float At(int input, int cv, int slot, int t) const;
  int NumInputs() const { return numInputs_; }
  int NumCV() const { return numCV_; }

 private:
  std::size_t Index(int input, int cv, int slot, int t) const;
  int numInputs_ = 0;
  int numCV_ = 0;
  std::vector<float> values_;
};

// GainMatrix[input][cv]: the steady-state gain of the pair, GainNotComputed until computed.
using GainMatrix = std::array<std::array<float, common::MaxCV + 1>, common::MaxInputs + 1>;
// Sets the controller's pairs to GainNotComputed.
void ResetGainMatrix(GainMatrix& gains, const common::TagTable& tags);

// The progress of LoadModelResponses: called with 0 when it starts, 1 after the first-order pass,
// 2..7 after each model file, and ProgressHidden at the end.
inline constexpr int ProgressHidden = -1;
using ProgressReport = std::function<void(int step)>;

// Fills slots 1..7 of every pair of the controller for the horizon model.ModelHorizon: the
// first-order responses, then <NAME>.tmp, .tm2 (names in columns 1-16) and .tw0...tw3 of
// files.folder. A missing or unreadable file is passed over; a file that breaks off keeps the
// models read before. A response shorter than the horizon is followed by EndMarker. A file
// horizon above 480 shows "HORIZON TIME IN MODEL FILE EXCEEDS 480 MINUTES - TRUNCATING" and only
// the first 480 ordinates of its models count. `stamp` gets the header of the last file read.
// Waits 0.25 s after the start and 0.2 s after each step, letting events run.
void LoadModelResponses(const common::ControllerFiles& files, const common::TagTable& tags,
                        const common::ModelData& model, ResponseStore& store,
                        common::FileStamp& stamp, const ProgressReport& progress);

// The effective response of one pair (Read_Mdldata): series 1 (and series 2 for the
// identification comparison) at times 1..ModelHorizon, 0 beyond.
struct EffectiveResponse {
  std::array<float, ResponseTimes> Series1{};
  std::array<float, ResponseTimes> Series2{};
  bool HasSecondSeries = false;
};

// Picks the pair's slot (first order; the default file <NAME>.tw0 while CurrentModelFile is "0",
// any other default gives zero; the pair's own source, " " keeping what was chosen, "Z" or any
// character but "0".."3" the zero response; the comparison files for plotCaller 4; the overlay
// file 0..3), copies the stored response up to its end marker and extends it to the horizon:
// a CV holds its last value, an integrating CV continues its last slope, with y(0) = 0 before the
// first ordinate. Sets gains[input][cv] to the value at the horizon.
EffectiveResponse ReadMdldata(const ResponseStore& store, const common::TagTable& tags,
                              const common::ModelData& model, int input, int cv, int overlay,
                              int plotCaller, GainMatrix& gains);

// Whether CV `cv` is integrating: the ramp flag of the first tag named OutputNames(cv).
bool IsIntegratingCv(const common::TagTable& tags, int cv);

}  // namespace torve::models
