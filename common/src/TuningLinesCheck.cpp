#include "torve/common/TuningLines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "torve/common/LineItems.h"
#include "torve/common/Text.h"
#include "torve/textio/NumberText.h"

namespace torve::common {
namespace {

constexpr int CheckedHeaderLines = 3;

// What an item must be.
enum class CheckedKind { Any, Number, Int16, StateWord, ZeroOrOne, Direction };

const char* CheckedRangeText(CheckedKind kind) {
  switch (kind) {
    case CheckedKind::Number:
      return "A Number";
    case CheckedKind::Int16:
      return "A Whole Number From -32768 To 32767";
    case CheckedKind::StateWord:
      return "'YES ' Or 'NO  '";
    case CheckedKind::ZeroOrOne:
      return "0 Or 1";
    case CheckedKind::Direction:
      return "-1 Or 1";
    case CheckedKind::Any:
      break;
  }
  return "";
}

// The item as a whole number, when it is one (any decimal or exponent form of one).
std::optional<double> WholeNumber(const std::string& item) {
  const auto value = textio::ParseDouble(item);
  if (!value || !std::isfinite(*value) || *value != std::floor(*value)) return std::nullopt;
  return value;
}

bool IsCheckedKind(const std::string& item, CheckedKind kind) {
  switch (kind) {
    case CheckedKind::Any:
      return true;
    case CheckedKind::Number:
      return textio::ParseFloat(item).has_value();
    case CheckedKind::StateWord:
      return item == "YES " || item == "NO  ";
    case CheckedKind::Int16: {
      const auto value = WholeNumber(item);
      return value && *value >= std::numeric_limits<std::int16_t>::min() &&
             *value <= std::numeric_limits<std::int16_t>::max();
    }
    case CheckedKind::ZeroOrOne: {
      const auto value = WholeNumber(item);
      return value && (*value == 0 || *value == 1);
    }
    case CheckedKind::Direction: {
      const auto value = WholeNumber(item);
      return value && (*value == -1 || *value == 1);
    }
  }
  return false;
}

// The values line of a variable: `count` numbers, the last of kind `last`.
std::vector<CheckedKind> CheckedValuesOf(int count, CheckedKind last = CheckedKind::Number) {
  std::vector<CheckedKind> kinds(static_cast<std::size_t>(count), CheckedKind::Number);
  if (!kinds.empty()) kinds.back() = last;
  return kinds;
}

class TuningLinesCheck {
 public:
  TuningLinesCheck(const std::filesystem::path& path, const std::vector<std::string>& lines)
      : path_(path), lines_(lines) {
    held_ = lines.size();
    while (held_ > 0 && TrimRight(lines[held_ - 1]).empty()) --held_;
  }

  bool AtEnd() const { return at_ >= held_; }
  std::size_t At() const { return at_; }
  const std::string& Current() const { return lines_[at_]; }

  // The refusal of a file that ends before `what`.
  std::string EndsBefore(const std::string& what) const {
    return "File " + path_.string() + " Ends After Line " + std::to_string(at_) + ", Before " +
           what + " - Not Read";
  }

  // The refusal of the current line for `text`.
  std::string Refused(const std::string& text) const {
    return "File " + path_.string() + ", Line " + std::to_string(at_ + 1) + ": " + text +
           " - Not Read";
  }

  // Takes the current line as `what` holding items of `kinds`; the refusal when it does not. A
  // line with an item that is no number where a number belongs, or a whole number beyond the
  // 16-bit range, is left to the readers, which report the conversion as they always have.
  std::optional<std::string> Take(const std::string& what, const std::vector<CheckedKind>& kinds) {
    if (AtEnd()) return EndsBefore(what);
    const std::vector<std::string> items = FreeFormatItems(lines_[at_]);
    for (std::size_t k = 0; k < kinds.size() && k < items.size(); ++k) {
      if (kinds[k] == CheckedKind::Any || kinds[k] == CheckedKind::StateWord) continue;
      const auto value = textio::ParseDouble(items[k]);
      const bool whole = kinds[k] != CheckedKind::Number;
      if (!value || (kinds[k] == CheckedKind::Number && !textio::ParseFloat(items[k])) ||
          (whole && !IsCheckedKind(items[k], CheckedKind::Int16) && *value == std::floor(*value))) {
        leftToReaders_ = true;
        return std::nullopt;
      }
    }
    if (items.size() != kinds.size()) {
      return Refused(what + " Holds " + std::to_string(items.size()) + " Items Where It Takes " +
                     std::to_string(kinds.size()));
    }
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      if (!IsCheckedKind(items[k], kinds[k])) {
        return Refused("Item " + std::to_string(k + 1) + " Of " + what + ", " + items[k] +
                       ", Is Not " + CheckedRangeText(kinds[k]));
      }
    }
    ++at_;
    return std::nullopt;
  }

  // Takes the current line as the name line `what` whose items must stand in the columns given
  // as (first, last) pairs, each item of kind `kinds`.
  std::optional<std::string> TakeNameLine(const std::string& what, const std::vector<CheckedKind>& kinds,
                                          const std::vector<std::pair<int, int>>& columns) {
    const std::vector<std::string> items = FreeFormatItems(lines_[at_]);
    for (std::size_t k = 0; k < columns.size() && k < items.size(); ++k) {
      const std::string field = Columns(lines_[at_], static_cast<std::size_t>(columns[k].first),
                                        static_cast<std::size_t>(columns[k].second));
      const bool number = kinds[k] == CheckedKind::ZeroOrOne || kinds[k] == CheckedKind::Direction;
      const bool same = number
                            ? textio::ParseDouble(TrimRight(field)) == textio::ParseDouble(items[k])
                            : TrimRight(field) == TrimRight(items[k]);
      if (!same) {
        return Refused("Item " + std::to_string(k + 1) + " Of " + what +
                       ", Does Not Stand In Its Columns");
      }
    }
    return Take(what, kinds);
  }

