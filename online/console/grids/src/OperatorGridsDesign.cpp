// The design state of the operator grids and of the controls the refresh writes beside them.

#include "torve/console/OnlineMainWindow.h"
#include "torve/console/grids/GridTexts.h"
#include "torve/console/grids/OperatorGrids.h"

namespace torve::console::grids {
namespace {

constexpr const char* kGridFont = "Tahoma";
constexpr double kGridPoints = 8.25;
constexpr double kRightLeft = 2280;
constexpr double kRightWidth = 6930;
constexpr double kBottomTop = 5700;
constexpr double kBottomHeight = 720;
constexpr double kSideLabelWidth = 1800;
constexpr double kLabelHeight = 210;

}  // namespace

// Sets what does not depend on the displayed controller. The label captions given here are bare
// prefixes; ShowClock, ShowEntryLabels and ShowLinkState later rewrite them with their values.
void OperatorGrids::Design() {
  const struct {
    forms::Grid& grid;
    forms::Color fixed;
  } grids[] = {{w_.cvGrid, forms::RGB(255, 255, 128)},
               {w_.mvGrid, forms::RGB(255, 192, 192)},
               {w_.dvGrid, forms::RGB(192, 192, 255)},
               {w_.tuningGrid, forms::RGB(192, 192, 0)}};
  for (const auto& g : grids) {
    g.grid.SetFont(kGridFont, kGridPoints, true);
    g.grid.SetBackColorFixed(g.fixed);
  }
  // Editors are numbered from 1 to 4 like the grids. They must start hidden, because
  // RememberOpenEdit takes a visible editor for an edit in progress.
  for (int n = 1; n <= 4; ++n) {
    forms::TextBox& editor = EditorOf(n);
    editor.SetFont(kGridFont, kGridPoints, true);
    editor.SetBorder(n == 4);
    editor.SetVisible(false);
  }

  // The status frame's lower labels: date, time, service factor and link period.
  double top = 1040;
  // Each label sits one label height below the last, so the tops are 1040, 1250, 1460 and 1670.
  for (forms::Label* label : {&dateLabel, &timeLabel, &lblSF, &linkPeriodLabel}) {
    label->Move(120, top, kSideLabelWidth, kLabelHeight);
    top += kLabelHeight;
  }
  dateLabel.SetCaption(DatePrefix);
  timeLabel.SetCaption(TimePrefix);
  lblSF.SetCaption(ServiceFactorPrefix);
  linkPeriodLabel.SetCaption(LinkPeriodPrefix);

  alarmBanner.Move(kRightLeft, 6480, kRightWidth, 260);
  alarmBanner.SetBackColor(forms::RGB(255, 0, 0));
  alarmBanner.SetForeColor(forms::RGB(255, 255, 255));
  alarmBanner.SetVisible(false);

  scriptFrame.SetCaption("Script");
  scriptFrame.Move(kRightLeft, kBottomTop, 2400, kBottomHeight);
  const char* names[] = {"C1:", "C2:", "F1:", "B1:"};
  for (int i = 0; i < 4; ++i) {
    scriptCountNames[i].SetCaption(names[i]);
    // i / 2 picks the column and i % 2 the row: "C2:" (i = 1) lands at 120, 460 and "F1:" (i = 2)
    // at 1260, 220. The value labels below start where these 360 wide captions end, at 480 and
    // 1620.
    scriptCountNames[i].Move(120 + (i / 2) * 1140, 220 + (i % 2) * 240, 360, kLabelHeight);
  }
  lblScriptKount[0].Move(480, 220, 600, kLabelHeight);
  lblScriptKount[1].Move(480, 460, 600, kLabelHeight);
  lblScriptFlag[0].Move(1620, 220, 700, kLabelHeight);
  lblScriptBuf[0].Move(1620, 460, 700, kLabelHeight);

  fraSolution.SetCaption("Solution");
  // The three bottom frames stand side by side with gaps of 60: the script frame ends at offset
  // 2400, this one runs from 2460 to 4680, and the next takes the rest from 4740.
  fraSolution.Move(kRightLeft + 2460, kBottomTop, 2220, kBottomHeight);
  // The order of the options matters: ShowOptions selects index 0 for a SolutionPass of 1 and
  // index 1 for 0.
  solutionOptions[0].SetCaption("One Pass Solution");
  solutionOptions[0].Move(120, 200, 2000, 240);
  solutionOptions[1].SetCaption("Auto 1 and 2 Pass");
  solutionOptions[1].Move(120, 440, 2000, 240);

  fraMoves.SetCaption("Move Suppression");
  fraMoves.Move(kRightLeft + 4740, kBottomTop, kRightWidth - 4740, kBottomHeight);
  moveSuppressionOptions[0].SetCaption("Small Moves");
  moveSuppressionOptions[0].Move(120, 200, 1900, 240);
  moveSuppressionOptions[1].SetCaption("OverDamped");
  moveSuppressionOptions[1].Move(120, 440, 1900, 240);

  lstDebugScript.Move(kRightLeft, 120, kRightWidth, 4320);
  // Visibility is also the switch for the work: FillScriptDebugList returns at once while this
  // list is hidden.
  lstDebugScript.SetVisible(false);
}

}  // namespace torve::console::grids
