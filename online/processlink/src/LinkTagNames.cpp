/*
 * Flattens the MV, CV and DV tag rows into the single list LinkTagNames, one name per column,
 * filling blank columns from the row's base tag. It must run again after the rows, the suffixes or
 * the tag counts change, since the list is read by position.
 */
#include "torve/common/Text.h"
#include "torve/processlink/InterfaceFile.h"

namespace torve::processlink {
namespace {

// A column's link tag: its own tag, or the base tag followed by the attribute's suffix when the
// column is blank; the base column itself always carries its attribute's suffix.
std::string Expand(const std::string& tag, const std::string& suffix, const std::string& base,
                   bool isBase, const std::string& baseSuffix) {
  // Base "FIC1 " with suffix ".SP" gives "FIC1.SP". A filled column other than the base keeps its
  // own tag, and a blank one without suffix or base stays blank.
  const std::string trimmedBase = common::TrimRight(base);
  if (isBase && !trimmedBase.empty()) return trimmedBase + common::TrimRight(baseSuffix);
  if (common::TrimRight(tag).empty() && !common::TrimRight(suffix).empty() && !trimmedBase.empty())
    return trimmedBase + common::TrimRight(suffix);
  return tag;
}

template <class Row, std::size_t N>
void AppendBlock(const Row& row, const std::array<int, N>& attributes, int baseColumn,
                 const DcsTagConfig& config, std::vector<std::string>& names) {
  const auto& suffixes = config.AttributeSuffixes;
  const std::string& base = row[baseColumn];
  // Blank names are appended too, because a name is found by counting columns.
  for (std::size_t column = 1; column < N; ++column)
    names.push_back(Expand(row[column], suffixes[attributes[column]], base,
                           static_cast<int>(column) == baseColumn,
                           suffixes[attributes[baseColumn]]));
}

}  // namespace

void BuildLinkTagNames(const common::TagTable& tags, DcsTagConfig& config) {
  std::vector<std::string> names{std::string()};
  for (int i = 1; i <= tags.NumMV; ++i)
    AppendBlock(config.InputDcsTags[i], MvAttributes(), MvBaseColumn, config, names);
  for (int j = 1; j <= tags.NumCV; ++j)
    AppendBlock(config.CvDcsTags[j], CvAttributes(), CvBaseColumn, config, names);
  // DV rows follow the MV rows in InputDcsTags: with 3 MVs, DV 1 is row 4.
  for (int k = 1; k <= tags.NumDV; ++k)
    AppendBlock(config.InputDcsTags[tags.NumMV + k], DvAttributes(), DvBaseColumn, config, names);
  config.LinkTagNames = std::move(names);
}

}  // namespace torve::processlink
