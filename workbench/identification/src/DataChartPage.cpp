/*
 * Runs a page of up to three data charts: choosing tags, moving the plotted range, paging, zooming
 * and showing a clicked point. The controls' events come in through handlers attached in the
 * constructor, and what they change is kept in the shared page state, while the screen supplies
 * the tags, the point count and the drawing through its rules. Go and PlotAll set the number of
 * charts, and PlotPage does the drawing for them, for Next and for the replot timer. Range changes
 * are not drawn at once: they mark the range as changed and start the timer, which redraws when
 * the range has settled.
 */
#include "torve/identification/DataChartPage.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/identification/DataChart.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"

namespace torve::identification {
namespace {

// One colour per chart position, so the cursor text tells which chart was clicked.
constexpr forms::Color kCursorColors[] = {forms::RGB(255, 0, 0), forms::RGB(255, 255, 0),
                                          forms::RGB(0, 0, 255)};

// An empty caption or one without a leading number counts as 0.
int LabelNumber(const forms::Label& label) {
  return static_cast<int>(textio::LeadingNumber(label.Caption()).value_or(0));
}

}  // namespace

std::string PointValueHelpText() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  return std::string(
             "To Get The Point Number and The Value of a DataPoint, Click On The Plot Point.") +
         common::CrLf + "The Information Will be Shown in The Cursor Box";
#pragma GCC diagnostic pop
}

std::string ZoomHelpText() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  return std::string("To Zoom A Chart, Click Near Its Boundary.") + common::CrLf +
         "To Return A Chart To Its Original Size, Click on The Zoomed Chart Boundary";
#pragma GCC diagnostic pop
}

// The handlers capture `this`, so the page must stay at the same address for as long as the
// controls can raise events.
DataChartPage::DataChartPage(DataChartControls controls, DataChartPageState& state,
                             DataChartPageRules rules)
    : c_(controls), s_(state), rules_(std::move(rules)) {
  c_.list.OnItemCheck.Attach([this](int position) { ItemCheck(position); });
  c_.go.OnClick.Attach([this] { Go(); });
  c_.plotAll.OnClick.Attach([this] { PlotAll(); });
  c_.plotSelect.OnClick.Attach([this] { SelectVariables(); });
  c_.plotReset.OnClick.Attach([this] { Reset(); });
  c_.next.OnClick.Attach([this] { Next(); });
  c_.startBar.OnChange.Attach([this] { StartChanged(); });
  c_.endBar.OnChange.Attach([this] { EndChanged(); });
  c_.startLabel.OnClick.Attach([this] { AskStart(); });
  c_.endLabel.OnClick.Attach([this] { AskEnd(); });
  c_.replot.OnTimer.Attach([this] { ReplotTick(); });
  for (int i = 0; i < 3; ++i) {
    c_.charts[i].OnPointSelected.Attach(
        [this, i](int series, int point) { ShowPointValue(i, series, point); });
    c_.charts[i].OnChartSelected.Attach([this, i] { ToggleChartZoom(i); });
  }
}

// Choosing tags.

void DataChartPage::ItemCheck(int position) {
  int ticked = 0;
  for (int i = 0; i < c_.list.ListCount(); ++i) ticked += c_.list.Selected(i) ? 1 : 0;
  // The tick that went over the limit is taken back and the chosen tags stay as they were, because
  // the function returns before passing the ticks on.
  if (ticked > s_.MaxPlotTags) {
    c_.list.SetSelected(position, false);
    ui::MsgBox(forms::Env().Dialogs(),
               "MAXIMUM OF " + textio::FormatNumber(s_.MaxPlotTags, "0") +
                   " TAGS CAN BE PLOTTED SIMULTANEOUSLY",
               ui::Buttons::OK, ui::Icon::Exclamation, "");
    return;
  }
  // List entries count from 0, tags from 1.
  for (int p = 1; p <= rules_.tagCount(); ++p) rules_.setChosen(p, c_.list.Selected(p - 1));
}

void DataChartPage::SelectVariables() {
  c_.list.SetVisible(true);
  c_.go.SetVisible(true);
  c_.list.ZOrder(0);
  c_.go.ZOrder(0);
}

