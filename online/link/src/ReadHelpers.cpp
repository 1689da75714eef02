#include "ReadHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "LinkContext.h"
#include "torve/common/Text.h"
#include "torve/online/Report.h"
#include "torve/processlink/FileTexts.h"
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

std::array<std::pair<std::string*, const char*>, 6> SwitchTags(DcsTagConfig& config) {
  return {{{&config.MasterSwitchTag, "MasterSwitchTag"},
           {&config.WatchdogTag, "WatchdogTag"},
           {&config.PredControlTag, "PredControlTag"},
           {&config.AbortCodeTag, "AbortCodeTag"},
           {&config.ServiceFactorTag, "ServiceFactorTag"},
           {&config.StandbyTag, "StandbyTag"}}};
}

std::string SuffixItem(int attribute) {
  return "The Suffix Of " +
         (attribute <= AttributeCount
              ? std::string(Attributes()[attribute].name)
              : "Prediction Point " + std::to_string(attribute - TrajectorySuffixFirst + 1));
}

void ReportUnwritable(online::OnlineState& state, const std::string& item, std::size_t line) {
  online::Report(state,
                 InterfaceLinePrefix + std::to_string(line) + ": " + item + ItemRefusedSuffix,
                 ui::Icon::Exclamation);
}

bool IsWholeListLine(std::string_view line) {
  textio::ListReader items({std::string(line)});
  while (items.NextItem()) {
    if (!ItemSurvivesRewrite(items.LastRawItem())) return false;
  }
  return true;
}

std::string NeedText(textio::ListReader& reader, online::OnlineState& state,
                     const std::string& item, std::size_t firstLine) {
  std::string text = Need(reader.NextItem());
  if (ItemSurvivesRewrite(reader.LastRawItem())) return text;
  ReportUnwritable(state, item, firstLine + reader.LastItemLine() + 1);
  return std::string();
}

std::optional<std::string> QuotedLineText(std::string_view line) {
  if (line.empty() || line.front() != '"' || !ItemSurvivesRewrite(line)) return std::nullopt;
  return Unquoted(line);
}

RecordItems::RecordItems(textio::ListReader& reader, const std::vector<std::string>& lines,
                         std::size_t first)
    : reader_(reader), lines_(lines), checked_(first) {
  Check(first);
}

void RecordItems::Check(std::size_t line) {
  if (line >= lines_.size() || IsWholeListLine(lines_[line])) return;
  damaged_ = line + 1;
  if (reader_.LineIndex() == line) reader_.NextLine();
}

std::optional<std::string> RecordItems::Next() {
  if (damaged_ != 0 || reader_.AtEnd()) return std::nullopt;
  if (reader_.LineIndex() != checked_) {
    checked_ = reader_.LineIndex();
    Check(checked_);
    if (damaged_ != 0) return std::nullopt;
  }
  return reader_.NextItem();
}

void ReadMiscSection(textio::ListReader& reader, online::OnlineState& state, DcsTagConfig& config,
                     MiscForm form) {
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
  for (int entries = 1;; ++entries) {
    const std::size_t at = reader.LineIndex();
    const auto line = reader.NextLine();
    if (!line || HasMarker(*line, "END MDB TAGS")) return;
    if (entries > MaxMiscTags) throw ReadEnd{};
    auto entry = QuotedLineText(*line);
    if (!entry) {
      ReportUnwritable(state, "Misc Entry " + std::to_string(entries), at + 1);
      continue;
    }
    if (form == MiscForm::CompleteEntries && std::count(entry->begin(), entry->end(), ',') < 2)
      *entry += ",R";
    config.MiscTagList[++config.MiscTagCount] = std::move(*entry);
  }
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
