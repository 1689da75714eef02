#include "torve/textio/FreeFormatReader.h"

#include <limits>
#include <type_traits>

#include "torve/textio/NumberText.h"

namespace torve::textio {
namespace {

// One item of a record: a value (quoted or not) or a null item (two commas in a row).
struct Item {
  bool null = false;
  bool quoted = false;
  std::string text;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Splits one record into items, at most `wanted` of them: a read drops the rest of the record, so
// a long record is never split beyond what the read takes. `afterValue` carries across records: a
// comma that follows a value (with only blanks or line ends between) separates, a comma that does
// not marks a null item.
std::vector<Item> SplitRecord(const std::string& record, bool& afterValue, std::size_t wanted) {
  std::vector<Item> items;
  std::size_t pos = 0;
  while (items.size() < wanted) {
    while (pos < record.size() && IsBlank(record[pos])) ++pos;
    if (pos >= record.size()) return items;
    const char c = record[pos];
    if (c == ',') {
      if (!afterValue) items.push_back(Item{true, false, {}});
      afterValue = false;
      ++pos;
      continue;
    }
    Item item;
    if (c == '\'' || c == '"') {
      item.quoted = true;
      ++pos;
      while (pos < record.size()) {
        if (record[pos] != c) {
          item.text.push_back(record[pos++]);
        } else if (pos + 1 < record.size() && record[pos + 1] == c) {
          item.text.push_back(c);  // a doubled quote stands for one
          pos += 2;
        } else {
          ++pos;
          break;
        }
      }
    } else {
      while (pos < record.size() && !IsBlank(record[pos]) && record[pos] != ',') {
        item.text.push_back(record[pos++]);
      }
    }
    items.push_back(std::move(item));
    afterValue = true;
  }
  return items;
}

// Stores one item into its target; false when it does not convert. A null item changes nothing.
bool Store(const Item& item, const FreeTarget& target) {
  if (item.null) return true;
  return std::visit(
      [&item](const auto& destination) -> bool {
        using Destination = std::decay_t<decltype(destination)>;
        if constexpr (std::is_same_v<Destination, FreeTarget::TextRef>) {
          std::string text = item.text;
          if (destination.width > 0) text.resize(destination.width, ' ');
          *destination.text = std::move(text);
          return true;
        } else {
          using Number = std::remove_pointer_t<Destination>;
          if (item.quoted) return false;
          if constexpr (std::is_same_v<Number, float>) {
            const std::optional<float> value = ParseFloat(item.text);
            if (!value) return false;
            *destination = *value;
          } else if constexpr (std::is_same_v<Number, double>) {
            const std::optional<double> value = ParseDouble(item.text);
            if (!value) return false;
            *destination = *value;
          } else {
            const std::optional<std::int32_t> value = ParseInteger(item.text);
            if (!value || *value < std::numeric_limits<Number>::min() ||
                *value > std::numeric_limits<Number>::max()) {
              return false;
            }
            *destination = static_cast<Number>(*value);
          }
          return true;
        }
      },
      target.Target());
}

}  // namespace

FreeFormatReader::FreeFormatReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

ReadResult FreeFormatReader::Read(std::initializer_list<FreeTarget> targets) {
  return Read(std::span<const FreeTarget>(targets.begin(), targets.size()));
}

ReadResult FreeFormatReader::Read(std::span<const FreeTarget> targets) {
  if (targets.empty()) return SkipRecord();
  std::size_t filled = 0;
  bool afterValue = false;
  std::size_t record = next_;
  while (record < lines_.size()) {
    last_ = lines_[record];
    const std::vector<Item> items =
        SplitRecord(lines_[record], afterValue, targets.size() - filled);
    for (const Item& item : items) {
      if (!Store(item, targets[filled])) {
        next_ = record;
        return ReadResult::kConversionError;
      }
      if (++filled == targets.size()) {
        next_ = record + 1;  // the rest of the record is dropped
        return ReadResult::kOk;
      }
    }
    ++record;
  }
  next_ = lines_.size();
  return ReadResult::kEndOfFile;
}

namespace {

template <typename T>
std::vector<FreeTarget> TargetsOf(std::span<T> values) {
  std::vector<FreeTarget> targets;
  targets.reserve(values.size());
  for (T& value : values) targets.emplace_back(value);
  return targets;
}

}  // namespace

ReadResult FreeFormatReader::ReadAll(std::span<float> values) {
  return Read(std::span<const FreeTarget>(TargetsOf(values)));
}

ReadResult FreeFormatReader::ReadAll(std::span<double> values) {
  return Read(std::span<const FreeTarget>(TargetsOf(values)));
}

ReadResult FreeFormatReader::ReadAll(std::span<std::int32_t> values) {
  return Read(std::span<const FreeTarget>(TargetsOf(values)));
}

ReadResult FreeFormatReader::ReadAll(std::span<std::string> values, std::size_t width) {
  std::vector<FreeTarget> targets;
  targets.reserve(values.size());
  for (std::string& value : values) targets.emplace_back(value, width);
  return Read(std::span<const FreeTarget>(targets));
}

ReadResult FreeFormatReader::SkipRecord() {
  if (AtEnd()) return ReadResult::kEndOfFile;
  last_ = lines_[next_++];
  return ReadResult::kOk;
}

bool FreeFormatReader::BackRecord() {
  if (next_ == 0) return false;
  --next_;
  return true;
}

}  // namespace torve::textio
