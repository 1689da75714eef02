/*
 * Looks for values in tables already read that rule out a run, and words the first one found as a
 * RunFinding that Text turns into one line. The checks share no state and can be called in any
 * order; apart from the missing step-response file, which the caller has already established, each
 * returns nothing when it has no objection. The tuning check works on what the library will make
 * of a limit (nudged, put through the logarithm, scaled), while its reason shows the value the
 * tables hold.
 */
#include "torve/common/RunFinding.h"

#include <algorithm>
#include <cmath>

#include "torve/common/HorizonSteps.h"
#include "torve/common/Text.h"
#include "torve/textio/NumberText.h"

namespace torve::common {
namespace {

// The logarithm's floor for a limit of 0, as the library takes it.
constexpr float LogFloor = 1.0e-5f;
// What the library adds to a CV's high target below its low one, and moves an MV's equal limits by.
constexpr float LimitNudge = 0.0001f;
constexpr const char* OutOfRangeText = "Is Out Of The Number Range Once Scaled";

// The reason naming item `item` of the values line of `variable` ("CV TI101"), holding `value`.
std::string ItemReason(std::size_t item, const std::string& variable, float value,
                       const char* reason) {
  return "Item " + std::to_string(item) + " Of The Values Line Of " + variable + ", " +
         textio::ListReal(value) + ", " + reason;
}

// An item of a values line: the value the tables hold, and the value the library takes from it.
struct LimitValue {
  std::size_t item;
  float held;
  float taken;
};

// Works in long double and rounds once, on the way back to float.
float Log10(float value) {
  return static_cast<float>(std::log10(static_cast<long double>(value)));
}

// Product and sum can overflow float: 1e30 under a multiplier of 1e10 becomes infinite and fails.
// A NaN fails too.
bool ScalesWithin(const Tag& tag, float value) {
  return std::isfinite(value * tag.TagScaleMult + tag.TagScaleAdd);
}

// A multiplier of 0 is not negative and passes here; TagRunFinding reports that one.
std::optional<std::string> NegativeMultiplier(const Tag& tag) {
  if (!(tag.TagScaleMult < 0.0f)) return std::nullopt;
  return "The Scale Multiplier Of Tag " + TrimRight(tag.TagName) + ", " +
         textio::ListReal(tag.TagScaleMult) + ", Is Negative";
}

std::optional<std::string> CvFinding(const Tag& tag, const std::string& variable,
                                     const CvTuning& cv) {
  if (auto reason = NegativeMultiplier(tag)) return reason;
  const bool takesLog = tag.TagTransform == "LOG ";
  // With a high target of 50 and a low one of 60, 50.0001 is tested, but a reason would still show
  // 50.
  const float high =
      cv.CvTargetHigh < cv.CvTargetLow ? cv.CvTargetHigh + LimitNudge : cv.CvTargetHigh;
  // The order of the rows decides which limit is reported when several fail.
  const LimitValue limits[] = {{3, cv.CvTargetHighHigh, cv.CvTargetHighHigh},
                               {4, cv.CvTargetLowLow, cv.CvTargetLowLow},
                               {5, cv.CvTargetHigh, high},
                               {6, cv.CvTargetLow, cv.CvTargetLow}};
  for (const LimitValue& limit : limits) {
    float model = limit.taken;
    if (takesLog) {
      // Negative zero has its sign bit set but equals 0, so it passes on to the floor below.
      if (std::signbit(model) && model != 0.0f) {
        return ItemReason(limit.item, variable, limit.held,
                          "Is Negative And Its Tag Takes The Logarithm");
      }
      // A limit of 0 becomes log10(0.00001), about -5. Without the floor it would be minus
      // infinity and fail the range test.
      model = Log10(model == 0.0f ? LogFloor : model);
    }
    if (!ScalesWithin(tag, model)) {
      return ItemReason(limit.item, variable, limit.held, OutOfRangeText);
    }
  }
  return std::nullopt;
}

std::optional<std::string> MvFinding(const Tag& tag, const std::string& variable,
                                     const MvTuning& mv) {
  if (auto reason = NegativeMultiplier(tag)) return reason;
  // True when the limits are equal and have to be moved apart: 50 and 50 are tested as 50.0001 and
  // 49.9999.
  const bool apart = mv.MvLimitLow == mv.MvLimitHigh;
  const LimitValue values[] = {
      {3, mv.MvLimitHigh, apart ? mv.MvLimitHigh + LimitNudge : mv.MvLimitHigh},
      {4, mv.MvLimitLow, apart ? mv.MvLimitLow - LimitNudge : mv.MvLimitLow},
      {8, mv.MvRestValue, mv.MvRestValue}};
  for (const LimitValue& value : values) {
    if (!ScalesWithin(tag, value.taken)) {
      return ItemReason(value.item, variable, value.held, OutOfRangeText);
    }
  }
  // A move size is a difference: scaled by the multiplier's size alone.
  const float scaled = mv.MvMoveSize * std::fabs(tag.TagScaleMult);
  // A positive move size must neither shrink to 0 nor overflow when scaled. A size of 0 or less
  // passes here; it just does not count as a move in TuningRunFinding.
  if (mv.MvMoveSize > 0.0f && !(scaled > 0.0f && std::isfinite(scaled))) {
    return ItemReason(5, variable, mv.MvMoveSize, OutOfRangeText);
  }
  return std::nullopt;
}

}  // namespace

std::string RunFinding::Text() const {
  return "File " + file.string() + ": " + reason + " - Not Run";
}

std::optional<RunFinding> EmptyFileFinding(const std::filesystem::path& path,
                                           const std::vector<std::string>& lines) {
  if (!lines.empty()) return std::nullopt;
  return RunFinding{path, "The File Is Empty"};
}

std::optional<RunFinding> TagRunFinding(const std::filesystem::path& tagFile,
                                        const TagTable& tags) {
  // The clamp keeps the index inside the table whatever count it carries; a negative count checks
  // no tag.
  for (int n = 1; n <= std::clamp(tags.NumTags, 0, MaxTags); ++n) {
    const Tag& tag = tags.Tags[n];
    if (tag.TagScaleMult != 0.0f) continue;
    return RunFinding{tagFile, "The Scale Multiplier Of Tag " + TrimRight(tag.TagName) + ", " +
                                   textio::ListReal(tag.TagScaleMult) + ", Is Zero"};
  }
  return std::nullopt;
}

std::optional<RunFinding> HorizonRunFinding(const std::filesystem::path& modelFile, int horizon,
                                            std::int32_t intervalSeconds) {
  const int minutes = ModelHorizonInUse(horizon);
  // An interval below 1 second never reaches StepsPerMinute. Its 0 steps fall outside the range
  // below, so it is reported like a horizon of the wrong length.
  const std::int32_t steps =
      intervalSeconds < 1 ? 0 : HorizonSteps(minutes, StepsPerMinute(intervalSeconds));
  if (steps >= 1 && steps <= MaxHorizonSteps) return std::nullopt;
  return RunFinding{modelFile, "The Model Horizon, " + std::to_string(minutes) +
                                   " Minutes, Is Not 1 To " + std::to_string(MaxHorizonSteps) +
                                   " Steps Of " + std::to_string(intervalSeconds) + " Seconds"};
}

RunFinding MissingStepResponseFinding(const std::filesystem::path& modelFile,
                                      const std::string& stepFile, const std::string& cvName,
                                      const std::string& inputName) {
  return RunFinding{modelFile, "The Step-Response File " + stepFile + " Of The Pair " +
                                   TrimRight(cvName) + ", " + TrimRight(inputName) +
                                   " Is Missing"};
}

// CVs are checked before MVs, and the first fault ends the search. The row number is shared by the
// name list and the tuning table, but the tag itself is looked up by name.
std::optional<RunFinding> TuningRunFinding(const std::filesystem::path& tuningFile,
                                           const TagTable& tags, const TuningData& tuning) {
  for (int c = 1; c <= std::clamp(tags.NumCV, 0, MaxCV); ++c) {
    const std::string& name = tags.OutputNames[c];
    if (auto reason = CvFinding(TagNamed(tags, name), "CV " + TrimRight(name), tuning.Cv[c])) {
      return RunFinding{tuningFile, *reason};
    }
  }
  bool anyMove = false;
  const int numMV = std::clamp(tags.NumMV, 0, MaxMV);
  for (int i = 1; i <= numMV; ++i) {
    const std::string& name = tags.InputNames[i];
    const Tag& tag = TagNamed(tags, name);
    if (auto reason = MvFinding(tag, "MV " + TrimRight(name), tuning.Mv[i])) {
      return RunFinding{tuningFile, *reason};
    }
    // One MV with a positive scaled move is enough, so this gathers over all rows and is judged
    // after the loop. With no MVs it stays false and the finding below is returned.
    anyMove = anyMove || tuning.Mv[i].MvMoveSize * std::fabs(tag.TagScaleMult) > 0.0f;
  }
  if (!anyMove) return RunFinding{tuningFile, "No MV Has A Move Size Above 0"};
  return std::nullopt;
}

}  // namespace torve::common
