// The data charts of the identification screen: choosing tags, drawing pages, the plotted range
// with its delayed redraw, the cursor box, the zoom and the tag analysis.

#include <algorithm>
#include <cmath>

#include "torve/forms/Services.h"
#include "torve/identification/DataChart.h"
#include "torve/identification/IDENT1.h"
#include "torve/identification/TagAnalysis.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"

namespace torve::identification {
namespace {

// Strips blanks only, not tabs: "FIC1  " becomes "FIC1", and a text of blanks alone becomes empty.
std::string TrimmedRight(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// The tag table row of `name` (trailing blanks ignored); 0 when none.
int TagRow(const common::TagTable& tags, const std::string& name) {
  const std::string wanted = TrimmedRight(name);
  // Rows count from 1, which leaves 0 free to mean not found. The first match wins.
  for (int r = 1; r <= tags.NumMV + tags.NumCV + tags.NumDV; ++r) {
    if (TrimmedRight(tags.Tags[static_cast<std::size_t>(r)].TagName) == wanted) return r;
  }
  return 0;
}

// One colour for each chart position on the page, so that the colour of a reading in lblStatusShow
// tells which chart it came from.
constexpr forms::Color kCursorColors[] = {forms::RGB(255, 0, 0), forms::RGB(255, 255, 0),
                                          forms::RGB(0, 0, 255)};

// Reads a number back from a caption. Label9 and Label10 hold the range the user is still
// choosing, and the timer takes it from them; a caption with no leading number counts as 0.
int LabelNumber(const forms::Label& label) {
  return static_cast<int>(textio::LeadingNumber(label.Caption()).value_or(0));
}

}  // namespace

// Positions count from 1 and run through the CVs first, then the inputs. With 3 CVs, position 2 is
// CvPlotSelected[2] and position 5 is InputPlotSelected[2]. A flag of -1 means chosen.
bool IDENT1::IsChosen(int position) const {
  const int numCv = Tables.tags.NumCV;
  return position <= numCv ? CvPlotSelected[static_cast<std::size_t>(position)] == -1
                           : InputPlotSelected[static_cast<std::size_t>(position - numCv)] == -1;
}

// Rebuilds all the plot flags from the ticks in the list. A tick that would exceed MaxPlotTags is
// taken back and the handler returns before touching the flags, so they keep the last accepted
// choice.
void IDENT1::List1_ItemCheck(int position) {
  int ticked = 0;
  for (int i = 0; i < List1.ListCount(); ++i) ticked += List1.Selected(i) ? 1 : 0;
  if (ticked > MaxPlotTags) {
    List1.SetSelected(position, false);
    ui::MsgBox(forms::Env().Dialogs(),
               "MAXIMUM OF " + textio::FormatNumber(MaxPlotTags, "0") +
                   " TAGS CAN BE PLOTTED SIMULTANEOUSLY",
               ui::Buttons::OK, ui::Icon::Exclamation, "");
    return;
  }
  const int numCv = Tables.tags.NumCV;
  // List items count from 0 and positions from 1, hence p - 1.
  for (int p = 1; p <= TagCount(); ++p) {
    const std::int16_t flag = List1.Selected(p - 1) ? -1 : 0;
    if (p <= numCv) {
      CvPlotSelected[static_cast<std::size_t>(p)] = flag;
    } else {
      InputPlotSelected[static_cast<std::size_t>(p - numCv)] = flag;
    }
  }
}

void IDENT1::PlotSelect_Click() {
  List1.SetVisible(true);
  cmdGO.SetVisible(true);
  // The list and its button are brought to the front so that the charts do not cover them.
  List1.ZOrder(0);
  cmdGO.ZOrder(0);
}

// Closes the list and draws a page for the ticked tags. ChartsPerPage must be set before PlotData,
// which lays out and fills that many charts.
void IDENT1::cmdGO_Click() {
  List1.SetVisible(false);
  cmdGO.SetVisible(false);
  if (HScroll1.Value() <= 1 && HScroll2.Value() <= 0) {
    Tell("No Data Available To Plot", ui::Icon::Exclamation);
    return;
  }
  SelectedTagCount = 0;
  for (int p = 1; p <= TagCount(); ++p) SelectedTagCount += IsChosen(p) ? 1 : 0;
  bool anyTicked = false;
  for (int i = 0; i < List1.ListCount(); ++i) anyTicked = anyTicked || List1.Selected(i);
  // Flags can be set while no item is ticked, because PlotAll_Click sets them without touching the
  // list. The charts already shown are then left as they are.
  if (!anyTicked && SelectedTagCount > 0) return;
  HideDataCharts();
  // A page holds at most three charts: 7 chosen tags give 3 and 2 give 2. With none chosen the
  // result is 0, and PlotData then just hides the charts.
  ChartsPerPage = std::min(SelectedTagCount, 3);
  PlotData();
  forms::SetHourglass(false);
}

// Sets the flags directly, past the list, so MaxPlotTags does not apply here; Next1_Click pages
// through the tags.
void IDENT1::PlotAll_Click() {
  List1.SetVisible(false);
  cmdGO.SetVisible(false);
  SelectedTagCount = TagCount();
  forms::SetHourglass(true);
  HideDataCharts();
  ChartsPerPage = std::min(SelectedTagCount, 3);
  // Element 0 of both flag arrays is unused, so filling starts at 1. With 3 CVs the elements 1 to
  // 3 become -1.
  std::fill(CvPlotSelected.begin() + 1, CvPlotSelected.begin() + 1 + Tables.tags.NumCV, -1);
  std::fill(InputPlotSelected.begin() + 1,
            InputPlotSelected.begin() + 1 + Tables.tags.NumMV + Tables.tags.NumDV, -1);
  PlotData();
  forms::SetHourglass(false);
}

void IDENT1::PlotReset_Click() {
  PlotSelect_Click();
  for (int i = 0; i < List1.ListCount(); ++i) List1.SetSelected(i, false);
  std::fill(CvPlotSelected.begin(), CvPlotSelected.end(), 0);
  std::fill(InputPlotSelected.begin(), InputPlotSelected.end(), 0);
  HideDataCharts();
  NextPlotTag = 1;
}

// PlotData goes on from NextPlotTag, which the last page left just after its final tag. If a range
// change is pending, the same page is drawn again instead.
void IDENT1::Next1_Click() {
  forms::SetHourglass(true);
  HideDataCharts();
  PlotData();
  forms::SetHourglass(false);
}

void IDENT1::HideDataCharts() {
  // All three are hidden whatever ChartsPerPage says, since the page before may have held more
  // charts than the next.
  for (int i = 0; i < 3; ++i) MSChart1[i].SetVisible(false);
}

// Puts the range back to the whole data set and paging back to the first tag. The scroll limits
// keep the start below the end: 500 points allow a start from 1 to 499 and an end from 2 to 500.
void IDENT1::ResetPlotRange() {
  HideDataCharts();
  ChartsPerPage = 0;
  SelectedTagCount = 0;
  NextPlotTag = 1;
  StartPoint = 1;
  EndPoint = Data.PointCount;
  Label9.SetCaption(textio::FormatNumber(StartPoint, "###0"));
  Label10.SetCaption(textio::FormatNumber(EndPoint, "###0"));
  HScroll1.SetMin(1);
  HScroll2.SetMax(Data.PointCount);
  HScroll1.SetMax(Data.PointCount - 1);
  HScroll2.SetMin(2);
  HScroll1.SetValue(1);
  HScroll2.SetValue(Data.PointCount);
  // Must come last: setting the scroll bars can run their Change handlers, which raise this flag.
  // With it lowered, the timer does nothing.
  RangeChanged = false;
}

// Draws one page, starting at NextPlotTag, and leaves NextPlotTag ready for the following page.
// Callers hide the charts first, so a position for which no tag is found stays empty.
void IDENT1::PlotData() {
  if (ChartsPerPage == 0) {
    HideDataCharts();
    return;
  }
  LayoutCharts();
  // A new range redraws the tags on show. After a page with tags 4, 5 and 6 NextPlotTag is 7, and
  // this takes it back to 4; without it, moving a scroll bar would turn the page.
  if (RangeChanged) NextPlotTag = PageFirstTag;
  PageFirstTag = NextPlotTag;
  Label2.SetVisible(false);
  const int count = TagCount();
  std::vector<bool> chosen(static_cast<std::size_t>(count));
  for (int p = 1; p <= count; ++p) chosen[static_cast<std::size_t>(p - 1)] = IsChosen(p);
  for (int k = 0; k < ChartsPerPage; ++k) {
    const auto position = NextChosenTag(chosen, NextPlotTag);
    if (!position) {
      // Moves the search on by one, and from the last position back to 1, so that paging starts
      // over.
      NextPlotTag = NextPlotTag >= count ? 1 : NextPlotTag + 1;
      continue;
    }
    if (!DrawTag(k, *position)) {
      // The box was shown once; the replot waits for the next change of the range.
      Timer_Replot.SetEnabled(false);
      RangeChanged = false;
      return;
    }
    NextPlotTag = *position >= count ? 1 : *position + 1;
  }
  // The page now matches the chosen range, so the timer rests until a scroll bar moves again.
  RangeChanged = false;
  Timer_Replot.SetEnabled(false);
  ShownStartPoint = StartPoint;
  ShownEndPoint = EndPoint;
}

// Plots one tag over the current range: its raw values as the first series and, for a scaled tag,
// the scaled values as the second. Returns false only when scaling fails, after telling the user;
// PlotData then abandons the rest of the page.
bool IDENT1::DrawTag(int chart, int position) {
  const int numCv = Tables.tags.NumCV;
  const bool isCv = position <= numCv;
  const int index = isCv ? position : position - numCv;
  const std::string& name = isCv ? Tables.tags.OutputNames[static_cast<std::size_t>(index)]
                                 : Tables.tags.InputNames[static_cast<std::size_t>(index)];
  const std::span<const float> tagVector =
      isCv ? Data.CvRow(index, Data.PointCount) : Data.InputRow(index, Data.PointCount);
  const int row = TagRow(Tables.tags, name);
  const common::Tag plain;
  // A name without a row in the tag table is drawn with the fields of a default tag.
  const common::Tag& tag = row > 0 ? Tables.tags.Tags[static_cast<std::size_t>(row)] : plain;
  const bool scaled = IsScaledTag(tag.TagScaleAdd, tag.TagScaleMult, tag.TagTransform);

  screens::ChartSettings& settings = screens::SharedChartSettings();
  // Both ends count, so a range of 101 to 300 gives 200 points. The range counts from 1 and
  // tagVector from 0: j = 1 reads element 100 and j = 200 reads element 299.
  const int m = EndPoint - StartPoint + 1;
  std::vector<float> raw(static_cast<std::size_t>(m));
  for (int j = 1; j <= m; ++j) {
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
  // The settings object is shared between charts, so the unused labels 3 and 4 are emptied too;
  // otherwise they would keep what an earlier use put there.
  settings.ChartTitle = "";
  settings.ChartSeriesLabels[1] = name;
  settings.ChartSeriesLabels[2] = TrimmedRight(name) + " - Scaled/Xformed";
  settings.ChartSeriesLabels[3] = "";
  settings.ChartSeriesLabels[4] = "";
  settings.ChartLegendVisible = true;
  settings.ChartLegendLocation = 0;
  forms::Chart& target = MSChart1[chart];
  SetupDataChart(settings, scaled ? 2 : 1, m, target, StartPoint, ChartsPerPage);
  target.SetVisible(true);
  // PlotData hides Label2 at the start of a page, so it shows when at least one chart there has a
  // scaled series.
  if (scaled) Label2.SetVisible(true);
  return true;
}

// The plotted range.

void IDENT1::HScroll1_Change() {
  // Only the captions and limits change here; the timer redraws once the range has settled. The
  // end is kept above the start: at a value of 200 the end may not go below 201, and an end
  // caption of 150 becomes 201.
  Timer_Replot.SetEnabled(true);
  const int value = HScroll1.Value();
  Label9.SetCaption(textio::FormatNumber(value, "###0"));
  HScroll2.SetMin(value + 1);
  if (value >= LabelNumber(Label10)) Label10.SetCaption(textio::FormatNumber(value + 1, "###0"));
  RangeChanged = true;
}

void IDENT1::HScroll2_Change() {
  // The counterpart for the end: at a value of 100 the start may reach 99, and a start caption of
  // 120 becomes 99.
  Timer_Replot.SetEnabled(true);
  const int value = HScroll2.Value();
  Label10.SetCaption(textio::FormatNumber(value, "###0"));
  HScroll1.SetMax(value - 1);
  if (LabelNumber(Label9) >= value) Label9.SetCaption(textio::FormatNumber(value - 1, "###0"));
  RangeChanged = true;
}

// Asks again until the answer is a number; cancelling or leaving it blank changes nothing.
void IDENT1::Label9_Click() {
  for (;;) {
    const auto answer = forms::Env().Dialogs().AskText(
        "Enter Plot Start Time", "TORVE", textio::FormatNumber(HScroll1.Value(), "####0"));
    if (!answer || answer->find_first_not_of(' ') == std::string::npos) return;
    const auto number = textio::ParseDouble(*answer);
    if (!number) continue;
    // The clamp comes before the conversion because a double outside the range of int has no
    // defined int value.
    int start = static_cast<int>(std::nearbyint(std::clamp(*number, 0.0, 1e9)));
    start = std::max(start, 1);
    if (start >= HScroll2.Value()) start = HScroll2.Value() - 1;
    // Setting a scroll bar to the value it already has raises no change, so the handler is called
    // directly to get the redraw going.
    if (start == HScroll1.Value()) {
      HScroll1_Change();
    } else {
      HScroll1.SetValue(start);
    }
    return;
  }
}

void IDENT1::Label10_Click() {
  for (;;) {
    const auto answer = forms::Env().Dialogs().AskText(
        "Enter Plot End Time", "TORVE", textio::FormatNumber(HScroll2.Value(), "####0"));
    if (!answer || answer->find_first_not_of(' ') == std::string::npos) return;
    const auto number = textio::ParseDouble(*answer);
    if (!number) continue;
    double end = std::nearbyint(std::clamp(*number, -1e9, 20080.0));
    // The end is first raised above the start, then held to the data. With a start of 100 and 500
    // points, an answer of 50 becomes 101 and 900 becomes 500.
    if (end <= HScroll1.Value()) end = HScroll1.Value() + 1;
    if (end > Data.PointCount) end = Data.PointCount;
    if (static_cast<int>(end) == HScroll2.Value()) {
      HScroll2_Change();
    } else {
      HScroll2.SetValue(static_cast<int>(end));
    }
    return;
  }
}

// Waits for the range to settle. A tick that finds a new range only records it, and a later tick
// that finds the same range draws. While a bar is dragged from 50 to 80 each new value is just
// noted, and the page is drawn once 80 is seen twice.
void IDENT1::Timer_Replot_Timer() {
  if (!RangeChanged) return;
  StartPoint = LabelNumber(Label9);
  EndPoint = LabelNumber(Label10);
  if (StartPoint != ShownStartPoint || EndPoint != ShownEndPoint) {
    ShownStartPoint = StartPoint;
    ShownEndPoint = EndPoint;
    return;
  }
  forms::SetHourglass(true);
  HideDataCharts();
  PlotData();
  forms::SetHourglass(false);
}

// Chart events.

void IDENT1::MSChart1_PointSelected(int index, int series, int point) {
  forms::Chart& chart = MSChart1[index];
  // Column and row must be set before Data() is read, as it gives the value of the current cell.
  chart.SetColumn(series);
  chart.SetRow(point);
  // The point number counts within the plotted range, so it is shifted to its place in the data:
  // with a start of 101, point 5 is shown as 105.
  lblStatusShow.SetCaption(TrimmedRight(chart.ColumnLabel(series)) + " (" +
                           textio::FormatNumber(StartPoint + point - 1, "####0") + ", " +
                           textio::FormatNumber(chart.Data(), "#####0.0##") + ")");
  lblStatusShow.SetForeColor(kCursorColors[std::clamp(index, 0, 2)]);
}

// Switches between the full page and one enlarged chart. With a ScaleHeight of 10000, full is 8500
// and each of three charts is about 2833 high; that is below 97 percent of full, so a click
// enlarges it. A chart already at 8500 is over that limit, and the page comes back.
void IDENT1::MSChart1_ChartSelected(int index) {
  if (ChartsPerPage <= 1) return;
  for (int k = 0; k < ChartsPerPage; ++k) MSChart1[k].SetEnabled(false);
  const double full = ScaleHeight() * 0.85;
  const double h = full / ChartsPerPage;
  forms::Chart& clicked = MSChart1[index];
  if (clicked.Height() <= 0.97 * full) {
    for (int k = 0; k < ChartsPerPage; ++k) MSChart1[k].SetVisible(false);
    clicked.Move(MSChart1[0].Left(), MSChart1[0].Top(), clicked.Width(), full);
    clicked.SetVisible(true);
  } else {
    clicked.SetVisible(false);
    // The order matters: each chart is placed below the one before it, which must already have its
    // final position. Chart 0 keeps its own corner, which the enlarged chart borrowed.
    for (int k = 0; k < ChartsPerPage; ++k) {
      forms::Chart& chart = MSChart1[k];
      const double left = k == 0 ? chart.Left() : MSChart1[k - 1].Left();
      const double top = k == 0 ? chart.Top() : MSChart1[k - 1].Top() + h;
      chart.Move(left, top, ScaleWidth() * 0.95, h);
      chart.SetVisible(true);
    }
  }
  for (int k = 0; k < ChartsPerPage; ++k) MSChart1[k].SetEnabled(true);
}

void IDENT1::MSChart1_PlotActivated(int index, int mouseFlags) {
  // Left button with Shift opens the model comparison instead of the analysis.
  if (mouseFlags == (forms::mouse_flags::Left | forms::mouse_flags::Shift)) {
    ComparePlot(index);
    return;
  }
  AnalyseTag(index);
}

// Reports on the values in the clicked chart, read back from its first column, so the analysis
// covers the plotted range and the raw series. The values are also left in column 4 of the shared
// PlotBuffer.
void IDENT1::AnalyseTag(int index) {
  forms::Chart& chart = MSChart1[index];
  screens::ChartSettings& settings = screens::SharedChartSettings();
  chart.SetColumn(1);
  const int n = chart.RowCount();
  const std::string name = chart.ColumnLabel(1);
  std::vector<float> values(static_cast<std::size_t>(n));
  for (int r = 1; r <= n; ++r) {
    chart.SetRow(r);
    settings.PlotBuffer(r, 4) = static_cast<float>(chart.Data());
    values[static_cast<std::size_t>(r - 1)] = settings.PlotBuffer(r, 4);
  }
  const common::TagTable& tags = Tables.tags;
  const int t = TagRow(tags, name);
  AnalysedTag tag;
  tag.name = name;
  if (t > 0) {
    const common::Tag& row = tags.Tags[static_cast<std::size_t>(t)];
    // Table rows come in the order MV, CV, DV. With 4 MVs and 3 CVs, row 6 is above 4 but not
    // above 7 and so counts as a quality variable.
    tag.kind = t <= tags.NumMV                ? "Safety Variable"
               : t <= tags.NumMV + tags.NumCV ? "Quality Variable"
                                              : "Disturbance Variable";
    tag.transform = row.TagTransform;
    tag.setpoint = row.TagSpFlag == 'X';
    tag.cv = row.TagQualityFlag == 'X';
  }
  Tell(AnalysisReport(AnalyseValues(values, tag), tag, StartPoint, EndPoint),
       ui::Icon::Information);
}

}  // namespace torve::identification
