#include "torve/models/ModelView.h"

#include <algorithm>
#include <filesystem>

#include "ActiveControllerFiles.h"
#include "EditorMessages.h"
#include "torve/common/Text.h"
#include "torve/common/ui/ChartPages.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/models/GainReport.h"
#include "torve/models/ModelEditor.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/Workbench.h"

namespace torve::models {
namespace {

using forms::RGB;

constexpr double kPageWidthShare = 0.95;
constexpr double kPageHeightShare = 0.87;
constexpr double kEnlargedWidthShare = 0.90;
constexpr double kEnlargedHeightShare = 0.85;
constexpr float kColumnWait = 0.5f;
constexpr std::int32_t kModelTitleColor = -4608;
constexpr int kProgressSteps = 7;
constexpr const char* kZoomHelp =
    "To Zoom, Click Near The Boundary of the Chart.\r\nTo Return Click Near The Zoomed Chart "
    "Boundary\r\n";
constexpr const char* kModelHelp =
    "This Option Allows Selection Of A Model\r\nResponse From The Multiple Responses "
    "Shown.\r\nDouble Click on the Plot To Show Model Selection Options\r\n";
constexpr const char* kPrintSizeQuestion =
    "This Option Sizes The Screen Image for Letter/A4 Landscape Printing\r\nTo Resize It Back To "
    "Its Full Screen, Please Press Windows Maximize Button";
constexpr const char* kSelectBoth =
    "Please Select Both Safety/Disturbance Variable(s) and\r\nQuality Variable(s) For Plotting";

void Inform(const std::string& text) {
  Ask(text, ui::Buttons::OK, ui::Icon::Information);
}

}  // namespace

ModelView::ModelView(workbench::Workbench& workbench)
    : Form("ModelView"), workbench_(workbench), controller_(workbench.controller), report_([this] {
        return std::make_unique<ControllabilityReport>(workbench_, gains_, [this] { Show(); });
      }) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Resize);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(modelCharts, ChartSelected);
  TORVE_BIND(modelCharts, DblClick);
  TORVE_BIND(modelCharts, MouseUp);
  TORVE_BIND(OK1, Click);
  TORVE_BIND(Cancel, Click);
  TORVE_BIND(cmdOKAY, Click);
  TORVE_BIND(cmdCancel, Click);
  TORVE_BIND(mnuPrinterSetup, Click);
  TORVE_BIND(mnuPrintSize, Click);
  TORVE_BIND(mnuPrintAll, Click);
  TORVE_BIND(mnuPrintScreen, Click);
  TORVE_BIND(mnuPrintFile, Click);
  TORVE_BIND(mnuExit, Click);
  // A read-only view: Esc closes it, as Exit does (a panel open over it takes Esc first).
  SetEscapeAction([this] { mnuExit_Click(); });
  TORVE_BIND(mnuCopyChart, Click);
  TORVE_BIND(mnuDisplayAll, Click);
  TORVE_BIND(mnuDisplayModels, Click);
  TORVE_BIND(mnuDisplayFormat, Click);
  TORVE_BIND(mnuNEXT, Click);
  TORVE_BIND(mnuModel, Click);
  TORVE_BIND(mnuZoom, Click);
  TORVE_BIND(mnuCalc, Click);
  TORVE_BIND(mnuHelp, Click);
  LayOut();
}

ModelView::~ModelView() = default;

