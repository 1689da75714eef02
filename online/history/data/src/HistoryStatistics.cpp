#include "torve/history/HistoryStatistics.h"

#include "torve/common/Text.h"

namespace torve::history {
namespace {

const char* TableName(HistoryTable table) {
  return table == HistoryTable::ServiceFactors ? ServiceFactorsTable : CvFactorsTable;
}

// avg and stdev of each window over `column`; parameters ?1..?5 the window starts, ?6 the start of
// the widest, ?7 now.
std::string FiguresQuery(const std::string& table, const std::string& column) {
  std::string sql = "SELECT ";
  for (std::size_t w = 0; w < StatisticsWindows.size(); ++w) {
    const std::string inWindow =
        "CASE WHEN \"Date_Time\" >= ?" + std::to_string(w + 1) + " THEN " + column + " END";
    sql += (w > 0 ? ", avg(" : "avg(") + inWindow + "), stdev(" + inWindow + ")";
  }
  const std::string quoted = db::QuoteIdentifier(table);
  return sql + " FROM " + quoted + " WHERE \"Date_Time\" BETWEEN ?6 AND ?7" +
         " AND \"Date_Time\" > (SELECT min(\"Date_Time\") FROM " + quoted + ")";
}

}  // namespace

std::vector<StatisticsRow> ServiceFactorRows(const common::TagTable& tags) {
  const auto column = [&tags](int tag) { return common::TrimRight(tags.Tags[tag].TagName); };
  std::vector<StatisticsRow> rows{{"Total SF", HistoryTable::ServiceFactors, "ServFac"}};
  for (int k = 1; k <= tags.NumMV; ++k) {
    rows.push_back({tags.InputNames[k], HistoryTable::ServiceFactors, column(k)});
    rows.push_back({common::TrimRight(tags.InputNames[k]) + "_SF", HistoryTable::ServiceFactors,
                    column(k) + "_Mode"});
  }
  for (int j = 1; j <= tags.NumCV; ++j) {
    rows.push_back({tags.OutputNames[j], HistoryTable::CvFactors, column(tags.NumMV + j)});
  }
  for (int i = 1; i <= tags.NumDV; ++i) {
    rows.push_back({tags.InputNames[tags.NumMV + i], HistoryTable::ServiceFactors,
                    column(tags.NumMV + tags.NumCV + i)});
  }
  return rows;
}

std::vector<StatisticsRow> PredictionErrorRows(const common::TagTable& tags) {
  std::vector<StatisticsRow> rows;
  for (int j = 1; j <= tags.NumCV; ++j) {
    const std::string label = common::TrimRight(tags.OutputNames[j]);
    const std::string column = common::TrimRight(tags.Tags[tags.NumMV + j].TagName);
    rows.push_back({tags.OutputNames[j], HistoryTable::CvFactors, column});
    rows.push_back({label + "_SS", HistoryTable::CvFactors, column + "_SS"});
    rows.push_back({label + "_PredErr", HistoryTable::CvFactors, column + "_PredErr"});
  }
  return rows;
}

LocalSeconds WindowStart(LocalSeconds now, StatisticsWindow window) {
  return now - window.hours * 3600LL - window.days * 86400LL;
}

HistoryStatistics::HistoryStatistics(db::Database& database)
    : database_(database), service_(database, ServiceFactorsTable), cv_(database, CvFactorsTable) {
  database_.AddSampleStdev();
}

RowFigures HistoryStatistics::Compute(const StatisticsRow& row, LocalSeconds now) {
  RowFigures figures{};
  const TableColumns& columns = row.table == HistoryTable::ServiceFactors ? service_ : cv_;
  // Only a column the table has is named: the engine would read an unknown quoted name as text.
  const auto column = columns.Find(row.column);
  if (!column) return figures;
  try {
    db::Statement query =
        database_.Prepare(FiguresQuery(TableName(row.table), db::QuoteIdentifier(*column)));
    LocalSeconds widest = now;
    for (std::size_t w = 0; w < StatisticsWindows.size(); ++w) {
      const LocalSeconds start = WindowStart(now, StatisticsWindows[w]);
      widest = std::min(widest, start);
      query.Bind(static_cast<int>(w) + 1, std::string_view(StampText(start)));
    }
    query.Bind(6, std::string_view(StampText(widest)));
    query.Bind(7, std::string_view(StampText(now)));
    if (!query.Step()) return figures;
    for (int c = 0; c < static_cast<int>(figures.size()); ++c) {
      figures[static_cast<std::size_t>(c)] =
          query.IsNull(c) ? 0.0f : static_cast<float>(query.Double(c));
    }
  } catch (const db::DbError&) {
    return RowFigures{};
  }
  return figures;
}

}  // namespace torve::history