// Plots the tags chosen in the list. A refusal by `acceptGo` leaves the charts and the counts
// alone, though the list is already hidden by then.
void DataChartPage::Go() {
  c_.list.SetVisible(false);
  c_.go.SetVisible(false);
  if (rules_.acceptGo && !rules_.acceptGo()) return;
  s_.SelectedTagCount = 0;
  for (int p = 1; p <= rules_.tagCount(); ++p) s_.SelectedTagCount += rules_.isChosen(p) ? 1 : 0;
  bool anyTicked = false;
  for (int i = 0; i < c_.list.ListCount(); ++i) anyTicked = anyTicked || c_.list.Selected(i);
  // Tags chosen by "All" with nothing ticked since: the page stays.
  if (!anyTicked && s_.SelectedTagCount > 0) return;
  HideCharts();
  // More than three tags are spread over several pages, which Next turns. With none chosen the
  // count is 0 and PlotPage just hides the charts.
  s_.ChartsPerPage = std::min(s_.SelectedTagCount, 3);
  PlotPage();
  forms::SetHourglass(false);
}

void DataChartPage::PlotAll() {
  c_.list.SetVisible(false);
  c_.go.SetVisible(false);
  if (rules_.acceptGo && !rules_.acceptGo()) return;
  s_.SelectedTagCount = rules_.tagCount();
  forms::SetHourglass(true);
  HideCharts();
  s_.ChartsPerPage = std::min(s_.SelectedTagCount, 3);
  // This marks the tags without ticking the list or passing through ItemCheck, so MaxPlotTags does
  // not limit it. Go recognises this state by finding chosen tags but no ticks.
  for (int p = 1; p <= rules_.tagCount(); ++p) rules_.setChosen(p, true);
  PlotPage();
  forms::SetHourglass(false);
}

void DataChartPage::Reset() {
  SelectVariables();
  for (int i = 0; i < c_.list.ListCount(); ++i) c_.list.SetSelected(i, false);
  for (int p = 1; p <= rules_.tagCount(); ++p) rules_.setChosen(p, false);
  HideCharts();
  // The next plot begins again with the first chosen tag.
  s_.NextPlotTag = 1;
}

// PlotPage carries on from NextPlotTag, which the previous page left behind its last tag. If the
// range was changed in between, the same page is drawn again instead.
void DataChartPage::Next() {
  forms::SetHourglass(true);
  HideCharts();
  PlotPage();
  forms::SetHourglass(false);
}

// Drawing a page.

void DataChartPage::HideCharts() {
  for (int i = 0; i < 3; ++i) c_.charts[i].SetVisible(false);
}

// Puts the page back to the full range with nothing plotted. With ChartsPerPage at 0, PlotPage
// draws nothing until Go or PlotAll sets it.
void DataChartPage::ResetPlotRange() {
  HideCharts();
  const int points = rules_.pointCount();
  s_.ChartsPerPage = 0;
  s_.SelectedTagCount = 0;
  s_.NextPlotTag = 1;
  s_.StartPoint = 1;
  s_.EndPoint = points;
  // Without data there is no range: the boxes stay empty and the range cannot be moved.
  const bool hasData = points > 0;
  for (forms::Control* control : std::initializer_list<forms::Control*>{
           &c_.startBar, &c_.endBar, &c_.startLabel, &c_.endLabel}) {
    control->SetEnabled(hasData);
  }
  if (!hasData) {
    c_.startLabel.SetCaption("");
    c_.endLabel.SetCaption("");
    s_.RangeChanged = false;
    return;
  }
  c_.startLabel.SetCaption(textio::FormatNumber(s_.StartPoint, "###0"));
  c_.endLabel.SetCaption(textio::FormatNumber(s_.EndPoint, "###0"));
  // The limits keep one point between the bars: with 500 points the start runs from 1 to 499 and
  // the end from 2 to 500.
  c_.startBar.SetMin(1);
  c_.endBar.SetMax(points);
  c_.startBar.SetMax(points - 1);
  c_.endBar.SetMin(2);
  c_.startBar.SetValue(1);
  c_.endBar.SetValue(points);
  // Last, after the bars' own change handling has run.
  s_.RangeChanged = false;
}

