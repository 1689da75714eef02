#include "ReadHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "LinkContext.h"
#include "torve/common/Text.h"
#include "torve/online/Report.h"
#include "torve/processlink/Messages.h"
#include "torve/textio/NumberText.h"

namespace torve::processlink {

bool HasMarker(std::string_view line, std::string_view marker) {
  return line.size() > marker.size() && line.substr(1, marker.size()) == marker;
}

std::string Unquoted(std::string_view line) {
  if (line.size() < 2) return std::string();
  return std::string(line.substr(1, line.size() - 2));
}

std::optional<int> Code(std::string_view text) {
  const auto value = textio::ParseFloat(text);
  if (!value) return std::nullopt;
  const float rounded = std::nearbyint(*value);
  if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
        rounded <= std::numeric_limits<std::int16_t>::max()))
    return std::nullopt;
  return static_cast<int>(rounded);
}

void ResetForRead(DcsTagConfig& config, int& linkPeriod) {
  for (auto& row : config.InputDcsTags) row.fill(std::string());
  for (auto& row : config.CvDcsTags) row.fill(std::string());
  config.AttributeSuffixes.fill(std::string());
  config.GoodQualityCode = 0;
  config.AtwOption = 0;
  std::fill(config.InitRequestCodes.begin() + 1, config.InitRequestCodes.end(), -99);
  std::fill(config.InitAckCodes.begin() + 1, config.InitAckCodes.end(), -99);
  config.InitRequestCodes[1] = 1;
  config.InitAckCodes[1] = 1;
  config.HandshakeCode = 1;
  config.LoopHandshake = "NO  ";
  for (std::string* tag :
       {&config.MasterSwitchTag, &config.WatchdogTag, &config.PredControlTag, &config.AbortCodeTag,
        &config.ServiceFactorTag, &config.PredictionTimeTag, &config.StandbyTag,
        &config.ResetPredictionsTag, &config.VersionTags[1], &config.VersionTags[2]})
    tag->clear();
  linkPeriod = DefaultLinkPeriod;
}

void ReadMiscSection(textio::ListReader& reader, DcsTagConfig& config, MiscForm form) {
  config.MiscTagCount = 0;
  config.HistoryLength = 50400;
  bool found = false;
  while (!found) {
    const auto line = reader.NextLine();
    if (!line) return;
    found = HasMarker(*line, "MISC MDB TAGS");
  }
  Need(reader.NextItem());  // the count written; the entries found are counted instead
  const auto length = textio::ParseInteger(Need(reader.NextItem()));
  if (!length) throw ReadEnd{};
  config.HistoryLength = *length;
  while (true) {
    const auto line = reader.NextLine();
    if (!line || HasMarker(*line, "END MDB TAGS")) return;
    if (config.MiscTagCount == MaxMiscTags) throw ReadEnd{};
    std::string entry = Unquoted(*line);
    if (form == MiscForm::CompleteEntries && std::count(entry.begin(), entry.end(), ',') < 2)
      entry += ",R";
    config.MiscTagList[++config.MiscTagCount] = std::move(entry);
  }
}

std::string SuffixItem(int attribute) {
  return "The Suffix Of " +
         (attribute <= AttributeCount
              ? std::string(Attributes()[attribute].name)
              : "Prediction Point " + std::to_string(attribute - TrajectorySuffixFirst + 1));
}

void ReportUnwritable(online::OnlineState& state, const std::string& item) {
  online::Report(state, ItemRefusedPrefix + item + ItemRefusedSuffix, ui::Icon::Exclamation);
}

namespace {

// Empties `text` when no quoted item can hold it, with the refusal naming `item`; true then.
bool RefuseUnwritable(online::OnlineState& state, std::string& text, const std::string& item) {
  if (!HoldsQuoteOrLineEnd(text)) return false;
  text.clear();
  ReportUnwritable(state, item);
  return true;
}

}  // namespace

void RefuseUnwritableTexts(online::OnlineState& state, DcsTagConfig& config) {
  for (int a = 1; a <= SuffixCount; ++a) {
    RefuseUnwritable(state, config.AttributeSuffixes[a], SuffixItem(a));
  }
  const std::pair<std::string*, const char*> switchTags[] = {
      {&config.MasterSwitchTag, "MasterSwitchTag"},
      {&config.WatchdogTag, "WatchdogTag"},
      {&config.PredControlTag, "PredControlTag"},
      {&config.AbortCodeTag, "AbortCodeTag"},
      {&config.ServiceFactorTag, "ServiceFactorTag"},
      {&config.StandbyTag, "StandbyTag"},
      {&config.PredictionTimeTag, "PredictionTimeTag"},
      {&config.ResetPredictionsTag, "ResetPredictionsTag"},
      {&config.LabUpdateSwitchTag, "LabUpdateSwitchTag"},
      {&config.VersionTags[1], "VersionTags"},
      {&config.VersionTags[2], "VersionTags"}};
  for (const auto& [tag, item] : switchTags) RefuseUnwritable(state, *tag, item);
  for (int j = 1; j <= common::MaxCV; ++j) {
    const std::string of = " Of CV " + std::to_string(j);
    RefuseUnwritable(state, config.CvLabYearTag[j], "CvLabYearTag" + of);
    RefuseUnwritable(state, config.CvLabDateTag[j], "CvLabDateTag" + of);
    RefuseUnwritable(state, config.CvLabTimeTag[j], "CvLabTimeTag" + of);
  }
  int kept = 0;
  for (int m = 1; m <= std::min(config.MiscTagCount, MaxMiscTags); ++m) {
    std::string entry = std::move(config.MiscTagList[m]);
    config.MiscTagList[m].clear();
    if (!RefuseUnwritable(state, entry, "Misc Entry " + std::to_string(m))) {
      config.MiscTagList[++kept] = std::move(entry);
    }
  }
  config.MiscTagCount = kept;
}

void DefaultPredictionTimes(const online::ControllerContext& context, DcsTagConfig& config) {
  const auto& trajectory = context.Tuning.TrajectoryTime;
  for (int p = 1; p <= PredictionPoints; ++p) config.PredictionTimes[p] = trajectory[p];
}

void ReadPredictionTimes(textio::ListReader& reader, const online::ControllerContext& context,
                         DcsTagConfig& config, bool fileMayEnd) {
  const auto& trajectory = context.Tuning.TrajectoryTime;
  DefaultPredictionTimes(context, config);
  while (!HasMarker(Need(reader.NextLine()), "TRAJ PRED TIMES")) {
  }
  for (int p = 1;; ++p) {
    const auto line = fileMayEnd ? reader.NextLine() : std::optional(Need(reader.NextLine()));
    if (!line || HasMarker(*line, "END PRED TIMES")) return;
    if (p > PredictionPoints) throw ReadEnd{};
    const auto value = Code(common::Trim(*line));
    if (!value) throw ReadEnd{};
    config.PredictionTimes[p] =
        *value < 1 || *value > context.ModelHorizon ? trajectory[p] : *value;
  }
}

}  // namespace torve::processlink
