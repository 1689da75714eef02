#include "torve/wizard/TagRenaming.h"

#include <vector>

#include "torve/common/Limits.h"
#include "torve/common/Text.h"

namespace torve::wizard {

std::string RenameTagsInLine(std::string_view line, const WizardTagTable& table) {
  std::string renamed(line);
  std::vector<bool> taken(line.size(), false);
  for (const WizardTag& tag : table.Tags) {
    if (common::TrimRight(tag.TagName).empty()) continue;
    const std::size_t at = line.find(tag.TagName);
    if (at == std::string_view::npos) continue;
    bool overlaps = false;
    for (std::size_t i = at; i < at + tag.TagName.size(); ++i) overlaps = overlaps || taken[i];
    if (overlaps) continue;
    renamed.replace(at, tag.TagName.size(), common::FixedWidth(tag.NewTagName, tag.TagName.size()));
    for (std::size_t i = at; i < at + tag.TagName.size(); ++i) taken[i] = true;
  }
  return renamed;
}

std::string RenameTagLine(std::string_view line, const WizardTagTable& table) {
  const std::string name = common::TrimRight(common::Columns(line, 2, 17));
  for (const WizardTag& tag : table.Tags) {
    if (name.empty() || common::TrimRight(tag.TagName) != name) continue;
    std::string renamed(line);
    if (renamed.size() < 46) renamed.resize(46, ' ');
    renamed.replace(1, common::TagNameWidth,
                    common::FixedWidth(tag.NewTagName, common::TagNameWidth));
    renamed.replace(20, common::TagDescWidth,
                    common::FixedWidth(tag.NewTagDesc, common::TagDescWidth));
    return renamed;
  }
  return std::string(line);
}

}  // namespace torve::wizard
