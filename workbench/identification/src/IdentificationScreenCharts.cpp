// The identification screen's side of its data charts: which tags are chosen, how one is drawn
// (with its scaled/transformed second series) and the tag analysis.

#include <algorithm>
#include <cmath>

#include "torve/forms/Services.h"
#include "torve/identification/DataChart.h"
#include "torve/identification/IdentificationScreen.h"
#include "torve/identification/TagAnalysis.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"

namespace torve::identification {
namespace {

// Strips blanks only, not tabs or line ends. "FC1  " becomes "FC1", and a text of nothing but
// blanks becomes empty.
std::string TrimmedRight(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// The tag table row of `name` (trailing blanks ignored); 0 when none.
int TagRow(const common::TagTable& tags, const std::string& name) {
  // Both sides are trimmed, so a name padded to a fixed width still matches. With duplicate names
  // the lowest row wins.
  const std::string wanted = TrimmedRight(name);
  for (int r = 1; r <= tags.NumMV + tags.NumCV + tags.NumDV; ++r) {
    if (TrimmedRight(tags.Tags[static_cast<std::size_t>(r)].TagName) == wanted) return r;
  }
  return 0;
}

}  // namespace

// Positions count from 1 and outputs come first: with NumCV at 4, position 4 is CV 4 and position
// 6 is input 2. The caller must keep the position within 1 to TagCount, as no range is checked.
bool IdentificationScreen::IsChosen(int position) const {
  const int numCv = Tables.tags.NumCV;
  return position <= numCv ? CvPlotSelected[static_cast<std::size_t>(position)] == -1
                           : InputPlotSelected[static_cast<std::size_t>(position - numCv)] == -1;
}

void IdentificationScreen::SetChosen(int position, bool chosen) {
  const int numCv = Tables.tags.NumCV;
  // Chosen is stored as -1, and IsChosen tests for exactly that value, so a flag of 1 would count
  // as not chosen.
  const std::int16_t flag = chosen ? -1 : 0;
  if (position <= numCv) {
    CvPlotSelected[static_cast<std::size_t>(position)] = flag;
  } else {
    InputPlotSelected[static_cast<std::size_t>(position - numCv)] = flag;
  }
}

// Refuses the plot when both scroll bars stand at their lowest, start at 1 or less and end at 0 or
// less, which is how a screen without points looks.
bool IdentificationScreen::AcceptGo() {
  if (startScroll.Value() <= 1 && endScroll.Value() <= 0) {
    Tell("No Data Available To Plot", ui::Icon::Exclamation);
    return false;
  }
  return true;
}

// Loads the chosen range into the shared chart settings and draws it on one chart: the raw values
// as series 1 and, for a scaled or transformed tag, the result as series 2. Returns false when the
// transform fails, before the chart itself is touched.
bool IdentificationScreen::DrawTag(int chart, int position) {
  const int numCv = Tables.tags.NumCV;
  const bool isCv = position <= numCv;
  const int index = isCv ? position : position - numCv;
  const std::string& name = isCv ? Tables.tags.OutputNames[static_cast<std::size_t>(index)]
                                 : Tables.tags.InputNames[static_cast<std::size_t>(index)];
  const std::span<const float> tagVector =
      isCv ? Data.CvRow(index, Data.PointCount) : Data.InputRow(index, Data.PointCount);
  const int row = TagRow(Tables.tags, name);
  // Stands in for a name that has no row in the tag table, so the scaling test still has values to
  // look at. It must outlive tag, which may refer to it.
  const common::Tag plain;
  const common::Tag& tag = row > 0 ? Tables.tags.Tags[static_cast<std::size_t>(row)] : plain;
  const bool scaled = IsScaledTag(tag.TagScaleAdd, tag.TagScaleMult, tag.TagTransform);

  screens::ChartSettings& settings = screens::SharedChartSettings();
  // Both ends are included: points 11 to 20 give m = 10. StartPoint must be at least 1 and
  // EndPoint within Data.PointCount, since the copy below doesn't check.
  const int m = EndPoint - StartPoint + 1;
  std::vector<float> raw(static_cast<std::size_t>(m));
  for (int j = 1; j <= m; ++j) {
    // Points and buffer rows count from 1, the vectors from 0. With StartPoint at 11, j = 1 reads
    // element 10, the eleventh point, into raw[0] and buffer row 1.
    raw[static_cast<std::size_t>(j - 1)] = tagVector[static_cast<std::size_t>(StartPoint + j - 2)];
    settings.PlotBuffer(j, 1) = raw[static_cast<std::size_t>(j - 1)];
  }
  if (scaled) {
    std::vector<float> second(static_cast<std::size_t>(m));
    if (const auto failure =
            ScaleSeries(raw, tag.TagScaleMult, tag.TagScaleAdd, tag.TagTransform, second)) {
      Tell(TransformFailureText(name, *failure), ui::Icon::Stop);
      return false;
    }
    for (int j = 1; j <= m; ++j)
      settings.PlotBuffer(j, 2) = second[static_cast<std::size_t>(j - 1)];
  }
  settings.ChartTitle = "";
  // AnalyseTag and ComparePlot find the tag again through the chart's first column label, so this
  // has to remain the tag name itself and not a display text.
  settings.ChartSeriesLabels[1] = name;
  settings.ChartSeriesLabels[2] = TrimmedRight(name) + " - Scaled/Xformed";
  settings.ChartSeriesLabels[3] = "";
  settings.ChartSeriesLabels[4] = "";
  settings.ChartLegendVisible = true;
  settings.ChartLegendLocation = 0;
  forms::Chart& target = dataCharts[chart];
  SetupDataChart(settings, scaled ? 2 : 1, m, target, StartPoint, ChartsPerPage);
  target.SetVisible(true);
  // Switched on here but not off: one scaled chart is enough to show the label for the whole page,
  // and the beforePage callback hides it again.
  if (scaled) transformLabel.SetVisible(true);
  return true;
}

// Chart events.

void IdentificationScreen::dataCharts_PlotActivated(int index, int mouseFlags) {
  // Left button with Shift opens the model comparison instead of the analysis.
  if (mouseFlags == (forms::mouse_flags::Left | forms::mouse_flags::Shift)) {
    // The flags must equal Left plus Shift exactly; with any further flag set, the click goes to
    // the analysis.
    ComparePlot(index);
    return;
  }
  AnalyseTag(index);
}

// Takes the values back from the chart instead of from Data, so the report covers the plotted
// rows. Column 1 holds the raw series, which means that a scaled tag is analysed on its raw
// values.
void IdentificationScreen::AnalyseTag(int index) {
  forms::Chart& chart = dataCharts[index];
  screens::ChartSettings& settings = screens::SharedChartSettings();
  chart.SetColumn(1);
  const int n = chart.RowCount();
  const std::string name = chart.ColumnLabel(1);
  std::vector<float> values(static_cast<std::size_t>(n));
  for (int r = 1; r <= n; ++r) {
    // The row has to be set before Data is read, as the chart hands out the value at its current
    // row and column. Column 4 of the shared buffer is overwritten along the way; DrawTag fills
    // columns 1 and 2.
    chart.SetRow(r);
    settings.PlotBuffer(r, 4) = static_cast<float>(chart.Data());
    values[static_cast<std::size_t>(r - 1)] = settings.PlotBuffer(r, 4);
  }
  const common::TagTable& tags = Tables.tags;
  const int t = TagRow(tags, name);
  AnalysedTag tag;
  tag.name = name;
  // A label without a row in the tag table is still analysed, with the kind and flags left at
  // their defaults.
  if (t > 0) {
    const common::Tag& row = tags.Tags[static_cast<std::size_t>(t)];
    // The kind by the tag's own role, wherever its line is in the tag file.
    const common::TagRole role = common::RoleOf(row);
    tag.kind = role == common::TagRole::MV   ? "Safety Variable"
               : role == common::TagRole::CV ? "Quality Variable"
                                             : "Disturbance Variable";
    tag.transform = row.TagTransform;
    tag.setpoint = row.TagSpFlag == 'X';
    tag.cv = row.TagQualityFlag == 'X';
  }
  Tell(AnalysisReport(AnalyseValues(values, tag), tag, StartPoint, EndPoint),
       ui::Icon::Information);
}

}  // namespace torve::identification
