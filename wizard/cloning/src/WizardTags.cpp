#include "torve/wizard/WizardTags.h"

#include "torve/common/TagFileReading.h"
#include "torve/common/Text.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/Lines.h"

namespace torve::wizard {
namespace {

WizardTag TagOf(const common::Tag& tag) {
  WizardTag taken;
  taken.TagName = tag.TagName;
  taken.TagDesc = tag.TagDesc;
  taken.TagSpFlag = tag.TagSpFlag;
  taken.TagDvFlag = tag.TagDvFlag;
  taken.TagRampFlag = tag.TagRampFlag;
  taken.TagAnalyzerFlag = tag.TagAnalyzerFlag;
  taken.TagSafetyFlag = tag.TagSafetyFlag;
  taken.TagQualityFlag = tag.TagQualityFlag;
  taken.TagEconFlag = tag.TagEconFlag;
  taken.NewTagName = tag.TagName;
  taken.NewTagDesc = tag.TagDesc;
  return taken;
}

}  // namespace

std::optional<std::string> ReadTemplateTagFile(const std::filesystem::path& path,
                                               WizardTagTable& table) {
  table = WizardTagTable{};
  const auto found = fs::FindFile(path);
  if (!found) {
    if (const fs::Status created = fs::ReplaceFile(path, ""); !created) {
      return created.error().Describe();
    }
    return std::nullopt;
  }
  const auto lines = textio::ReadFileLines(*found);
  if (!lines) return "Unable To Read " + found->string();
  if (lines->empty()) return std::nullopt;
  // The tag file's one reading: the header lines are not items of the counts or the tags.
  const common::TagFileReading reading =
      common::ReadTagFileLines(*found, *lines, common::TagTable{});
  if (!reading.tables) return reading.refusal;
  const common::TagTable& tags = reading.tables->table;
  table.NumMV = static_cast<std::int16_t>(tags.NumMV);
  table.NumDV = static_cast<std::int16_t>(tags.NumDV);
  table.NumCV = static_cast<std::int16_t>(tags.NumCV);
  table.TrajectoryPoints = reading.tables->trajectoryPoints;
  for (int n = 1; n <= tags.NumTags; ++n) table.Tags.push_back(TagOf(tags.Tags[n]));
  return std::nullopt;
}

std::optional<std::string> TemplateProblem(const WizardTagTable& table) {
  if (table.N() > kMaxWizardTags) return "Template Holds More Than 75 Tags";
  if (static_cast<int>(table.Tags.size()) < table.N()) {
    return "Template Tag File Ends Before Its Last Tag";
  }
  int mv = 0, cv = 0, dv = 0;
  for (const WizardTag& tag : table.Tags) {
    const int roles = int{tag.IsMv()} + int{tag.IsCv()} + int{tag.IsDv()};
    if (roles != 1) return "Tag " + common::TrimRight(tag.TagName) + " Has No Single Role";
    mv += tag.IsMv();
    cv += tag.IsCv();
    dv += tag.IsDv();
  }
  if (mv != table.NumMV || cv != table.NumCV || dv != table.NumDV) {
    return "Template Tag Roles Do Not Agree With Its Counts";
  }
  return std::nullopt;
}

}  // namespace torve::wizard
