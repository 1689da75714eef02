#pragma once
// What the one readings of the controller files share: the items of one line checked against
// what each must be, and the variables of the tag table in the order their records follow.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/LineRefusal.h"
#include "torve/common/TagTable.h"

namespace torve::common {

// The items of one line (free format), each checked against what it must be; the first refusal
// is kept, naming the line and the item.
class LineItemsCheck {
 public:
  // `what` names the line in a refusal ("The Values Line Of MV FIC101").
  LineItemsCheck(const std::filesystem::path& path, std::size_t lineNumber, std::string what,
                 const std::string& line);

  // Refuses the line unless it holds `count` items.
  bool Holds(std::size_t count);
  // Refuses the line unless it holds `fewest` to `most` items.
  bool HoldsBetween(std::size_t fewest, std::size_t most);

  std::size_t Count() const { return items_.size(); }
  const std::string& Text(std::size_t k) const { return items_[k - 1]; }

  // Item k (1-based) as a finite 32-bit float.
  std::optional<float> Number(std::size_t k);

  // Item k as a finite double within the 32-bit float range, for an item some program keeps in
  // double precision and another narrows.
  std::optional<double> WideNumber(std::size_t k);

  // Item k as a whole number (textio::WholeNumber) within low..high; `range` names the range in
  // the refusal ("0 Or 1").
  std::optional<int> Whole(std::size_t k, int low, int high, const char* range);

  // Item k as -1 or 1.
  std::optional<int> Direction(std::size_t k);

  // Item k as one of `words`, exactly; `list` names them in the refusal.
  std::optional<std::string> Word(std::size_t k, const std::vector<std::string>& words,
                                  const char* list);

  // Refuses item k (0: the whole line) for `reason`.
  void Refuse(std::size_t k, const std::string& reason);

  const std::optional<LineRefusal>& Refusal() const { return refusal_; }

 private:
  const std::filesystem::path& path_;
  std::size_t lineNumber_;
  std::string what_;
  std::vector<std::string> items_;
  std::optional<LineRefusal> refusal_;
};

// The refusal of item k of the line `lineNumber` that `what` names, the item being `item`:
// "Item <k> Of <what>, <item>, <reason>".
LineRefusal ItemRefusal(const std::filesystem::path& path, std::size_t lineNumber, std::size_t k,
                        const std::string& what, const std::string& item,
                        const std::string& reason);

// A reading's place in a file's lines: the line at hand, the lines held (the trailing blank lines
// not counted), and the refusals that name the line at hand.
class LineCursor {
 protected:
  LineCursor(const std::filesystem::path& path, const std::vector<std::string>& lines);

  bool AtEnd() const { return at_ >= held_; }
  // The items of the line at hand, checked as `what`.
  LineItemsCheck Check(std::string what) const;
  LineRefusal Refused(std::size_t item, std::string reason) const;
  LineRefusal EndsBefore(const std::string& what) const;

  const std::filesystem::path& path_;
  const std::vector<std::string>& lines_;
  std::size_t held_ = 0;
  std::size_t at_ = 0;
};

enum class Role { CV, MV, DV };

// A variable of the tag table and where its tables are.
struct Block {
  Role role;
  int index;  // 1-based within its role
  std::string name;
};

// The CVs, then the MVs, then the DVs of `tags`, each in its table's order.
std::vector<Block> BlocksOf(const TagTable& tags);

// "CV ", "MV " or "DV ".
std::string RoleText(Role role);

// Whether `line` has the shape of a name line: the 16-character name between apostrophes and a
// comma.
bool IsNameLine(const std::string& line);

}  // namespace torve::common
