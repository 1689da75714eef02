#include "torve/models/ModelResponses.h"

#include <algorithm>
#include <cmath>

#include "torve/common/ControllerName.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/StepResponseFile.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/FormatPattern.h"
#include "torve/ui/Dialogs.h"

namespace torve::models {
namespace {

using common::ModelData;
using common::TagTable;

int Horizon(const ModelData& model) {
  return std::clamp(model.ModelHorizon, 0, common::MaxModelHorizon);
}

int Inputs(const TagTable& tags) {
  return std::clamp(tags.NumInputs(), 0, common::MaxInputs);
}
int Cvs(const TagTable& tags) {
  return std::clamp(tags.NumCV, 0, common::MaxCV);
}

void FillFirstOrder(ResponseStore& store, const TagTable& tags, const ModelData& model) {
  const int horizon = Horizon(model);
  for (int c = 1; c <= Cvs(tags); ++c) {
    const bool ramp = IsIntegratingCv(tags, c);
    for (int i = 1; i <= Inputs(tags); ++i) {
      const auto& p = model.ModelParams[c][i];
      const float k = p[common::ModelGain];
      const float tau = p[common::ModelTau];
      const float delay = p[common::ModelDelay];
      if (k == 0.0f) continue;
      const float rampEnd = delay + tau;
      for (int step = 1; step <= horizon; ++step) {
        const float t = static_cast<float>(step);
        float& y = store.At(i, c, kFirstOrderSlot, step);
        if (t <= delay) {
          y = 0.0f;
        } else if (!ramp) {
          y = tau <= 0.0f
                  ? k
                  : static_cast<float>(k * (1.0 - std::exp(-static_cast<double>(t - delay) / tau)));
        } else if (tau > 1.0f && t > rampEnd) {
          y = store.At(i, c, kFirstOrderSlot, step - 1);
        } else {
          y = (t - delay) * k;
        }
      }
    }
  }
}

struct ModelFileSlot {
  int slot;
  const char* extension;
  common::NameColumns names;
};
constexpr std::array<ModelFileSlot, 6> kFileSlots{{
    {kFullModelSlot, ".tmp", common::NameColumns::Plain},
    {kConvertedSlot, ".tm2", common::NameColumns::Plain},
    {kStepFileSlot + 0, ".tw0", common::NameColumns::Quoted},
    {kStepFileSlot + 1, ".tw1", common::NameColumns::Quoted},
    {kStepFileSlot + 2, ".tw2", common::NameColumns::Quoted},
    {kStepFileSlot + 3, ".tw3", common::NameColumns::Quoted},
}};

void LoadFile(const common::ControllerFiles& files, const TagTable& tags, const ModelData& model,
              const ModelFileSlot& slot, ResponseStore& store, common::FileStamp& stamp) {
  const auto path =
      fs::FindFile(files.folder / common::ControllerFileName(files.name, slot.extension));
  if (!path) return;
  const auto bytes = fs::ReadFile(*path);
  if (!bytes) return;
  const auto read = common::ReadStepResponseFile(bytes.value(), slot.names);
  // A file its one reading refuses is said with its line, and none of its models is taken: the
  // computation library refuses the same file.
  if (!read.Complete) {
    ui::MsgBox(files.dialogs,
               common::ReadOnlyPrefix + path->string() + ", " + read.Refusal + common::NotReadText,
               ui::Buttons::OK, ui::Icon::Exclamation, common::WorkbenchTitle);
    return;
  }
  const auto& data = read.Data;
  stamp.FileDate = data.Date.substr(0, 10);
  stamp.FileTime = data.Time.substr(0, 8);
  if (data.Horizon > common::MaxModelHorizon) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
    ui::MsgBox(files.dialogs,
               std::string("HORIZON TIME IN MODEL FILE") + " EXCEEDS " +
                   textio::FormatNumber(common::MaxModelHorizon, "000") + " MINUTES - TRUNCATING",
               ui::Buttons::OK, ui::Icon::Exclamation, common::WorkbenchTitle);
#pragma GCC diagnostic pop
  }
  const int stored = std::min({data.Horizon, common::MaxModelHorizon, Horizon(model)});
  for (const auto& m : data.Models) {
    const int cv = common::FindName(tags.OutputNames, 0, Cvs(tags), m.CvName);
    const int input = common::FindName(tags.InputNames, 0, Inputs(tags), m.InputName);
    if (cv == 0 || input == 0) continue;
    for (int t = 1; t <= stored; ++t) store.At(input, cv, slot.slot, t) = m.Ordinates[t - 1];
    store.At(input, cv, slot.slot, stored + 1) = EndMarker;
  }
}

// Copies slot `slot` into `series` up to the end marker and extends it to the horizon.
void CopyAndExtend(const ResponseStore& store, int input, int cv, int slot, int horizon, bool ramp,
                   std::array<float, ResponseTimes>& series) {
  int length = horizon;
  for (int t = 1; t <= horizon; ++t) {
    series[t] = store.At(input, cv, slot, t);
    if (series[t] <= EndMarkerThreshold) {
      length = t - 1;
      break;
    }
  }
  // series[0] is the value before the step (0), so a response of one ordinate or none has a
  // defined last value and slope.
  const float slope = length >= 1 ? series[length] - series[length - 1] : 0.0f;
  for (int t = length + 1; t <= horizon; ++t) {
    series[t] = ramp ? slope + series[t - 1] : series[length];
  }
}

}  // namespace