void ModelView::LayOut() {
  SetCaption(ModelPlotCaption);
  Move(0, 0, screens::kDesignWidthTwips, screens::kDesignHeightTwips);
  SetBackColor(RGB(192, 192, 192));
  SetFont({"Small Fonts", 7.5, true});
  modelCharts[0].Move(210, 195, 2715, 2250);
  modelCharts[0].SetBackdropColor(forms::colors::Black);
  fileDateLabel.Move(210, 6500, 1900, 250);
  horizonLabel.Move(2200, 6500, 3600, 250);
  horizonLabel.SetForeColor(forms::colors::White);
  horizonLabel.SetBackColor(forms::colors::Blue);
  productLabel.Move(6000, 6500, 700, 250);
  productLabel.SetCaption("TORVE ");
  controllerLabel.Move(6750, 6500, 1500, 250);
  controllerLabel.SetForeColor(RGB(128, 0, 0));
  transformationsLabel.Move(210, 6780, 1900, 230);
  transformationsLabel.SetCaption("Plots With Transformations");
  transformationsLabel.SetForeColor(forms::colors::Blue);
  transformationsLabel.SetBackColor(forms::colors::Yellow);
  drawProgress.Move(2200, 6780, 3600, 200);
  drawProgress.SetVisible(false);

  curveFrame.Move(3000, 1500, 3200, 2600);
  curveFrame.SetCaption("Select Model Curve");
  curveFrame.SetBackColor(RGB(128, 128, 128));
  curveOption[0].Move(200, 300, 2800, 300);
  curveOption[0].SetCaption("Zero");
  OK1.Move(200, 2000, 1200, 400);
  OK1.SetCaption("OK");
  Cancel.Move(1700, 2000, 1200, 400);
  Cancel.SetCaption("CANCEL");
  Cancel.SetCancel(true);

  pairFrame.Move(1500, 800, 6400, 5000);
  pairFrame.SetCaption("Model Select");
  pairFrame.SetBackColor(RGB(128, 128, 128));
  pairPromptLabel.Move(200, 300, 6000, 250);
  pairPromptLabel.SetCaption("Select Tag Pair Combination To Display Model(s)");
  economicTagLabel.Move(200, 700, 2900, 230);
  economicTagLabel.SetCaption("SAFETY/ECONOMIC TAG");
  disturbanceTagLabel.Move(200, 930, 2900, 230);
  disturbanceTagLabel.SetCaption("DISTURBANCE TAG");
  qualityTagLabel.Move(3300, 930, 2900, 230);
  qualityTagLabel.SetCaption("QUALITY TAG");
  inputList.Move(200, 1200, 2900, 3000);
  cvList.Move(3300, 1200, 2900, 3000);
  cmdOKAY.Move(1200, 4400, 1500, 400);
  cmdOKAY.SetCaption("OKAY");
  cmdCancel.Move(3700, 4400, 1500, 400);
  cmdCancel.SetCaption("CANCEL");
  cmdCancel.SetCancel(true);
  mnuEdit.SetVisible(false);
}

int ModelView::NumInputs() const {
  return controller_.tags.NumInputs();
}

int ModelView::NumCV() const {
  return controller_.tags.NumCV;
}

int ModelView::ChosenCount() const {
  return static_cast<int>(ChosenFiles(controller_.ModelFileSelected).size());
}

common::ControllerFiles ModelView::Files() const {
  return ActiveControllerFiles(workbench_.state);
}

void ModelView::Form_Load() {
  printSizing_ = false;
  screens::FitFormToScreen(*this);
  firstResizePending_ = true;
  page_ = ModelPage{};
  if (controller_.ModelPlotInput != 0 || controller_.ModelPlotCv != 0) {
    SelectionLayout(page_, NumInputs(), NumCV(), controller_.ModelPlotInput,
                    controller_.ModelPlotCv);
  }
  ComputePageCount(page_, NumInputs(), NumCV());
  fileDateLabel.SetCaption(controller_.stamp.FileDate + "; " + controller_.stamp.FileTime);
  controllerLabel.SetCaption(workbench_.state.ActiveController());
  curveFrame.SetVisible(false);
  pairFrame.SetVisible(false);
  modelCharts[0].SetVisible(false);
  transformationsLabel.SetVisible(false);
  InitPagePosition(page_, controller_.ModelPlotInput, controller_.ModelPlotCv);
  mnuModel.SetEnabled(ChosenCount() >= 1);
  mnuCalc.SetEnabled(ChosenCount() < 2);
  ResetGainMatrix(gains_, controller_.tags);
}

void ModelView::ShowProgress(int step) {
  if (step == ProgressHidden) {
    drawProgress.SetVisible(false);
    return;
  }
  drawProgress.SetRange(0, kProgressSteps);
  drawProgress.SetValue(step);
  drawProgress.SetVisible(true);
}

