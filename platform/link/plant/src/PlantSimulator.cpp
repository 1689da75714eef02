/*
 * Models a plant in which a CV is its steady value plus the summed responses of its input pairs, a
 * pair being a gain with a first-order lag and a dead time on the input's deviation from steady
 * state. The constructor turns the model into per-second factors, SetSteadyState sets the point
 * the deviations count from, and Advance runs Step once for each whole second the clock has
 * gained. Writes and disturbances change inputs_ at once, while the CVs follow through history_
 * and the pairs.
 */
#include "torve/link/plant/PlantSimulator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "torve/common/Limits.h"
#include "torve/common/Text.h"

namespace torve::link::plant {

namespace {

constexpr double SecondsPerMinute = 60.0;

bool HasResponse(const common::ModelData& model, int cv, int input) {
  return model.ModelSource[cv][input] != 'Z' &&
         model.ModelParams[cv][input][common::ModelGain] != common::NoModelGain;
}

std::invalid_argument Unknown(const std::string& what, const std::string& name) {
  return std::invalid_argument("no " + what + " " + name + " in the plant");
}

}  // namespace

// The tag and model tables count from 1, the vectors here from 0. MVs take the first numMV_ input
// places, which the checks in MoveDisturbance and BindSetpoint rely on.
PlantSimulator::PlantSimulator(const common::TagTable& tags, const common::ModelData& model,
                               const ui::Clock& clock)
    : clock_(clock), numMV_(tags.NumMV), time_(clock.Now()) {
  for (int i = 1; i <= tags.NumInputs(); ++i) {
    inputNames_.push_back(common::Trim(tags.InputNames[i]));
  }
  for (int c = 1; c <= tags.NumCV; ++c) cvNames_.push_back(common::Trim(tags.OutputNames[c]));
  inputs_.assign(inputNames_.size(), 0.0);
  steadyInputs_ = inputs_;
  steadyCvs_.assign(cvNames_.size(), 0.0);

  int longestDead = 0;
  pairs_.resize(cvNames_.size());
  for (std::size_t c = 0; c < cvNames_.size(); ++c) {
    pairs_[c].resize(inputNames_.size());
    for (std::size_t i = 0; i < inputNames_.size(); ++i) {
      const int cv = static_cast<int>(c) + 1;
      const int input = static_cast<int>(i) + 1;
      if (!HasResponse(model, cv, input)) continue;
      const auto& params = model.ModelParams[cv][input];
      Pair& pair = pairs_[c][i];
      pair.gain = params[common::ModelGain];
      const double tauSeconds = params[common::ModelTau] * SecondsPerMinute;
      // The share of the response kept over one second: a tau of 1 minute gives exp(-1/60), about
      // 0.983, and a tau of 0 gives 0, so the response follows without lag.
      pair.decay = tauSeconds > 0.0 ? std::exp(-1.0 / tauSeconds) : 0.0;
      pair.deadSteps =
          std::max(0, static_cast<int>(std::lround(params[common::ModelDelay] * SecondsPerMinute)));
      longestDead = std::max(longestDead, pair.deadSteps);
    }
  }
  // One place more than the longest dead time, so that a pair with that delay still finds its
  // value at index 0.
  history_.assign(inputNames_.size(), std::vector<double>(longestDead + 1, 0.0));
}

int PlantSimulator::InputIndex(const std::string& name) const {
  const auto found = std::find(inputNames_.begin(), inputNames_.end(), name);
  return found == inputNames_.end() ? -1 : static_cast<int>(found - inputNames_.begin());
}

void PlantSimulator::SetSteadyState(const std::map<std::string, double>& values) {
  for (const auto& [name, value] : values) {
    if (const int input = InputIndex(name); input >= 0) {
      inputs_[input] = value;
      continue;
    }
    const auto cv = std::find(cvNames_.begin(), cvNames_.end(), name);
    if (cv == cvNames_.end()) throw Unknown("model input or CV", name);
    steadyCvs_[cv - cvNames_.begin()] = value;
  }
  // Inputs not named in `values` keep their present value, which becomes their rest point.
  steadyInputs_ = inputs_;
  for (auto& past : history_) std::fill(past.begin(), past.end(), 0.0);
  for (auto& row : pairs_) {
    for (auto& pair : row) pair.response = 0.0;
  }
  time_ = clock_.Now();
}

void PlantSimulator::MoveDisturbance(const std::string& name, double value) {
  const int input = InputIndex(name);
  // The -1 of an unknown name falls below numMV_ as well.
  if (input < numMV_) throw Unknown("DV", name);
  inputs_[input] = value;
}

void PlantSimulator::BindSetpoint(const std::string& mv, const std::string& tag) {
  const int input = InputIndex(mv);
  if (input < 0 || input >= numMV_) throw Unknown("MV", mv);
  setpointTags_[tag] = mv;
}

void PlantSimulator::Set(const std::string& tag, double value) {
  tagValues_[tag] = value;
}

void PlantSimulator::Write(const std::string& tag, double value) {
  tagValues_[tag] = value;
  if (const auto bound = setpointTags_.find(tag); bound != setpointTags_.end()) {
    inputs_[InputIndex(bound->second)] = value;
  }
}

void PlantSimulator::Step() {
  for (std::size_t i = 0; i < inputs_.size(); ++i) {
    auto& past = history_[i];
    // The oldest deviation moves to the back and is overwritten there by the newest.
    std::rotate(past.begin(), past.begin() + 1, past.end());
    past.back() = inputs_[i] - steadyInputs_[i];
  }
  for (auto& row : pairs_) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      Pair& pair = row[i];
      const auto& past = history_[i];
      // A dead time of 0 steps reads the value just stored, one of 90 steps the value stored 90
      // steps earlier.
      const double delayed = past[past.size() - 1 - pair.deadSteps];
      pair.response = pair.decay * pair.response + (1.0 - pair.decay) * pair.gain * delayed;
    }
  }
}

void PlantSimulator::Advance() {
  // time_ moves by whole seconds instead of jumping to Now, so a remainder of half a second counts
  // towards the next call. Inputs hold their present value over all steps caught up, so advance
  // before changing one.
  while (clock_.Now() - time_ >= std::chrono::seconds(1)) {
    Step();
    time_ += std::chrono::seconds(1);
  }
}

std::optional<double> PlantSimulator::VariableValue(const std::string& name) const {
  if (const int input = InputIndex(name); input >= 0) return inputs_[input];
  const auto cv = std::find(cvNames_.begin(), cvNames_.end(), name);
  if (cv == cvNames_.end()) return std::nullopt;
  const auto c = static_cast<std::size_t>(cv - cvNames_.begin());
  double value = steadyCvs_[c];
  for (const Pair& pair : pairs_[c]) value += pair.response;
  return value;
}

void PlantSimulator::BindMeasurement(const std::string& variable, const std::string& tag) {
  if (!VariableValue(variable)) throw Unknown("model input or CV", variable);
  measurementTags_[tag] = variable;
}

double PlantSimulator::Read(const std::string& tag) const {
  // A bound measurement wins over a variable of the same name, and that over a stored tag.
  // BindMeasurement checked the variable, so the dereference finds a value.
  if (const auto bound = measurementTags_.find(tag); bound != measurementTags_.end()) {
    return *VariableValue(bound->second);
  }
  if (const auto value = VariableValue(tag)) return *value;
  const auto found = tagValues_.find(tag);
  return found == tagValues_.end() ? 0.0 : found->second;
}

}  // namespace torve::link::plant
