#include "torve/online/LabBias.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "HistoryFiles.h"
#include "torve/common/Text.h"
#include "torve/db/Database.h"
#include "torve/forms/Form.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/FormatPattern.h"

namespace torve::online {
namespace {

using Clock = std::chrono::system_clock;
namespace chr = std::chrono;

constexpr chr::minutes SampleWindow{5};
constexpr int FirstYear = 100;
constexpr int LastYear = 9999;
constexpr float MissingValue = -999.0f;
constexpr const char* CvFactorsTable = "CV_Factors";
constexpr const char* ErrorPrefix = "TORVE Lab Model, Error # ";

// Splits value = 100 * high + low: high is value / 100 rounded to the nearest integer (halves to
// even), moved down by one (`lowered`) when that leaves low negative. For value >= 0 this is the
// quotient and the remainder.
struct Split {
  long long high, low;
  bool lowered;
};
Split SplitHundreds(long long value) {
  const long long high = std::llrint(static_cast<double>(value) / 100.0);
  if (value - 100 * high >= 0) return {high, value - 100 * high, false};
  return {high - 1, value - 100 * (high - 1), true};
}

// A year of two digits in the window 1930..2029.
long long WidenYear(long long year) {
  if (year < 0 || year > 99) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}

// The local time of the given fields, all in range.
Clock::time_point LocalTime(const textio::DateTimeFields& t) {
  std::tm fields{};
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  fields.tm_hour = t.hour;
  fields.tm_min = t.minute;
  fields.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&fields));
}

// The count and the average of the CV's recorded values over the window, both ends included.
// The column is checked first: a name no column carries would otherwise be read as a text.
struct WindowValues {
  long long count = 0;
  float average = 0.0f;
};
WindowValues ReadWindow(db::Database& db, const std::vector<std::string>& columns,
                        const std::string& column, Clock::time_point sample) {
  if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
    throw db::DbError(1, "no such column: " + column);
  }
  const std::string from =
      " FROM " + db::QuoteIdentifier(CvFactorsTable) + " WHERE \"Date_Time\" BETWEEN ?1 AND ?2";
  const std::string first = DateTimeText(sample - SampleWindow);
  const std::string last = DateTimeText(sample + SampleWindow);
  WindowValues values;
  db::Statement count = db.Prepare("SELECT count(" + db::QuoteIdentifier(column) + ")" + from);
  count.Bind(1, first).Bind(2, last);
  if (count.Step()) values.count = count.Integer(0);
  if (values.count <= 1) return values;
  db::Statement average = db.Prepare("SELECT avg(" + db::QuoteIdentifier(column) + ")" + from);
  average.Bind(1, first).Bind(2, last);
  if (average.Step()) values.average = static_cast<float>(average.Double(0));
  return values;
}

// Takes the new samples' values from the history database, CV by CV; a failure ends the loop.
void TakeNewSamples(OnlineState& state, const std::vector<int>& newCvs) {
  const ControllerContext& c = state.Displayed();
  const forms::HourglassPointer hourglass;
  try {
    db::Database db = db::Database::Open(c.PathOf(".mdb"), db::Access::ReadOnly);
    const std::vector<std::string> columns = db.ColumnNames(CvFactorsTable);
    if (columns.empty()) throw db::DbError(1, std::string("no such table: ") + CvFactorsTable);
    for (const int k : newCvs) {
      const std::string tag = common::TrimRight(c.Tags.OutputNames[k]);
      const WindowValues values =
          ReadWindow(db, columns, tag + "_LastVal", *state.LabSampleTime[k]);
      if (values.count <= 1) continue;
      state.LabModelValue[k] = values.average;
      if (state.CvDcsValue[k] > MissingValue) {
        state.LabBiases.TakeSample(k, state.CvDcsValue[k] - state.LabModelValue[k]);
        TakeCvPlantValue(state, k, state.CvDcsValue[k]);
      }
    }
  } catch (const db::DbError& error) {
    state.LabBiasError =
        ErrorPrefix + textio::FormatNumber(error.Code(), "######") + state.CrLf + error.what();
  }
}

// Every CV's plant value, as the link mapped it, becomes its process value; returns the number of
// CVs.
int TakeCvPlantValues(OnlineState& state) {
  const int numCV = std::clamp(state.Displayed().Tags.NumCV, 0, common::MaxCV);
  for (int j = 1; j <= numCV; ++j) TakeCvPlantValue(state, j, state.CvDcsValue[j]);
  return numCV;
}

}  // namespace

std::optional<Clock::time_point> LabSampleTimeOf(int year, int monthDay, int hourMinute) {
  auto [month, day, lowered] = SplitHundreds(monthDay);
  // A month taken below zero by the split of a negative month-day counts as December.
  if (lowered && month < 0) month = 12;
  const Split time = SplitHundreds(hourMinute);
  if (year == 0 && month == 0 && day == 0) return std::nullopt;
  // Months roll over into years, then days and minutes into the next days; the offsets a 16-bit
  // month-day or hour-minute gives stay within a year, so a year beyond the neighbours of the
  // range cannot come back into it.
  const long long months = WidenYear(year) * 12 + (month - 1);
  const long long y = months >= 0 ? months / 12 : -((-months + 11) / 12);
  if (y < FirstYear - 1 || y > LastYear + 1) return std::nullopt;
  const auto m = static_cast<unsigned>(months - 12 * y + 1);
  const chr::sys_days first{chr::year{static_cast<int>(y)} / chr::month{m} / 1};
  const chr::sys_time<chr::minutes> when =
      first + chr::days{day - 1} + chr::minutes{60 * time.high + time.low};
  const chr::sys_days date = chr::floor<chr::days>(when);
  const chr::year_month_day ymd{date};
  if (ymd.year() < chr::year{FirstYear} || ymd.year() > chr::year{LastYear}) return std::nullopt;
  const chr::hh_mm_ss clock{when - date};
  return LocalTime({static_cast<int>(ymd.year()), static_cast<int>(unsigned{ymd.month()}),
                    static_cast<int>(unsigned{ymd.day()}), static_cast<int>(clock.hours().count()),
                    static_cast<int>(clock.minutes().count())});
}

void UpdateLabBias(OnlineState& state) {
  state.LabBiasError.clear();
  const int numCV = TakeCvPlantValues(state);
  if (state.LabUpdateSwitch == 0) return;

  std::vector<int> newCvs;
  for (int k = 1; k <= numCV; ++k) {
    if (common::TrimRight(state.CvLabYearTag[k]).empty()) continue;
    const auto sample = LabSampleTimeOf(state.LabSampleYear[k], state.LabSampleMonthDay[k],
                                        state.LabSampleHourMinute[k]);
    if (!sample || sample == state.LabSampleTime[k]) continue;
    state.LabSampleTime[k] = sample;
    newCvs.push_back(k);
  }
  if (!newCvs.empty()) TakeNewSamples(state, newCvs);
  state.LabBiases.MarkChanged();
}

void TakeCvPlantValuesWithoutLabUpdate(OnlineState& state) {
  state.LabBiases.ClearCvs(TakeCvPlantValues(state));
}

void ForgetLabBiases(OnlineState& state) {
  state.LabBiases.ClearAll();
}

void NoteLabUpdateCarried(OnlineState& state) {
  state.LabBiases.NoteCarried();
}

}  // namespace torve::online
