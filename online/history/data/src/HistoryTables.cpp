/*
 * Looks up a history table's columns by position or by name, and reads the table's lowest
 * Date_Time text. Both lookups search the names fetched on construction, and table and column
 * names are quoted wherever they enter SQL.
 */
#include "torve/history/HistoryTables.h"

#include <algorithm>
#include <cctype>

namespace torve::history {

TableColumns::TableColumns(db::Database& database, std::string_view table)
    : names_(database.ColumnNames(table)) {}

std::string TableColumns::QualifiedAt(std::string_view alias, int position) const {
  // Positions count from 0. One outside the table gives the literal NULL, so a select list built
  // from positions keeps its column count and order.
  if (position < 0 || position >= static_cast<int>(names_.size())) return "NULL";
  return std::string(alias) + "." + db::QuoteIdentifier(names_[static_cast<std::size_t>(position)]);
}

std::optional<std::string> TableColumns::Find(std::string_view name) const {
  const auto same = [name](const std::string& column) {
    return std::equal(
        column.begin(), column.end(), name.begin(), name.end(),
        [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
  };
  const auto found = std::find_if(names_.begin(), names_.end(), same);
  // The result is the table's own spelling, which may differ from `name` in case.
  if (found == names_.end()) return std::nullopt;
  return *found;
}

std::optional<std::string> HeaderStamp(db::Database& database, std::string_view table) {
  db::Statement oldest =
      database.Prepare("SELECT min(\"Date_Time\") FROM " + db::QuoteIdentifier(table));
  // min() over an empty table still gives one row, holding NULL.
  if (!oldest.Step() || oldest.IsNull(0)) return std::nullopt;
  return oldest.Text(0);
}

}  // namespace torve::history