void DataChartPage::LayoutChartArea(double top) {
  // The first chart alone gets a position here; LayoutCharts derives the others from it.
  c_.charts[0].Move(120, top, 8950, 1800);
  for (int i = 0; i < 3; ++i) {
    c_.charts[i].SetBackdropColor(forms::RGB(0, 0, 0));
    c_.charts[i].SetVisible(false);
  }
  c_.list.Move(6600, top, 2600, 3600);
  c_.list.SetBackColor(forms::RGB(255, 255, 192));
  c_.list.SetVisible(false);
  c_.go.Move(6600, top + 3650, 1000, 360);
  c_.go.SetCaption("GO");
  c_.go.SetVisible(false);
}

void DataChartPage::LayoutRangeRow(const RangeRowLabels& labels, double bottom,
                                   const RangeRowWidths& widths) {
  constexpr double kGap = 60;
  constexpr double kHeight = 255;
  labels.start.Move(120, bottom, 450, kHeight);
  labels.start.SetCaption("Start");
  double left = 600;
  const auto place = [&](forms::Control& control, double width) {
    control.Move(left, bottom, width, kHeight);
    left += width + kGap;
  };
  place(c_.startBar, widths.bar);
  place(c_.startLabel, widths.box);
  place(labels.name, widths.name);
  place(c_.endLabel, widths.box);
  place(c_.endBar, widths.bar);
  // `left` already includes the gap after the end bar. Taking that off and adding 40 puts the word
  // 40 twips behind the bar.
  labels.end.Move(left - kGap + 40, bottom, 350, kHeight);
  labels.end.SetCaption("End");
  c_.startBar.SetLargeChange(25);
  c_.endBar.SetLargeChange(25);
  labels.name.SetEnabled(false);
  for (forms::Label* box : {&c_.startLabel, &c_.endLabel}) {
    box->SetBorder(true);
    box->SetBackColor(forms::RGB(255, 255, 255));
    box->SetAlignment(forms::Alignment::Center);
  }
  c_.startLabel.SetForeColor(forms::RGB(0, 0, 255));
  c_.endLabel.SetForeColor(forms::RGB(255, 0, 0));
  labels.cursor.Move(120, bottom + 300, 1100, kHeight);
  labels.cursor.SetCaption("Last Cursor:");
  c_.cursorBox.Move(1250, bottom + 300, 5000, kHeight);
  c_.cursorBox.SetBorder(true);
  c_.cursorBox.SetForeColor(forms::RGB(0, 255, 0));
  c_.cursorBox.SetBackColor(forms::RGB(0, 0, 0));
}

// Stacks the page's charts in 85 % of the form's height: two charts on a form 8000 high get 3400
// each. ChartsPerPage must not be 0, which PlotPage checks first. Each chart takes its place from
// the one above, so they must be moved from the top down.
void DataChartPage::LayoutCharts() {
  const double h = c_.form.ScaleHeight() * 0.85 / s_.ChartsPerPage;
  for (int k = 0; k < s_.ChartsPerPage; ++k) {
    forms::Chart& chart = c_.charts[k];
    const double left = k == 0 ? chart.Left() : c_.charts[k - 1].Left();
    const double top = k == 0 ? chart.Top() : c_.charts[k - 1].Top() + h;
    chart.Move(left, top, c_.form.ScaleWidth() * 0.95, h);
  }
}

