#include "LineItemsCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "torve/common/LineItems.h"
#include "torve/common/Text.h"
#include "torve/textio/NumberText.h"
#include "torve/textio/WholeNumber.h"

namespace torve::common {

LineItemsCheck::LineItemsCheck(const std::filesystem::path& path, std::size_t lineNumber,
                               std::string what, const std::string& line)
    : path_(path), lineNumber_(lineNumber), what_(std::move(what)), items_(FreeFormatItems(line)) {}

bool LineItemsCheck::Holds(std::size_t count) {
  if (items_.size() == count) return true;
  Refuse(0, what_ + " Holds " + std::to_string(items_.size()) + " Items Where It Takes " +
                std::to_string(count));
  return false;
}

bool LineItemsCheck::HoldsBetween(std::size_t fewest, std::size_t most) {
  if (items_.size() >= fewest && items_.size() <= most) return true;
  Refuse(0, what_ + " Holds " + std::to_string(items_.size()) + " Items Where It Takes " +
                std::to_string(fewest) + " To " + std::to_string(most));
  return false;
}

std::optional<float> LineItemsCheck::Number(std::size_t k) {
  const auto value = textio::ParseFloat(items_[k - 1]);
  if (!value) Refuse(k, "Is Not A Number");
  return value;
}

std::optional<double> LineItemsCheck::WideNumber(std::size_t k) {
  const auto value = textio::ParseDouble(items_[k - 1]);
  if (!value) {
    Refuse(k, "Is Not A Number");
    return std::nullopt;
  }
  if (std::abs(*value) > std::numeric_limits<float>::max()) {
    Refuse(k, "Is Beyond The Range Of A Number");
    return std::nullopt;
  }
  return value;
}

std::optional<int> LineItemsCheck::Whole(std::size_t k, int low, int high, const char* range) {
  const auto value = textio::WholeNumber(items_[k - 1]);
  if (!value) {
    Refuse(k, textio::NotAWholeNumberText);
    return std::nullopt;
  }
  if (*value < low || *value > high) {
    Refuse(k, std::string("Is Not ") + range);
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

std::optional<int> LineItemsCheck::Direction(std::size_t k) {
  const auto value = Whole(k, -1, 1, "-1 Or 1");
  if (value && *value == 0) {
    Refuse(k, "Is Not -1 Or 1");
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> LineItemsCheck::Word(std::size_t k,
                                                const std::vector<std::string>& words,
                                                const char* list) {
  const std::string& word = items_[k - 1];
  if (std::find(words.begin(), words.end(), word) != words.end()) return word;
  Refuse(k, std::string("Is Not ") + list);
  return std::nullopt;
}

void LineItemsCheck::Refuse(std::size_t k, const std::string& reason) {
  if (refusal_) return;
  if (k == 0) {
    refusal_ = LineRefusal{path_, lineNumber_, 0, reason};
  } else {
    const std::string item = k <= items_.size() ? items_[k - 1] : std::string();
    refusal_ = ItemRefusal(path_, lineNumber_, k, what_, item, reason);
  }
}

LineRefusal ItemRefusal(const std::filesystem::path& path, std::size_t lineNumber, std::size_t k,
                        const std::string& what, const std::string& item,
                        const std::string& reason) {
  return LineRefusal{
      path, lineNumber, k,
      "Item " + std::to_string(k) + " Of " + what + ", " + ShownItem(item) + ", " + reason};
}

LineCursor::LineCursor(const std::filesystem::path& path, const std::vector<std::string>& lines)
    : path_(path), lines_(lines), held_(lines.size()) {
  while (held_ > 0 && TrimRight(lines[held_ - 1]).empty()) --held_;
}

LineItemsCheck LineCursor::Check(std::string what) const {
  return LineItemsCheck(path_, at_ + 1, std::move(what), lines_[at_]);
}

LineRefusal LineCursor::Refused(std::size_t item, std::string reason) const {
  return LineRefusal{path_, at_ + 1, item, std::move(reason)};
}

LineRefusal LineCursor::EndsBefore(const std::string& what) const {
  return LineRefusal{path_, at_ + 1, 0, "The File Ends Before " + what};
}

std::vector<Block> BlocksOf(const TagTable& tags) {
  const int numMV = std::clamp(tags.NumMV, 0, MaxMV);
  std::vector<Block> blocks;
  for (int i = 1; i <= std::clamp(tags.NumCV, 0, MaxCV); ++i) {
    blocks.push_back({Role::CV, i, tags.OutputNames[i]});
  }
  for (int j = 1; j <= numMV; ++j) blocks.push_back({Role::MV, j, tags.InputNames[j]});
  for (int k = 1; k <= std::clamp(tags.NumDV, 0, MaxDV); ++k) {
    blocks.push_back({Role::DV, k, tags.InputNames[std::min(numMV + k, MaxInputs)]});
  }
  return blocks;
}

std::string RoleText(Role role) {
  return role == Role::CV ? "CV " : role == Role::MV ? "MV " : "DV ";
}

bool IsNameLine(const std::string& line) {
  return line.size() > 18 && line[0] == '\'' && line[17] == '\'' && line[18] == ',';
}

}  // namespace torve::common
