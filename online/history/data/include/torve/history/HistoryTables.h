#pragma once
// The two tables of the history database as the displays read them: their columns by position
// and by name, and the header record's stamp.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "torve/db/Database.h"

namespace torve::history {

inline constexpr const char* ServiceFactorsTable = "Service_Factors";
inline constexpr const char* CvFactorsTable = "CV_Factors";

// The column names of one table, read once.
class TableColumns {
 public:
  TableColumns(db::Database& database, std::string_view table);
  // True when the table is missing (it has no columns).
  bool Empty() const { return names_.empty(); }
  // `alias`."<name>" of the column at 0-based `position`, quoted; NULL when the table has no such
  // column.
  std::string QualifiedAt(std::string_view alias, int position) const;
  // The table's own spelling of the column named `name` (names compare without regard to ASCII
  // case, as the engine compares them); nothing when there is none.
  std::optional<std::string> Find(std::string_view name) const;

 private:
  std::vector<std::string> names_;
};

// The Date_Time of the table's header record, its oldest; nothing for an empty table.
std::optional<std::string> HeaderStamp(db::Database& database, std::string_view table);

}  // namespace torve::history
