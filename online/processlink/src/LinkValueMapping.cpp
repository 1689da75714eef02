#include <algorithm>
#include <optional>

#include "LinkKind.h"
#include "torve/common/Text.h"
#include "torve/online/PlantValues.h"
#include "torve/online/Results.h"
#include "torve/processlink/PlantLink.h"

namespace torve::processlink {
namespace {

bool IsSet(const std::string& tag) {
  return !common::TrimRight(tag).empty();
}

std::string QualityWord(std::optional<int> code, int goodCode) {
  return code == goodCode ? "GOOD" : "BAD ";
}

std::string CriticalWord(std::optional<int> code) {
  return code == 0 ? "NO  " : "YES ";
}

std::string StatusWord(std::optional<int> code) {
  return code == 1 ? "ON  " : "OFF ";
}

// The values of the MV, CV and DV blocks: an attribute is taken only where its plant tag is set.
class Blocks {
 public:
  explicit Blocks(const LinkState& link) : link_(link) {}
  // The value of column `column` of the block starting at link index `first`, when its tag is
  // set and its value good.
  std::optional<float> Value(int first, int column) const {
    const int index = first + column - 1;
    if (!Tagged(first, column) || link_.LinkValueBad[index]) return std::nullopt;
    return link_.LinkValues[index];
  }
  // Whether the column's tag is set but its value bad.
  bool Bad(int first, int column) const {
    return Tagged(first, column) && link_.LinkValueBad[first + column - 1];
  }
  // Sets `target` to the value when the tag is set.
  void Take(int first, int column, float& target) const {
    if (const auto v = Value(first, column)) target = *v;
  }
  // Sets `target` to rule(code) when the tag is set.
  template <class Rule>
  void TakeWord(int first, int column, std::string& target, Rule rule) const {
    if (const auto v = Value(first, column)) target = rule(PlantCode(*v));
  }

 private:
  bool Tagged(int first, int column) const {
    const int tag = first + column - 1 - 5;
    const auto& names = link_.Config.LinkTagNames;
    return tag >= 1 && tag < static_cast<int>(names.size()) && IsSet(names[tag]);
  }

