#include "LineItemsCheck.h"

#include "torve/common/LineItems.h"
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

std::optional<std::string> LineItemsCheck::StateWord(std::size_t k) {
  const std::string& word = items_[k - 1];
  if (word == "YES " || word == "NO  ") return word;
  Refuse(k, "Is Not 'YES ' Or 'NO  '");
  return std::nullopt;
}

void LineItemsCheck::Refuse(std::size_t k, const std::string& reason) {
  if (refusal_) return;
  if (k == 0) {
    refusal_ = LineRefusal{path_, lineNumber_, 0, reason};
  } else {
    refusal_ = LineRefusal{
        path_, lineNumber_, k,
        "Item " + std::to_string(k) + " Of " + what_ + ", " + items_[k - 1] + ", " + reason};
  }
}

}  // namespace torve::common