void ModelView::Form_Resize() {
  if (printSizing_) return;
  if (firstResizePending_) {
    forms::HourglassPointer hourglass;
    LoadModelResponses(Files(), controller_.tags, controller_.model, store_, controller_.stamp,
                       [this](int step) { ShowProgress(step); });
  }
  int visible = 0;
  int lastVisible = 0;
  for (int i = 0; i < page_.ChartRows * page_.ChartCols && modelCharts.Exists(i); ++i) {
    if (modelCharts[i].Visible()) {
      ++visible;
      lastVisible = i;
    }
  }
  ArrangeCharts();
  if (visible == 1) ToggleChartZoom(lastVisible);
  firstResizePending_ = false;
  horizonLabel.SetAutoSize(true);
}

void ModelView::HideCharts(int rows, int cols) {
  for (int i = 0; i < std::max(1, rows * cols); ++i) {
    if (modelCharts.Exists(i)) modelCharts[i].SetVisible(false);
  }
}

void ModelView::PlaceChart(int index, double w, double h) {
  const int rows = page_.ChartRows;
  forms::Chart& chart = modelCharts[index];
  if (index % rows == 0) {  // a column head, right of the one before, at chart 0's top
    chart.Move(modelCharts[index - rows].Left() + w, modelCharts[0].Top(), w, h);
  } else {
    chart.Move(modelCharts[index - 1].Left(), modelCharts[index - 1].Top() + h, w, h);
  }
}

void ModelView::ArrangeCharts() {
  mnuCalc.SetEnabled(false);
  Drawing().Cls();
  const int rows = page_.ChartRows;
  const int cols = page_.ChartCols;
  const double w = ScaleWidth() * kPageWidthShare / cols;
  const double h = ScaleHeight() * kPageHeightShare / rows;
  forms::Chart& first = modelCharts[0];
  first.Move(first.Left(), first.Top(), w, h);
  for (int index = 1; index < rows * cols; ++index) {
    if (!modelCharts.Exists(index)) modelCharts.Load(index);
    forms::Chart& chart = modelCharts[index];
    PlaceChart(index, w, h);
    chart.SetVisible(false);
    chart.SetTitle("");
  }
  screens::Wait(kColumnWait);
  PlotModelPage();
  const forms::Chart& bottom = modelCharts[rows - 1];
  const double top = bottom.Top() + bottom.Height() + 10;
  for (forms::Label* label :
       {&horizonLabel, &fileDateLabel, &controllerLabel, &productLabel, &transformationsLabel}) {
    label->Move(label->Left(), top, label->Width(), label->Height());
  }
  drawProgress.Move(drawProgress.Left(), top + horizonLabel.Height() + 20, drawProgress.Width(),
                    drawProgress.Height());
  mnuCalc.SetEnabled(ChosenCount() <= 1);
}

void ModelView::PlotModelPage() {
  forms::HourglassPointer hourglass;
  const double chartWidth = modelCharts[0].Width();
  DrawnFirstInput = page_.PageFirstInput;
  DrawnFirstCv = page_.PageFirstCv;
  transformationsLabel.SetVisible(false);
  int k = 0;
  for (int c = 1; c <= page_.ChartCols; ++c) {
    const int cv = page_.PageFirstCv + c - 1;
    if (cv > NumCV()) break;
    for (int r = 1; r <= page_.ChartRows; ++r) {
      const int input = page_.PageFirstInput + r - 1;
      if (input > NumInputs()) {
        k = c * page_.ChartRows;
        break;
      }
      DrawPair(k++, r, c, input, cv);
    }
    PrintCvHeading(c, cv, chartWidth);
    screens::Wait(kColumnWait);
  }
  horizonLabel.SetCaption(
      "TIME HORIZON = " + textio::FormatNumber(controller_.model.ModelHorizon, "##0") +
      " UNITS; 1 UNIT = " + textio::FormatNumber(controller_.model.DataInterval, "##0") + " SEC.");
}

