/*
 * Builds the row lists of two statistics grids and turns history records into a mean and sample
 * deviation per row and window. ComputeAll cuts the time up to now at SliceEdges, runs one
 * SliceQuery per slice and table, and merges each slice's Moments into the windows that cover it;
 * FiguresOf then converts the totals. Since window starts are themselves slice edges, no slice
 * straddles a window's start, and one pass over the records serves all windows. The constructor
 * must have registered the deviation aggregate before a slice query is prepared.
 */
#include "torve/history/HistoryStatistics.h"

#include <algorithm>
#include <cmath>

#include "torve/common/Text.h"

namespace torve::history {
namespace {

constexpr long long SliceSeconds = 86400;

const char* TableName(HistoryTable table) {
  return table == HistoryTable::ServiceFactors ? ServiceFactorsTable : CvFactorsTable;
}

// Count, mean and sum of squared deviations of a set of values; two sets merge exactly.
struct Moments {
  double count = 0;
  double mean = 0;
  double squares = 0;

  // Merging {5} (count 1, mean 5, squares 0) into {1, 3} (count 2, mean 2, squares 2) gives delta
  // 3, mean 3 and squares 2 + 9 * 2 * 1 / 3 = 8, as for {1, 3, 5} directly. `count` is updated
  // last because the line for `squares` needs the old one.
  void Merge(const Moments& other) {
    if (other.count == 0) return;
    const double total = count + other.count;
    const double delta = other.mean - mean;
    mean += delta * other.count / total;
    squares += other.squares + delta * delta * count * other.count / total;
    count = total;
  }
};

// count, avg and stdev of each column over one slice of records: ?1 <= Date_Time < ?2 (or <= ?2
// for the newest slice), the header record left out.
std::string SliceQuery(const std::string& table, const std::vector<std::string>& columns,
                       bool newest) {
  std::string sql = "SELECT ";
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const std::string& column = columns[c];
    sql +=
        (c > 0 ? ", count(" : "count(") + column + "), avg(" + column + "), stdev(" + column + ")";
  }
  const std::string quoted = db::QuoteIdentifier(table);
  // Stamps are compared as text, which follows time order because the fields run from year to
  // second at fixed width. The open upper end keeps a record stamped exactly on an inner edge from
  // counting in two slices.
  return sql + " FROM " + quoted + " WHERE \"Date_Time\" >= ?1 AND \"Date_Time\" " +
         (newest ? "<=" : "<") + " ?2 AND \"Date_Time\" > (SELECT min(\"Date_Time\") FROM " +
         quoted + ")";
}

// The slice edges from the widest window's start to now: every window start and a day apart
// between them.
std::vector<LocalSeconds> SliceEdges(LocalSeconds now) {
  std::vector<LocalSeconds> edges{now};
  LocalSeconds widest = now;
  for (const StatisticsWindow& window : StatisticsWindows) {
    edges.push_back(WindowStart(now, window));
    widest = std::min(widest, edges.back());
  }
  // Daily edges counted from the 30-day start also hit the 7-day and 24-hour starts, hence the
  // removal of duplicates below. What remains is 33 edges, so 32 slices.
  for (LocalSeconds edge = widest + SliceSeconds; edge < now; edge += SliceSeconds) {
    edges.push_back(edge);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

RowFigures FiguresOf(const std::array<Moments, StatisticsWindows.size()>& windows) {
  RowFigures figures{};
  for (std::size_t w = 0; w < windows.size(); ++w) {
    const Moments& m = windows[w];
    if (m.count > 0) figures[2 * w] = static_cast<float>(m.mean);
    // Dividing by count - 1 gives the sample deviation; a single value would divide by zero and
    // keeps the 0 set above.
    if (m.count > 1) figures[2 * w + 1] = static_cast<float>(std::sqrt(m.squares / (m.count - 1)));
  }
  return figures;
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
  // Tags run MV, CV, DV from 1, while InputNames holds the MVs followed directly by the DVs. With
  // 2 MVs and 3 CVs, the first DV has its label at 3 and its tag at 6.
  for (int i = 1; i <= tags.NumDV; ++i) {
    rows.push_back({tags.InputNames[tags.NumMV + i], HistoryTable::ServiceFactors,
                    column(tags.NumMV + tags.NumCV + i)});
  }
  return rows;
}

std::vector<StatisticsRow> PredictionErrorRows(const common::TagTable& tags) {
  std::vector<StatisticsRow> rows;
  for (int j = 1; j <= tags.NumCV; ++j) {
    const std::string column = common::TrimRight(tags.OutputNames[j]);
    rows.push_back({tags.OutputNames[j], HistoryTable::CvFactors, column});
    rows.push_back({column + "_SS", HistoryTable::CvFactors, column + "_SS"});
    rows.push_back({column + "_PredErr", HistoryTable::CvFactors, column + "_PredErr"});
  }
  return rows;
}

// A day can be a flat 86400 s because LocalSeconds carries no time zone: the result shows the same
// clock time even across a clock change.
LocalSeconds WindowStart(LocalSeconds now, StatisticsWindow window) {
  return now - window.hours * 3600LL - window.days * 86400LL;
}

HistoryStatistics::HistoryStatistics(db::Database& database)
    : database_(database), service_(database, ServiceFactorsTable), cv_(database, CvFactorsTable) {
  database_.AddSampleStdev();
}

std::optional<std::vector<RowFigures>> HistoryStatistics::ComputeAll(
    const std::vector<StatisticsRow>& rows, LocalSeconds now, const BetweenSteps& between) {
  using WindowMoments = std::array<Moments, StatisticsWindows.size()>;
  // One entry per requested row, so a row that is never queried still returns zeros in its own
  // place.
  std::vector<WindowMoments> moments(rows.size());
  const std::vector<LocalSeconds> edges = SliceEdges(now);
  for (const HistoryTable table : {HistoryTable::ServiceFactors, HistoryTable::CvFactors}) {
    // The table's rows that name a column it has (the engine would read an unknown quoted name
    // as text), each with its column's place in the slice query.
    const TableColumns& columns = table == HistoryTable::ServiceFactors ? service_ : cv_;
    std::vector<std::string> queried;
    std::vector<std::pair<std::size_t, std::size_t>> rowColumn;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].table != table) continue;
      const auto found = columns.Find(rows[r].column);
      if (!found) continue;
      rowColumn.emplace_back(r, queried.size());
      queried.push_back(db::QuoteIdentifier(*found));
    }
    if (queried.empty()) continue;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
      const bool newest = e + 2 == edges.size();
      try {
        db::Statement slice = database_.Prepare(SliceQuery(TableName(table), queried, newest));
        slice.Bind(1, std::string_view(StampText(edges[e])))
            .Bind(2, std::string_view(StampText(edges[e + 1])));
        if (slice.Step()) {
          for (const auto& [r, c] : rowColumn) {
            // Each queried column yields three results in a row: column 2 has its count at 6,
            // average at 7 and deviation at 8.
            const int at = static_cast<int>(3 * c);
            Moments part;
            part.count = static_cast<double>(slice.Integer(at));
            if (part.count == 0) continue;
            part.mean = slice.Double(at + 1);
            const double deviation = slice.IsNull(at + 2) ? 0 : slice.Double(at + 2);
            // Turns the sample deviation back into a mergeable sum: 3 values with deviation 2 give
            // 2 * 2 * 2 = 8.
            part.squares = deviation * deviation * (part.count - 1);
            for (std::size_t w = 0; w < StatisticsWindows.size(); ++w) {
              // The slice from 8 to 2 hours ago goes into every window but the 2-hour one.
              if (edges[e] >= WindowStart(now, StatisticsWindows[w])) moments[r][w].Merge(part);
            }
          }
        }
      } catch (const db::DbError&) {
        // The slice adds nothing.
      }
      if (between && !between()) return std::nullopt;
    }
  }
  std::vector<RowFigures> figures;
  figures.reserve(rows.size());
  for (const WindowMoments& m : moments) figures.push_back(FiguresOf(m));
  return figures;
}

RowFigures HistoryStatistics::Compute(const StatisticsRow& row, LocalSeconds now) {
  // Without a `between` callback ComputeAll cannot return nothing, so the result is dereferenced
  // unchecked.
  return ComputeAll({row}, now)->front();
}

}  // namespace torve::history