  void Skip() { ++at_; }
  // Whether a line was left to the readers' conversion: nothing after it is checked.
  bool LeftToReaders() const { return leftToReaders_; }

 private:
  const std::filesystem::path& path_;
  const std::vector<std::string>& lines_;
  std::size_t held_ = 0;
  std::size_t at_ = 0;
  bool leftToReaders_ = false;
};

// Whether `line` has the shape of a name line: the 16-character name between apostrophes and a
// comma.
bool HasNameLineShape(const std::string& line) {
  return line.size() > 18 && line[0] == '\'' && line[17] == '\'' && line[18] == ',';
}

}  // namespace

std::optional<std::string> TuningLinesRefusal(const std::filesystem::path& path,
                                              const std::vector<std::string>& lines,
                                              TuningLayout layout, const TagTable& tags) {
  TuningLinesCheck check(path, lines);
  const bool oldest = layout == TuningLayout::Oldest;
  if (!oldest) {
    if (auto refusal = check.Take("The Version Line", {CheckedKind::Any})) return refusal;
  }
  for (int n = 0; n < CheckedHeaderLines; ++n) {
    if (auto refusal = check.Take("The Header Line", {CheckedKind::Any})) return refusal;
  }
  // A file may end before or among its points and variables: what it lacks keeps its default.
  for (int p = 1; p <= TrajectoryPoints && !check.AtEnd() && !check.LeftToReaders(); ++p) {
    const std::string what = "Trajectory Point " + std::to_string(p);
    if (auto refusal = check.Take(what, {CheckedKind::Int16, CheckedKind::Number})) return refusal;
  }
  const int numMV = std::clamp(tags.NumMV, 0, MaxMV);
  const int numCV = std::clamp(tags.NumCV, 0, MaxCV);
  const int numDV = std::clamp(tags.NumDV, 0, MaxDV);
  const int cvValues = oldest ? 7 : layout == TuningLayout::V50 ? 11 : 13;
  const std::pair<int, int> name{2, 17}, critical{21, 24};
  while (!check.AtEnd() && !check.LeftToReaders()) {
    const std::string& line = check.Current();
    if (TrimRight(line).empty()) {
      check.Skip();
      continue;
    }
    if (!HasNameLineShape(line)) return check.Refused("Is No Name Line Of A Variable Or An Option");
    const std::string field = Columns(line, 2, 17);
    std::optional<std::string> refusal;
    std::vector<CheckedKind> values;
    std::string variable;
    if (FindName(tags.OutputNames, 0, numCV, field) != 0) {
      variable = "CV " + TrimRight(field);
      if (layout == TuningLayout::Current) {
        refusal = check.TakeNameLine("The Name Line Of " + variable,
                                     {CheckedKind::Any, CheckedKind::StateWord, CheckedKind::ZeroOrOne},
                                     {name, critical, {27, 29}});
      } else {
        refusal = check.TakeNameLine("The Name Line Of " + variable, {CheckedKind::Any, CheckedKind::StateWord},
                                     {name, critical});
      }
      values = CheckedValuesOf(cvValues, oldest ? CheckedKind::Int16 : CheckedKind::Number);
    } else if (FindName(tags.InputNames, 0, numMV, field) != 0) {
      variable = "MV " + TrimRight(field);
      refusal = check.TakeNameLine("The Name Line Of " + variable,
                                   {CheckedKind::Any, CheckedKind::StateWord, CheckedKind::StateWord},
                                   {name, critical, {28, 31}});
      values = CheckedValuesOf(oldest ? 7 : 9, CheckedKind::Direction);
    } else if (FindName(tags.InputNames, numMV, numDV, field) != 0) {
      variable = "DV " + TrimRight(field);
      refusal = check.TakeNameLine("The Name Line Of " + variable, {CheckedKind::Any, CheckedKind::StateWord},
                                   {name, critical});
      if (!oldest) values = CheckedValuesOf(2);
    } else if (field == SolutionPassLabel || field == MoveSupTypeLabel) {
      const CheckedKind kind = field == SolutionPassLabel ? CheckedKind::ZeroOrOne : CheckedKind::Direction;
      // The option's name without its " = ".
      refusal = check.TakeNameLine("The Option Line " + field.substr(0, 13), {CheckedKind::Any, kind},
                                   {name, {20, 22}});
    } else {
      // A variable the tag table no longer holds: passed over with its values line.
      check.Skip();
      if (!check.AtEnd() && !HasNameLineShape(check.Current())) check.Skip();
      continue;
    }
    if (refusal) return refusal;
    // A name line that is the last line leaves its variable's values as they were.
    if (!values.empty() && !check.AtEnd() && !check.LeftToReaders()) {
      if (HasNameLineShape(check.Current())) {
        return check.Refused("The Values Line Of " + variable + " Is Missing");
      }
      if (auto valuesRefusal = check.Take("The Values Line Of " + variable, values)) {
        return valuesRefusal;
      }
    }
  }
  return std::nullopt;
}

}  // namespace torve::common