void ModelView::DrawPair(int index, int row, int col, int input, int cv) {
  const auto& tags = controller_.tags;
  const auto& model = controller_.model;
  const int points = model.ModelHorizon;
  const auto files = ChosenFiles(controller_.ModelFileSelected);
  const int chosen = static_cast<int>(files.size());
  auto& s = settings_;
  for (auto& label : s.ChartSeriesLabels) label.clear();
  // Series 1..count at times 1..points; the first point is then time 0.
  const auto put = [&](int series, const std::array<float, ResponseTimes>& response) {
    s.PlotBuffer(1, series) = 0.0f;
    for (int t = 1; t < points; ++t) s.PlotBuffer(t + 1, series) = response[t];
  };
  int seriesCount = 0;
  float gain = 0.0f;
  if (chosen == 0) {
    const auto r = ReadMdldata(store_, tags, model, input, cv, -1, controller_.PlotCaller, gains_);
    put(1, r.Series1);
    gain = r.Series1[points];
    seriesCount = 1;
    if (controller_.PlotCaller == IdentificationCaller) {
      put(2, r.Series2);
      s.ChartSeriesLabels[1] = "FullID";
      s.ChartSeriesLabels[2] = "1st order";
      seriesCount = 2;
    }
  } else {
    for (int i = 0; i < chosen; ++i) {
      const int file = files[static_cast<std::size_t>(i)];
      const int series = OverlaySeries(i, chosen);
      const auto r =
          ReadMdldata(store_, tags, model, input, cv, file, controller_.PlotCaller, gains_);
      put(series, r.Series1);
      if (series == 1) gain = r.Series1[points];
      s.ChartSeriesLabels[static_cast<std::size_t>(series)] = ".TW" + std::to_string(file);
    }
    seriesCount = chosen;
  }
  if (seriesCount == 1) s.ChartSeriesLabels[1] = "K = " + textio::FormatNumber(gain, "###0.0###");
  if (col == 1) PrintInputName(row, input);
  s.ChartTitle = common::TrimRight(tags.InputNames[static_cast<std::size_t>(input)]) +
                 " :: " + tags.OutputNames[static_cast<std::size_t>(cv)];
  s.ChartTitleVisible = false;
  s.ChartTitleColor = kModelTitleColor;
  s.ChartLegendVisible = page_.ChartRows <= 2;
  s.ChartLegendLocation = 0;
  if (!modelCharts.Exists(index)) modelCharts.Load(index);
  screens::DrawChart(s, seriesCount, points, modelCharts[index], 0);
  modelCharts[index].SetVisible(true);
  ShowTransformLabel(TagOfInput(tags, input));
}

void ModelView::PrintInputName(int row, int input) {
  auto& canvas = Drawing();
  canvas.SetFont({"Tahoma", page_.ChartRows > 3 ? 7.0 : 11.0, false});
  canvas.ForeColor = forms::colors::Black;
  const std::string name = controller_.tags.InputNames[static_cast<std::size_t>(input)].substr(
      0, page_.ChartRows <= 2 ? 16 : 10);
  canvas.CurrentY = ScaleHeight() * ((row - 1) * 0.92 / page_.ChartRows + 0.03);
  for (char ch : name) {
    canvas.CurrentX = ScaleWidth() * 0.01;
    canvas.Print(std::string(1, ch));
  }
}

void ModelView::PrintCvHeading(int col, int cv, double chartWidth) {
  auto& canvas = Drawing();
  canvas.SetFont({"Tahoma", 8.0, false});
  const std::string name =
      common::TrimRight(controller_.tags.OutputNames[static_cast<std::size_t>(cv)]);
  if (!name.empty()) {
    canvas.CurrentX = ScaleWidth() * ((col - 1) * kPageWidthShare / page_.ChartCols + 0.03) +
                      (chartWidth - canvas.TextWidth(name)) / 2;
    canvas.CurrentY = page_.ChartCols == MaxModelChartCols ? ScaleHeight() * 0.01 : 0.0;
    canvas.Print(name);
  }
  ShowTransformLabel(TagOfCv(controller_.tags, cv));
}

void ModelView::ShowTransformLabel(const common::Tag& tag) {
  if (tag.TagTransform != "NONE") {
    transformationsLabel.SetVisible(true);
  }
}

void ModelView::EnablePageMenus() {
  mnuFile.SetEnabled(true);
  mnuDisplay.SetEnabled(true);
  mnuNEXT.SetEnabled(true);
  mnuCalc.SetEnabled(ChosenCount() <= 1);
}