  const LinkState& link_;
};

// While the value or the quality of a variable reads bad, its quality is "BAD " and the word it
// had is held; once both are good again the held word comes back, unless the plant's quality
// was mapped meanwhile.
void HoldQuality(const Blocks& blocks, int first, int valueColumn, int qualityColumn,
                 std::string& quality, std::optional<std::string>& held) {
  if (blocks.Bad(first, valueColumn) || blocks.Bad(first, qualityColumn)) {
    if (!held) held = quality;
    quality = "BAD ";
    return;
  }
  if (held && !blocks.Value(first, qualityColumn)) quality = *held;
  held.reset();
}

// The columns whose value is taken unchanged into one of a variable's plant values, a field of its
// tuning row.
template <class Row>
struct ValueColumn {
  int column;
  float Row::*field;
};

using online::CvPlantValues;
using online::DvPlantValues;
using online::MvPlantValues;

constexpr ValueColumn<MvPlantValues> MvTuningValues[] = {
    {1, &MvPlantValues::MvValidHigh}, {2, &MvPlantValues::MvValidLow},
    {3, &MvPlantValues::MvLimitHigh}, {4, &MvPlantValues::MvLimitLow},
    {9, &MvPlantValues::MvMoveSize},  {10, &MvPlantValues::MvMovePenalty},
    {11, &MvPlantValues::MvMoveCost}};

constexpr ValueColumn<CvPlantValues> CvTuningValues[] = {
    {1, &CvPlantValues::CvValidHigh},        {2, &CvPlantValues::CvValidLow},
    {3, &CvPlantValues::CvTargetHighHigh},   {4, &CvPlantValues::CvTargetLowLow},
    {5, &CvPlantValues::CvTargetHigh},       {6, &CvPlantValues::CvTargetLow},
    {11, &CvPlantValues::CvPenaltyHighHigh}, {12, &CvPlantValues::CvPenaltyLowLow},
    {13, &CvPlantValues::CvPenaltyHigh},     {14, &CvPlantValues::CvPenaltyLow},
    {15, &CvPlantValues::CvPenaltyRamp},     {16, &CvPlantValues::CvMaxDevHigh},
    {17, &CvPlantValues::CvMaxDevLow}};

template <class Row, std::size_t N>
void TakeValues(const Blocks& blocks, int first, const ValueColumn<Row> (&columns)[N], Row& row) {
  for (const auto& c : columns) blocks.Take(first, c.column, row.*c.field);
}

// Column 12: an anti-windup code, or a valve position in percent.
int AntiWindup(float value, int atwOption) {
  const float high = atwOption == 0 ? 100.0f : 1.0f;
  const float low = atwOption == 0 ? 0.0f : -1.0f;
  if (value >= high) return 1;
  if (value <= low) return -1;
  return 0;
}

// The displayed controller's plant values the mapping fills, and its tags that place the blocks.
struct Tables {
  const common::TagTable& tags;
  online::PlantValues& values;
};

void MapMvs(const Tables& tables, LinkState& link, const Blocks& blocks) {
  const DcsTagConfig& c = link.Config;
  for (int m = 1; m <= tables.tags.NumMV; ++m) {
    const int first = 6 + MvColumns * (m - 1);
    MvPlantValues& mv = tables.values.Mv[m];
    TakeValues(blocks, first, MvTuningValues, mv);
    blocks.Take(first, 5, mv.MvSetpointInitial);
    blocks.TakeWord(first, 6, mv.MvQuality,
                    [&](auto code) { return QualityWord(code, c.GoodQualityCode); });
    HoldQuality(blocks, first, 5, 6, mv.MvQuality, link.MvQualityHeld[m]);
    blocks.TakeWord(first, 7, mv.MvStatus, StatusWord);
    blocks.TakeWord(first, 8, mv.MvCritical, CriticalWord);
    if (const auto v = blocks.Value(first, 12)) mv.MvAntiWindup = AntiWindup(*v, c.AtwOption);
    if (const auto v = blocks.Value(first, 13)) {
      mv.MvMode = "DCS ";
      // -99 marks an empty request slot, so the "no value" code requests nothing.
      const auto code = PlantCode(*v);
      for (int k = 1; code && *code != -99 && k <= CodeCount; ++k) {
        if (c.InitRequestCodes[k] != *code) continue;
        mv.MvMode = "COMP";
        link.MvInitRequest[m] = *code;
        break;
      }
    }
  }
}

// Returns whether a CV asked for the reset of its prediction.
bool MapCvs(online::OnlineState& state, const Tables& tables, LinkState& link,
            const Blocks& blocks) {
  const DcsTagConfig& c = link.Config;
  bool reset = false;
  for (int j = 1; j <= tables.tags.NumCV; ++j) {
    const int first = 6 + MvColumns * tables.tags.NumMV + CvColumns * (j - 1);
    CvPlantValues& cv = tables.values.Cv[j];
    TakeValues(blocks, first, CvTuningValues, cv);
    blocks.Take(first, 7, state.CvDcsValue[j]);
    blocks.TakeWord(first, 8, cv.CvQuality,
                    [&](auto code) { return QualityWord(code, c.GoodQualityCode); });
    HoldQuality(blocks, first, 7, 8, cv.CvQuality, link.CvQualityHeld[j]);
    blocks.TakeWord(first, 9, cv.CvStatus,
                    [](auto code) { return code == 2 ? std::string("CALC") : StatusWord(code); });
    blocks.TakeWord(first, 10, cv.CvCritical, CriticalWord);
    cv.CvResetFlag = 0;
    if (const auto v = blocks.Value(first, 21)) cv.CvResetFlag = PlantCode(*v).value_or(0);
    if (cv.CvResetFlag == 1) reset = true;
  }
  return reset;
}

void MapDvs(const Tables& tables, LinkState& link, const Blocks& blocks) {
  const DcsTagConfig& c = link.Config;
  for (int l = 1; l <= tables.tags.NumDV; ++l) {
    const int first =
        6 + MvColumns * tables.tags.NumMV + CvColumns * tables.tags.NumCV + DvColumns * (l - 1);
    DvPlantValues& dv = tables.values.Dv[l];
    blocks.Take(first, 1, dv.DvValidHigh);
    blocks.Take(first, 2, dv.DvValidLow);
    blocks.Take(first, 3, dv.DvProcessValue);
    blocks.TakeWord(first, 4, dv.DvQuality,
                    [&](auto code) { return QualityWord(code, c.GoodQualityCode); });
    HoldQuality(blocks, first, 3, 4, dv.DvQuality, link.DvQualityHeld[l]);
    blocks.TakeWord(first, 5, dv.DvStatus, StatusWord);
    blocks.TakeWord(first, 6, dv.DvCritical, CriticalWord);
  }
}

// The tail behind the blocks: the reset of all predictions, the misc values, the lab update
// switch and the lab sample times. Returns whether the predictions were reset.
bool MapTail(online::OnlineState& state, const LinkState& link) {
  const DcsTagConfig& c = link.Config;
  const common::TagTable& t = state.Displayed().Tags;
  const int r = 6 + MvColumns * t.NumMV + CvColumns * t.NumCV + DvColumns * t.NumDV;
  // A bad value is no code: it resets nothing and sets nothing.
  const auto code = [&](int index) -> std::optional<int> {
    if (link.LinkValueBad[index]) return std::nullopt;
    return PlantCode(link.LinkValues[index]);
  };
  bool reset = false;
  if (IsSet(c.ResetPredictionsTag) && code(r) == 1) {
    online::ResetPredictions(state, state.Displayed());
    reset = true;
  }
  const int misc = std::clamp(c.MiscTagCount, 0, MaxMiscTags);
  for (int k = 1; k <= misc; ++k)
    if (IsSet(c.MiscTagList[k]) && !link.LinkValueBad[r + k])
      state.MiscTags.Set(k, link.LinkValues[r + k]);
  const int lab = r + misc + 1;
  state.LabUpdateSwitch = 0;
  if (IsSet(c.LabUpdateSwitchTag)) state.LabUpdateSwitch = code(lab).value_or(0);
  const auto take = [&](const std::string& tag, int index, int& target) {
    if (!IsSet(tag)) return;
    if (const auto v = code(index)) target = *v;
  };
  for (int j = 1; j <= t.NumCV; ++j) {
    const int first = lab + 3 * (j - 1) + 1;
    take(c.CvLabYearTag[j], first, state.LabSampleYear[j]);
    take(c.CvLabDateTag[j], first + 1, state.LabSampleMonthDay[j]);
    take(c.CvLabTimeTag[j], first + 2, state.LabSampleHourMinute[j]);
  }
  return reset;
}

}  // namespace

// A code that does not fit a 16-bit integer equals no code: quality "BAD ", status "OFF ",
// critical "YES ", no request; a reset flag, the lab switch and a lab time then keep 0 or their
// value, and the mapping goes on.
void Link_Values(online::OnlineState& state, LinkState& link) {
  if (link.ShowDebug) link.ShowDebug("Link_Values");
  if (link.ShowResetPredictions) link.ShowResetPredictions(false);
  if (state.Queue.Index() < 1 || state.Queue.Index() > online::MaxQueueEntries ||
      state.LinkControl.IsOff(state.Queue.Index()))
    return;
  const Blocks blocks(link);
  // The blocks are mapped onto the plant values the displayed controller holds, which it then
  // takes.
  const online::ControllerContext& displayed = state.Displayed();
  online::PlantValues values = online::PlantValuesOf(displayed.Tuning, displayed.Process);
  const Tables tables{displayed.Tags, values};
  MapMvs(tables, link, blocks);
  const bool cvReset = MapCvs(state, tables, link, blocks);
  MapDvs(tables, link, blocks);
  online::TakePlantValues(state, values);
  const bool allReset = MapTail(state, link);
  if ((cvReset || allReset) && link.ShowResetPredictions) link.ShowResetPredictions(true);
  if (link.ShowDebug) link.ShowDebug("Exit Link_Values");
}

void KeepScriptMiscTag(online::MiscTagValues& tags, int tag, float value) {
  tags.Set(tag, value);
}

}  // namespace torve::processlink