void DataChartPage::PlotPage() {
  if (s_.ChartsPerPage == 0) {
    HideCharts();
    return;
  }
  LayoutCharts();
  // A changed range redraws the same tags, so the page goes back to its first one. With seven tags
  // chosen and 1 to 3 shown, NextPlotTag is 4: a moved range shows 1 to 3 again, while Next shows
  // 4 to 6.
  if (s_.RangeChanged) s_.NextPlotTag = s_.PageFirstTag;
  s_.PageFirstTag = s_.NextPlotTag;
  if (rules_.beforePage) rules_.beforePage();
  const int count = rules_.tagCount();
  std::vector<bool> chosen(static_cast<std::size_t>(count));
  for (int p = 1; p <= count; ++p) chosen[static_cast<std::size_t>(p - 1)] = rules_.isChosen(p);
  for (int k = 0; k < s_.ChartsPerPage; ++k) {
    const auto position = NextChosenTag(chosen, s_.NextPlotTag);
    // With no chosen tag left to find, the position still moves on and wraps, so it stays within
    // the tags.
    if (!position) {
      s_.NextPlotTag = s_.NextPlotTag >= count ? 1 : s_.NextPlotTag + 1;
      continue;
    }
    if (!rules_.draw(k, *position)) {
      // The screen told why once; the replot waits for the next change of the range.
      c_.replot.SetEnabled(false);
      s_.RangeChanged = false;
      return;
    }
    // Behind the last tag the search starts over, so with seven tags the page after 4 to 6 shows
    // 7, 1 and 2.
    s_.NextPlotTag = *position >= count ? 1 : *position + 1;
  }
  s_.RangeChanged = false;
  c_.replot.SetEnabled(false);
  // ReplotTick compares against this range to see whether the labels have moved since.
  s_.ShownStartPoint = s_.StartPoint;
  s_.ShownEndPoint = s_.EndPoint;
}

// The plotted range.

void DataChartPage::StartChanged() {
  c_.replot.SetEnabled(true);
  const int value = c_.startBar.Value();
  c_.startLabel.SetCaption(textio::FormatNumber(value, "###0"));
  // The end must stay behind the start, so its bar is limited first and its label pushed along if
  // needed: a start of 40 with the end label at 40 makes the end 41.
  c_.endBar.SetMin(value + 1);
  if (value >= LabelNumber(c_.endLabel)) {
    c_.endLabel.SetCaption(textio::FormatNumber(value + 1, "###0"));
  }
  s_.RangeChanged = true;
}

// The mirror of StartChanged: the start bar's maximum follows the end, and a start label at or
// beyond it is pulled back to one point before. The labels matter here, since ReplotTick reads the
// range from them and not from the bars.
void DataChartPage::EndChanged() {
  c_.replot.SetEnabled(true);
  const int value = c_.endBar.Value();
  c_.endLabel.SetCaption(textio::FormatNumber(value, "###0"));
  c_.startBar.SetMax(value - 1);
  if (LabelNumber(c_.startLabel) >= value) {
    c_.startLabel.SetCaption(textio::FormatNumber(value - 1, "###0"));
  }
  s_.RangeChanged = true;
}

// Asks until the answer is a number; Cancel or a blank answer leaves the range alone. The number
// is clamped before it becomes an int, so a huge entry cannot overflow, and then kept below the
// end: 350 with the end at 200 gives 199.
void DataChartPage::AskStart() {
  for (;;) {
    const auto answer = forms::Env().Dialogs().AskText(
        "Enter Plot Start Time", "TORVE", textio::FormatNumber(c_.startBar.Value(), "####0"));
    if (!answer || answer->find_first_not_of(' ') == std::string::npos) return;
    const auto number = textio::ParseDouble(*answer);
    if (!number) continue;
    int start = static_cast<int>(std::nearbyint(std::clamp(*number, 0.0, 1e9)));
    start = std::max(start, 1);
    if (start >= c_.endBar.Value()) start = c_.endBar.Value() - 1;
    // An answer equal to the bar's position is handled directly, so that the replot is started
    // without relying on the bar to report a change.
    if (start == c_.startBar.Value()) {
      StartChanged();
    } else {
      c_.startBar.SetValue(start);
    }
    return;
  }
}

void DataChartPage::AskEnd() {
  for (;;) {
    const auto answer = forms::Env().Dialogs().AskText(
        "Enter Plot End Time", "TORVE", textio::FormatNumber(c_.endBar.Value(), "####0"));
    if (!answer || answer->find_first_not_of(' ') == std::string::npos) return;
    const auto number = textio::ParseDouble(*answer);
    if (!number) continue;
    double end = std::nearbyint(std::clamp(*number, -1e9, 20080.0));
    // First behind the start, then no further than the data, so the second limit wins. With the
    // start at 50 and 500 points, 10 becomes 51 and 900 becomes 500.
    if (end <= c_.startBar.Value()) end = c_.startBar.Value() + 1;
    if (end > rules_.pointCount()) end = rules_.pointCount();
    if (static_cast<int>(end) == c_.endBar.Value()) {
      EndChanged();
    } else {
      c_.endBar.SetValue(static_cast<int>(end));
    }
    return;
  }
}