void ModelView::ToggleChartZoom(int index) {
  forms::HourglassPointer hourglass;
  forms::Chart& chart = modelCharts[index];
  forms::Chart& first = modelCharts[0];
  const double innerWidth = ScaleWidth();
  const double innerHeight = ScaleHeight();
  const int rows = page_.ChartRows;
  const int cols = page_.ChartCols;
  if (!screens::IsEnlarged(chart.Width(), chart.Height(), innerWidth, innerHeight)) {
    HideCharts(rows, cols);
    chart.Move(first.Left(), first.Top(), innerWidth * kEnlargedWidthShare,
               innerHeight * kEnlargedHeightShare);
    chart.SetLegendVisible(true);
    chart.SetTitleVisible(true);
    chart.SetVisible(true);
    mnuFile.SetEnabled(false);
    mnuDisplay.SetEnabled(false);
    mnuNEXT.SetEnabled(false);
    mnuCalc.SetEnabled(false);
    return;
  }
  const double w = innerWidth * kPageWidthShare / cols;
  const double h = innerHeight * kPageHeightShare / rows;
  chart.SetLegendVisible(false);
  chart.SetTitleVisible(false);
  first.Move(first.Left(), first.Top(), w, h);
  for (int i = 1; i < rows * cols && modelCharts.Exists(i); ++i) PlaceChart(i, w, h);
  for (int i = 0; i < rows * cols && modelCharts.Exists(i); ++i) {
    modelCharts[i].SetVisible(!common::TrimRight(modelCharts[i].Title()).empty());
  }
  if (!curveFrame.Visible() && !pairFrame.Visible()) EnablePageMenus();
}

void ModelView::OpenModelCurveChoice(int index) {
  if (curveFrame.Visible()) return;
  const auto position = PositionOfChart(index, page_.ChartRows);
  CurveChoiceColumn = position.col;
  CurveChoiceRow = position.row;
  const int input = DrawnFirstInput + CurveChoiceRow - 1;
  const int cv = DrawnFirstCv + CurveChoiceColumn - 1;
  if (input > NumInputs() || cv > NumCV()) return;
  if (ChosenCount() == 0) {
    Warn(CurveChoiceOnlyWithOverlays);
    return;
  }
  forms::HourglassPointer hourglass;
  mnuFile.SetEnabled(false);
  mnuDisplay.SetEnabled(false);
  mnuCalc.SetEnabled(false);
  mnuNEXT.SetEnabled(false);
  const auto options =
      CurveOptions(workbench_.state.ActiveController(), controller_.ModelFileSelected);
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    if (!curveOption.Exists(i)) curveOption.Load(i);
    forms::OptionButton& option = curveOption[i];
    if (i > 0) {
      const forms::OptionButton& above = curveOption[i - 1];
      option.Move(above.Left(), above.Top() + above.Height(), above.Width(), above.Height());
    }
    option.SetCaption(options[static_cast<std::size_t>(i)].caption);
    option.SetForeColor(options[static_cast<std::size_t>(i)].color);
    option.SetValue(false);
    option.SetVisible(true);
  }
  curveFrame.SetVisible(true);
  curveFrame.ZOrder(0);
}

void ModelView::ApplyModelCurveChoice() {
  const auto options =
      CurveOptions(workbench_.state.ActiveController(), controller_.ModelFileSelected);
  for (int i = 0; i < static_cast<int>(options.size()) && curveOption.Exists(i); ++i) {
    if (!curveOption[i].Value()) continue;
    const int input = DrawnFirstInput + CurveChoiceRow - 1;
    const int cv = DrawnFirstCv + CurveChoiceColumn - 1;
    controller_.model.ModelSource[static_cast<std::size_t>(cv)][static_cast<std::size_t>(input)] =
        options[static_cast<std::size_t>(i)].source;
    CloseCurveChoice();
    return;
  }
}

void ModelView::CloseCurveChoice() {
  while (curveOption.UBound() > 0) curveOption.Unload(curveOption.UBound());
  curveFrame.SetVisible(false);
  mnuFile.SetEnabled(true);
  mnuDisplay.SetEnabled(true);
  mnuNEXT.SetEnabled(true);
  mnuCalc.SetEnabled(ChosenCount() <= 1);
}

void ModelView::ShowControllability() {
  forms::HourglassPointer hourglass;
  const auto files = ChosenFiles(controller_.ModelFileSelected);
  const int overlay = files.empty() ? -1 : files.front();
  CompleteGainMatrix(store_, controller_.tags, controller_.model, overlay, controller_.PlotCaller,
                     gains_);
  Hide();
  report_->Show();
}

