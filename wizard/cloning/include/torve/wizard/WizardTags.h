#pragma once
// The wizard's tag table: the tags of the chosen template's tag file with their roles, and the new
// names and descriptions the template screen gives them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace torve::wizard {

inline constexpr int kMaxWizardTags = 75;

struct WizardTag {
  std::string TagName;  // 16 characters, blank-padded
  std::string TagDesc;  // 26 characters
  char TagSpFlag = ' ', TagDvFlag = ' ', TagRampFlag = ' ', TagAnalyzerFlag = ' ',
       TagSafetyFlag = ' ', TagQualityFlag = ' ', TagEconFlag = ' ';
  std::string NewTagName;  // 16 characters, blank-padded; filled by Save
  std::string NewTagDesc;  // 26 characters

  bool IsMv() const { return TagSafetyFlag == 'X'; }
  bool IsCv() const { return TagQualityFlag == 'X'; }
  bool IsDv() const { return TagDvFlag == 'X'; }
};

struct WizardTagTable {
  std::int16_t NumMV = 0, NumDV = 0, NumCV = 0;
  std::int32_t TrajectoryPoints = 0;  // the counts line's fourth value, kept for the clone
  std::vector<WizardTag> Tags;        // tag 1 is Tags[0], in the order of the tag file

  int N() const { return NumMV + NumDV + NumCV; }
};

// Reads the template's tag file `path` into `table` through the tag file's one reading
// (common::ReadTagFileLines): the counts of line 4, then each tag's name, description and flags.
// A missing file is created empty and gives an empty table, as does an empty file. Returns a
// message when the file cannot be read or created, or the reading's refusal, which names the file
// and its line; the table is then empty.
std::optional<std::string> ReadTemplateTagFile(const std::filesystem::path& path,
                                               WizardTagTable& table);

// Why a template cannot be cloned: more than 75 tags, fewer tag lines than the counts, roles that
// disagree with the counts, or a tag in none of the three roles (it would get no new name).
std::optional<std::string> TemplateProblem(const WizardTagTable& table);

}  // namespace torve::wizard
