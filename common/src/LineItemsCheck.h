#pragma once
// The items of one line of a controller file, each checked against what it must be (a number, a
// whole number within its range, a word of its list), with the first refusal kept: shared by the
// one reading of each file.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/LineRefusal.h"

namespace torve::common {

class LineItemsCheck {
 public:
  // The free-format items of `line`, line `lineNumber` of the file at `path`; `what` names the
  // line in a refusal ("The Values Line Of MV FC100").
  LineItemsCheck(const std::filesystem::path& path, std::size_t lineNumber, std::string what,
                 const std::string& line);

  // Refuses the line unless it holds `count` items.
  bool Holds(std::size_t count);
  // Refuses the line unless it holds `fewest` to `most` items.
  bool HoldsBetween(std::size_t fewest, std::size_t most);

  std::size_t Count() const { return items_.size(); }
  const std::string& Text(std::size_t k) const { return items_[k - 1]; }

  // Item k as a finite 32-bit float.
  std::optional<float> Number(std::size_t k);
  // Item k as a whole number (textio::WholeNumber) within low..high; `range` names the range in
  // the refusal ("From -32768 To 32767").
  std::optional<int> Whole(std::size_t k, int low, int high, const char* range);
  // Item k as -1 or 1.
  std::optional<int> Direction(std::size_t k);
  // Item k as "YES " or "NO  ".
  std::optional<std::string> StateWord(std::size_t k);

  // Refuses item k (0: the whole line) for `reason`; the first refusal is kept.
  void Refuse(std::size_t k, const std::string& reason);

  const std::optional<LineRefusal>& Refusal() const { return refusal_; }

 private:
  const std::filesystem::path& path_;
  std::size_t lineNumber_;
  std::string what_;
  std::vector<std::string> items_;
  std::optional<LineRefusal> refusal_;
};

}  // namespace torve::common