void ModelView::Form_Unload(int& /*cancel*/) {
  forms::HourglassPointer hourglass;
  auto& state = workbench_.state;
  if (controller_.PlotCaller == IdentificationCaller) {
    const auto folder = state.ActiveControllerFolder();
    const std::string name = common::TrimRight(state.ActiveController());
    // The identification screen writes them upper case: they are found whatever their case. A
    // file that cannot be deleted is written over by the next comparison.
    for (const char* extension : {".tmp", ".tm2"}) {
      if (const auto file = fs::FindFile(folder / (name + extension))) (void)fs::DeleteFile(*file);
    }
    state.PendingView = workbench::kIdentificationView;
  } else {
    controller_.ModelFileSelected = {};
    state.PendingView = controller_.PlotCaller;
  }
  controller_.PlotCaller = 0;
  if (!state.Ending) workbench_.ShowMainMenu();
}

void ModelView::modelCharts_ChartSelected(int index) {
  ToggleChartZoom(index);
}

void ModelView::modelCharts_DblClick(int index) {
  OpenModelCurveChoice(index);
}

void ModelView::modelCharts_MouseUp(int index, int button, int /*shift*/, float /*x*/,
                                    float /*y*/) {
  if (button != forms::mouse::Right) return;
  CopyChartIndex = index;
  PopupMenu(mnuEdit);
}

void ModelView::OK1_Click() {
  ApplyModelCurveChoice();
}

void ModelView::Cancel_Click() {
  CloseCurveChoice();
}

void ModelView::mnuDisplayModels_Click() {
  forms::HourglassPointer hourglass;
  mnuFile.SetEnabled(false);
  mnuDisplay.SetEnabled(false);
  mnuNEXT.SetEnabled(false);
  mnuCalc.SetEnabled(false);
  curveFrame.SetEnabled(false);
  const auto& tags = controller_.tags;
  inputList.Clear();
  if (NumInputs() >= 2) inputList.AddItem("ALL");
  for (int i = 1; i <= NumInputs(); ++i)
    inputList.AddItem(tags.InputNames[static_cast<std::size_t>(i)]);
  cvList.Clear();
  if (NumCV() >= 2) cvList.AddItem("ALL");
  for (int j = 1; j <= NumCV(); ++j) cvList.AddItem(tags.OutputNames[static_cast<std::size_t>(j)]);
  pairFrame.SetVisible(true);
  pairFrame.ZOrder(0);
}

void ModelView::cmdOKAY_Click() {
  if (inputList.ListIndex() < 0 || cvList.ListIndex() < 0) {
    Ask(kSelectBoth, ui::Buttons::OK, ui::Icon::Stop);
    return;
  }
  forms::HourglassPointer hourglass;
  // With a single input or CV the list has no "ALL": its only entry stands for all.
  controller_.ModelPlotInput = static_cast<std::int16_t>(inputList.ListIndex());
  controller_.ModelPlotCv = static_cast<std::int16_t>(cvList.ListIndex());
  pairFrame.SetVisible(false);
  HideCharts(page_.ChartRows, page_.ChartCols);
  SelectionLayout(page_, NumInputs(), NumCV(), controller_.ModelPlotInput, controller_.ModelPlotCv);
  ComputePageCount(page_, NumInputs(), NumCV());
  InitPagePosition(page_, controller_.ModelPlotInput, controller_.ModelPlotCv);
  ArrangeCharts();
  EnablePageMenus();
  curveFrame.SetEnabled(true);
}

void ModelView::cmdCancel_Click() {
  pairFrame.SetVisible(false);
  EnablePageMenus();
  curveFrame.SetEnabled(true);
}

void ModelView::mnuNEXT_Click() {
  forms::HourglassPointer hourglass;
  HideCharts(page_.ChartRows, page_.ChartCols);
  NextPage(page_, NumInputs(), NumCV(), controller_.ModelPlotInput, controller_.ModelPlotCv);
  ArrangeCharts();
}