void ResponseStore::Reset(int numInputs, int numCV) {
  numInputs_ = std::clamp(numInputs, 0, common::MaxInputs);
  numCV_ = std::clamp(numCV, 0, common::MaxCV);
  values_.assign(
      static_cast<std::size_t>(numInputs_ + 1) * (numCV_ + 1) * ResponseSlots * (ResponseTimes + 1),
      0.0f);
}

std::size_t ResponseStore::Index(int input, int cv, int slot, int t) const {
  return ((static_cast<std::size_t>(input) * (numCV_ + 1) + cv) * ResponseSlots + slot) *
             (ResponseTimes + 1) +
         t;
}

float& ResponseStore::At(int input, int cv, int slot, int t) {
  return values_.at(Index(input, cv, slot, t));
}

float ResponseStore::At(int input, int cv, int slot, int t) const {
  if (input < 0 || input > numInputs_ || cv < 0 || cv > numCV_) return 0.0f;
  return values_.at(Index(input, cv, slot, t));
}

void ResetGainMatrix(GainMatrix& gains, const TagTable& tags) {
  for (int i = 1; i <= Inputs(tags); ++i) {
    for (int c = 1; c <= Cvs(tags); ++c) gains[i][c] = GainNotComputed;
  }
}

bool IsIntegratingCv(const TagTable& tags, int cv) {
  if (cv < 1 || cv > common::MaxCV) return false;
  const int tagCount = std::clamp(tags.NumMV + tags.NumCV + tags.NumDV, 0, common::MaxTags);
  for (int k = 1; k <= tagCount; ++k) {
    if (tags.Tags[k].TagName == tags.OutputNames[cv]) return tags.Tags[k].TagRampFlag == 'X';
  }
  return false;
}

void LoadModelResponses(const common::ControllerFiles& files, const TagTable& tags,
                        const ModelData& model, ResponseStore& store, common::FileStamp& stamp,
                        const ProgressReport& progress) {
  store.Reset(Inputs(tags), Cvs(tags));
  progress(0);
  common::WaitSeconds(files.clock, 0.25f);
  FillFirstOrder(store, tags, model);
  progress(1);
  common::WaitSeconds(files.clock, 0.2f);
  for (const auto& slot : kFileSlots) {
    LoadFile(files, tags, model, slot, store, stamp);
    progress(slot.slot);
    common::WaitSeconds(files.clock, 0.2f);
  }
  progress(ProgressHidden);
}

EffectiveResponse ReadMdldata(const ResponseStore& store, const TagTable& tags,
                              const ModelData& model, int input, int cv, int overlay,
                              int plotCaller, GainMatrix& gains) {
  int slot = kFirstOrderSlot;
  bool zero = false;
  if (model.CurrentModelFile != ' ') {
    zero = model.CurrentModelFile != '0';
    slot = kStepFileSlot;
  }
  const bool pairInRange = input > 0 && input <= common::MaxInputs && cv > 0 && cv <= common::MaxCV;
  if (pairInRange && model.ModelSource[cv][input] != ' ') {
    const char source = model.ModelSource[cv][input];
    // Only "0".."3" name a model file; "Z" and any other character give the zero response.
    zero = source < '0' || source > '3';
    slot = zero ? kZeroSlot : kStepFileSlot + (source - '0');
  }
  const bool comparison = plotCaller == IdentificationCaller;
  if (comparison) {
    zero = false;
    slot = kFullModelSlot;
  }
  if (overlay >= 0) {
    zero = overlay >= common::StepResponseFiles;
    slot = zero ? kZeroSlot : kStepFileSlot + overlay;
  }

  EffectiveResponse response;
  const int horizon = Horizon(model);
  const bool ramp = IsIntegratingCv(tags, cv);
  if (slot == kFirstOrderSlot && !zero) {
    for (int t = 1; t <= horizon; ++t) response.Series1[t] = store.At(input, cv, slot, t);
  } else if (!zero) {
    CopyAndExtend(store, input, cv, slot, horizon, ramp, response.Series1);
    if (comparison) {
      response.HasSecondSeries = true;
      CopyAndExtend(store, input, cv, kConvertedSlot, horizon, ramp, response.Series2);
    }
  }
  if (pairInRange) gains[input][cv] = response.Series1[horizon];
  return response;
}

}  // namespace torve::models
