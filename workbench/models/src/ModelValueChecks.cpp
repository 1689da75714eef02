#include "torve/models/ModelValueChecks.h"

#include "torve/common/Limits.h"
#include "torve/common/ui/NotANumber.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"

namespace torve::models {
namespace {

constexpr float kGainLimit = 5000.0f;
constexpr float kScaleLimit = 1000.0f;

// The model time DELAY + 4 x TAU, rounded to a 32-bit float before it is compared.
bool WithinHorizon(float delay, float tau) {
  const float time = delay + 4.0f * tau;
  return time <= static_cast<float>(common::MaxModelHorizon);
}

}  // namespace

std::optional<float> AcceptModelValue(int col, const std::string& text, float partner) {
  const auto v = textio::ParseFloat(text);
  if (!v) return std::nullopt;
  switch (col) {
    case 2:
      if (*v >= -kGainLimit && *v <= kGainLimit) return v;
      break;
    case 3:
      if (*v >= 0.0f && WithinHorizon(partner, *v)) return v;
      break;
    case 4:
      if (*v >= 0.0f && WithinHorizon(*v, partner)) return v;
      break;
    default:
      break;
  }
  return std::nullopt;
}

std::string ModelValueMessage(int col, const std::string& text) {
  if (!textio::ParseFloat(text)) return screens::NotANumberText(text);
  const std::string horizon = textio::FormatNumber(common::MaxModelHorizon, "000");
  switch (col) {
    case 2:
      return "Gain Must Be > -5000.0 and < 5000.0";
    case 3:
      return "Tau Must Be Non-Negative with Model Time (Delay + 4*Tau) < " + horizon;
    default:
      return "Delay Must Be Non-Negative with Model Time (Delay + 4*Tau) < " + horizon;
  }
}

const char* ModelValueFormat(int col) {
  return col == 2 ? "###0.0####" : "##0.0#";
}

std::optional<float> AcceptScaleFactor(const std::string& text) {
  const auto v = textio::ParseFloat(text);
  if (!v || *v < -kScaleLimit || *v > kScaleLimit) return std::nullopt;
  return v;
}

}  // namespace torve::models