void ModelView::mnuDisplayAll_Click() {
  forms::HourglassPointer hourglass;
  controller_.ModelPlotInput = 0;
  controller_.ModelPlotCv = 0;
  HideCharts(page_.ChartRows, page_.ChartCols);
  ComputePageCount(page_, NumInputs(), NumCV());
  InitPagePosition(page_, 0, 0);
  ArrangeCharts();
}

void ModelView::mnuDisplayFormat_Click() {
  const ModelPage before = page_;
  const int maxRows = std::min(NumInputs(), MaxModelChartCols);
  const int maxCols = std::min(NumCV(), MaxModelChartCols);
  auto& dialogs = forms::Env().Dialogs();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  const int rows = screens::LayoutAnswer(dialogs.AskText("Enter # of Rows", common::WorkbenchTitle,
                                                         " " + std::to_string(before.ChartRows)),
                                         before.ChartRows, maxRows, maxRows,
                                         "MAXIMUM NUMBER OF ROWS = ", common::WorkbenchTitle,
                                         ui::Icon::Exclamation);
  const int cols = screens::LayoutAnswer(
      dialogs.AskText("Enter # of Columns", common::WorkbenchTitle,
                      " " + std::to_string(before.ChartCols)),
      before.ChartCols, maxCols, maxCols, "MAXIMUM NUMBER OF COLUMNS = ", common::WorkbenchTitle,
      ui::Icon::Exclamation);
#pragma GCC diagnostic pop
  forms::HourglassPointer hourglass;
  page_.UserChartLayout = true;
  page_.ChartRows = rows;
  page_.ChartCols = cols;
  ComputePageCount(page_, NumInputs(), NumCV());
  HideCharts(before.ChartRows, before.ChartCols);
  ArrangeCharts();
}

void ModelView::mnuModel_Click() {
  Inform(kModelHelp);
}

void ModelView::mnuZoom_Click() {
  Inform(kZoomHelp);
}

void ModelView::mnuCalc_Click() {
  ShowControllability();
}

void ModelView::mnuPrinterSetup_Click() {
  screens::ShowPrinterSetup();
}

void ModelView::mnuPrintSize_Click() {
  if (ui::MsgBox(forms::Env().Dialogs(), kPrintSizeQuestion, ui::Buttons::OKCancel, ui::Icon::None,
                 "") != ui::Answer::OK) {
    return;
  }
  printSizing_ = true;
  screens::ScaleFormForPrint(*this);
  printSizing_ = false;
}

std::vector<forms::Chart*> ModelView::PageCharts() {
  std::vector<forms::Chart*> charts;
  for (int i = 0; i < page_.ChartRows * page_.ChartCols && modelCharts.Exists(i); ++i) {
    charts.push_back(&modelCharts[i]);
  }
  return charts;
}

void ModelView::mnuPrintAll_Click() {
  screens::ReportPrintOutcome(screens::PrintDocument([this] {
    for (int p = 0; p < std::max(1, page_.ChartPages); ++p) {
      const screens::PrintOutcome printed = screens::PrintScreen(*this, PageCharts());
      if (!printed) return printed;
      screens::Wait(1);
      mnuNEXT_Click();
    }
    return screens::PrintOutcome{};
  }));
}

void ModelView::mnuPrintScreen_Click() {
  Drawing().ForeColor = forms::colors::White;
  horizonLabel.SetForeColor(forms::colors::White);
  screens::PrintScreenOrReport(*this, PageCharts());
  Drawing().ForeColor = RGB(0, 255, 0);
  horizonLabel.SetForeColor(RGB(255, 255, 0));
}

void ModelView::mnuPrintFile_Click() {
  screens::SaveScreenImage(*this, workbench_.state.ActiveControllerFolder());
}

void ModelView::mnuExit_Click() {
  Unload();
}

void ModelView::mnuCopyChart_Click() {
  modelCharts[CopyChartIndex].CopyPicture();
}

void ModelView::mnuHelp_Click() {
  screens::ShowHelpTopic(*this, ModelsHelpTopic,
                         workbench_.state.OfflineDir / workbench::HelpFileName);
}

void OpenModelPlot(workbench::Workbench& workbench, int plotCaller, forms::Modality modality) {
  workbench.controller.PlotCaller = static_cast<std::int16_t>(plotCaller);
  workbench.modelPlot->Show(modality);
}

}  // namespace torve::models
