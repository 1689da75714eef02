#include "torve/wizard/WizardTags.h"

#include "torve/common/Limits.h"
#include "torve/common/Text.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/FreeFormatReader.h"
#include "torve/textio/Lines.h"

namespace torve::wizard {
namespace {

constexpr std::size_t kCountedColumns = 75;

WizardTag TagFromLine(const std::string& line) {
  const std::string counted = common::Columns(line, 1, kCountedColumns);
  WizardTag tag;
  tag.TagName = counted.substr(1, common::TagNameWidth);
  tag.TagDesc = counted.substr(20, common::TagDescWidth);
  char* flags[] = {&tag.TagSpFlag,     &tag.TagDvFlag,      &tag.TagRampFlag, &tag.TagAnalyzerFlag,
                   &tag.TagSafetyFlag, &tag.TagQualityFlag, &tag.TagEconFlag};
  std::size_t column = 50;
  for (char* flag : flags) {
    *flag = counted[column - 1];
    column += 4;
  }
  tag.NewTagName = tag.TagName;
  tag.NewTagDesc = tag.TagDesc;
  return tag;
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
  textio::FreeFormatReader reader(*lines);
  std::string name, date, time;
  std::int32_t counts[5] = {};
  if (reader.Read({name, date, time}) != textio::ReadResult::kOk ||
      reader.ReadAll(counts) != textio::ReadResult::kOk) {
    return "Header Or Counts Line Not Readable In " + found->string();
  }
  for (int i = 0; i < 3; ++i) {
    if (counts[i] < 0 || counts[i] > kMaxWizardTags) {
      return "Tag Counts Out Of Range In " + found->string();
    }
  }
  table.NumMV = static_cast<std::int16_t>(counts[0]);
  table.NumDV = static_cast<std::int16_t>(counts[1]);
  table.NumCV = static_cast<std::int16_t>(counts[2]);
  table.TrajectoryPoints = counts[3];
  for (std::size_t i = reader.RecordIndex();
       i < lines->size() && static_cast<int>(table.Tags.size()) < table.N(); ++i) {
    table.Tags.push_back(TagFromLine((*lines)[i]));
  }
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