// Redraws once the range has held still from one tick to the next, so dragging a bar does not
// redraw the charts at each step. PlotPage then stops the timer.
void DataChartPage::ReplotTick() {
  if (!s_.RangeChanged) return;
  // 1 <= start < end <= the points: a data set of one point has start and end 1, and no chart
  // reads before its first point.
  const int last = std::max(rules_.pointCount(), 1);
  s_.StartPoint = std::clamp(LabelNumber(c_.startLabel), 1, std::max(last - 1, 1));
  // The inner `min` keeps the lower bound from passing the upper one, which `clamp` requires. With
  // 500 points and both labels at 600, the start becomes 499 and the end 500.
  s_.EndPoint = std::clamp(LabelNumber(c_.endLabel), std::min(s_.StartPoint + 1, last), last);
  // The range differs from the last one seen: remember it and wait for another tick.
  if (s_.StartPoint != s_.ShownStartPoint || s_.EndPoint != s_.ShownEndPoint) {
    s_.ShownStartPoint = s_.StartPoint;
    s_.ShownEndPoint = s_.EndPoint;
    return;
  }
  forms::SetHourglass(true);
  HideCharts();
  PlotPage();
  forms::SetHourglass(false);
}

// Chart events.

void DataChartPage::ShowPointValue(int index, int series, int point) {
  forms::Chart& chart = c_.charts[index];
  // The selected column and row decide which cell `Data()` reads below.
  chart.SetColumn(series);
  chart.SetRow(point);
  // Chart points count from 1 within the plotted range: point 5 of a range starting at 101 is
  // shown as 105.
  c_.cursorBox.SetCaption(common::TrimRight(chart.ColumnLabel(series)) + " (" +
                          textio::FormatNumber(s_.StartPoint + point - 1, "####0") + ", " +
                          textio::FormatNumber(chart.Data(), rules_.cursorPattern) + ")");
  c_.cursorBox.SetForeColor(kCursorColors[std::clamp(index, 0, 2)]);
}

// Switches between the clicked chart at full height and the whole page. A page of one chart
// already fills the area, so there is nothing to switch.
void DataChartPage::ToggleChartZoom(int index) {
  if (s_.ChartsPerPage <= 1) return;
  for (int k = 0; k < s_.ChartsPerPage; ++k) c_.charts[k].SetEnabled(false);
  const double full = c_.form.ScaleHeight() * 0.85;
  const double h = full / s_.ChartsPerPage;
  forms::Chart& clicked = c_.charts[index];
  // The height itself tells the state: with two or three charts an unzoomed one has at most half
  // the full height, well below the 97 % mark.
  if (clicked.Height() <= 0.97 * full) {
    for (int k = 0; k < s_.ChartsPerPage; ++k) c_.charts[k].SetVisible(false);
    // The zoomed chart takes the first chart's place, so the first chart's own position never
    // changes and the page can be rebuilt from it.
    clicked.Move(c_.charts[0].Left(), c_.charts[0].Top(), clicked.Width(), full);
    clicked.SetVisible(true);
  } else {
    clicked.SetVisible(false);
    clicked.Move(clicked.Left(), clicked.Top(), clicked.Width(), h);
    // Rebuilds the stack from the top, since the clicked chart had left its place and each
    // position depends on the one before.
    for (int k = 0; k < s_.ChartsPerPage; ++k) {
      forms::Chart& chart = c_.charts[k];
      const double left = k == 0 ? chart.Left() : c_.charts[k - 1].Left();
      const double top = k == 0 ? chart.Top() : c_.charts[k - 1].Top() + h;
      const double width = rules_.zoomRestoresWidth ? c_.form.ScaleWidth() * 0.95 : chart.Width();
      chart.Move(left, top, width, h);
      chart.SetVisible(true);
    }
  }
  for (int k = 0; k < s_.ChartsPerPage; ++k) c_.charts[k].SetEnabled(true);
}

}  // namespace torve::identification
