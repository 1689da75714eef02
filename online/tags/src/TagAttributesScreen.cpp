/*
 * Edits how controller attributes map to DCS tags: suffixes, prediction times, link details,
 * initialization codes and version tags, held in five grids with in-cell editors, plus a few value
 * boxes and options. Arrange computes the whole geometry for a given scale, and LoadControls then
 * fills the controls from the link configuration. Grid edits stay in the grids until
 * SaveAttributes has checked every suffix, time and code, while the value boxes, the ATW check box
 * and the interface options write to the configuration at once. The flag editing.TagDataChanged
 * decides whether closing asks about saving.
 */
#include "torve/tags/TagAttributesScreen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "torve/common/Text.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"
#include "torve/online/Messages.h"
#include "torve/tags/TagChecks.h"
#include "torve/tags/TagTexts.h"
#include "torve/textio/FormatPattern.h"

namespace torve::tags {
namespace {

constexpr const char* WindowCaption = "TORVE - DCS OPC/DDE/API - Tag Attributes";
constexpr forms::Color Grey = forms::RGB(150, 150, 150);
constexpr forms::Color White = forms::RGB(255, 255, 255);
constexpr double RowTwips = 165;
constexpr double GridFrameTwips = 85.5;
constexpr double FrameExtraTwips = 199.5;
constexpr double ValueWidth = 900;
// Indexes into valueBoxes of the two boxes that take input; boxes 1 and 2 are disabled in Arrange.
constexpr int GoodQualityField = 0;
constexpr int HandshakeField = 3;
constexpr int HelpAttributes = 53;
constexpr int HelpLinkTopic = 54;
// Stored as text in InterfaceKind. The order must match interfaceOptions, since the option's index
// picks the name here.
constexpr const char* InterfaceKinds[] = {"DDE", "OPC", "API"};

// Labels of the link details rows 1..4: with no option, with DDE or OPC, with API.
constexpr std::array<std::array<const char*, 4>, 3> LinkLabels{{
    {"Link Appl. #1", "Link Appl. #2", "Link Topic", "DDE/OPC Client"},
    {"Link Appl#1", "Link Appl#2", "Link/OPC Topic", "DDE/OPC Program"},
    {"Server Name", "Server2 Name", "User Name", "API Program"},
}};

// The stretch of the window against its design size.
struct Scale {
  double x = 1, y = 1;
  // Each length is rounded on its own, halves away from zero: 165 at a scale of 0.85 gives 140.25,
  // so 140. Sizes that must line up are therefore built from sums of scaled parts, not by scaling
  // a sum.
  double X(double twips) const { return std::round(twips * x); }
  double Y(double twips) const { return std::round(twips * y); }
};

// Lays out a text grid of `rows` x 2 with the given column widths (design twips).
void SizeGrid(const Scale& s, forms::Grid& grid, int rows, int fixedRows, int fixedCols,
              double width0, double width1, double extraHeight) {
  // Rows and columns are set first because the widths and heights below address them by index.
  grid.SetRows(rows);
  grid.SetCols(2);
  grid.SetFixedRows(fixedRows);
  grid.SetFixedCols(fixedCols);
  grid.SetColWidth(0, s.X(width0));
  grid.SetColWidth(1, s.X(width1));
  for (int r = 0; r < rows; ++r) grid.SetRowHeight(r, s.Y(RowTwips));
  // A few pixels beside the cells for the grid's frame, so that no scroll bar is needed.
  const double frame = 4 * screens::TwipsPerPixel;
  // The width repeats the rounded column widths used above. At scale 1 the attributes grid gets
  // 1480 + 1283 + 57 plus the frame allowance, 1282.5 having been rounded up.
  grid.Move(s.X(60), s.Y(200), s.X(width0) + s.X(width1) + s.X(57) + frame,
            rows * s.Y(RowTwips) + s.Y(extraHeight) + frame);
}

// Aligns the grid's two columns and writes its heading cells of row 0 (column 1's when given,
// centred).
void SetColumns(forms::Grid& grid, forms::Alignment col0, forms::Alignment col1,
                const char* heading0, const char* heading1 = nullptr) {
  grid.SetColAlignment(0, col0);
  grid.SetColAlignment(1, col1);
  grid.SetTextMatrix(0, 0, heading0);
  // Grids without a heading row leave heading1 out: their row 0 is a data row, heading0 is its
  // label, and column 1 holds a value that must not be overwritten.
  if (heading1 == nullptr) return;
  grid.SetTextMatrix(0, 1, heading1);
  grid.SetAlignmentAt(0, 1, forms::Alignment::Center);
}

// Sizes the frame from the grid, so SizeGrid has to run first for the same scale.
void FitFrame(const Scale& s, forms::Frame& frame, const forms::Grid& grid, double left, double top,
              double extraWidth = 0) {
  frame.Move(left, top, grid.Width() + s.X(extraWidth) + s.X(GridFrameTwips),
             grid.Height() + s.Y(FrameExtraTwips + 60));
}

// The order is that of rows 0 to 4 of linkDetailsGrid. Loading and saving both go through these
// pointers, so a row cannot be read from one field and saved to another. They point into `c` and
// hold no copies.
std::array<std::string*, 5> LinkDetails(processlink::DcsTagConfig& c) {
  return {&c.DcsType, &c.LinkServer1, &c.LinkServer2, &c.LinkTopic, &c.LinkProgram};
}

}  // namespace

TagAttributesScreen::TagAttributesScreen(TagSetup& setup, forms::Form& inputTags)
    : Form("TagAttributesScreen"), setup_(setup), inputTags_(inputTags) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, QueryUnload);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(atwCheck, Click);
  TORVE_BIND(interfaceOptions, Click);
  TORVE_BIND(valueBoxes, LostFocus);
  TORVE_BIND(mnuSave, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(mnuCopy, Click);
  TORVE_BIND(mnuHlpAttributes, Click);
  TORVE_BIND(mnuHelpTopic, Click);
  for (forms::Grid* grid :
       {&attributesGrid, &predictionsGrid, &linkDetailsGrid, &codesGrid, &versionGrid})
    grid->SetFont(TagGridFont, TagGridPoints, false);
  // A check gets the typed text by reference and can replace it, which is how trimming and putting
  // back the old value reach the editor.
  screens::CellEditRules suffixes;
  suffixes.check = [this](int row, int col, std::string& text) {
    return CheckedSuffix(attributesGrid, row, col, text);
  };
  editing.Add(1, attributesGrid, txtEdit1, suffixes);
  screens::CellEditRules points;
  points.check = [this](int row, int col, std::string& text) {
    // Column 0 holds the prediction time and column 1 the suffix, so each needs its own check.
    if (col != 0) return CheckedSuffix(predictionsGrid, row, col, text);
    forms::HourglassPointer hourglass;
    const int horizon = setup_.State().Displayed().ModelHorizon;
    if (IsRefusedPredictionTime(text, horizon)) {
      ui::MsgBox(forms::Env().Dialogs(), PredictionTimeText + textio::FormatNumber(horizon, "###0"),
                 ui::Buttons::OK, ui::Icon::None, online::OnlineTitle);
      // A refused time is replaced by the cell's present text, and the check then reports success,
      // unlike CheckedSuffix, which reports failure after restoring.
      text = predictionsGrid.TextMatrix(row, col);
    }
    return true;
  };
  editing.Add(2, predictionsGrid, txtEdit2, points);
  screens::CellEditRules details;
  // The program name in this grid decides whether the version cell is locked, so the cell's colour
  // is refreshed after each committed edit.
  details.committed = [this](int, int, bool) { PaintVersionCell(); };
  editing.Add(3, linkDetailsGrid, txtEdit3, details);
  editing.Add(4, codesGrid, txtEdit4);
  // The extra function locks one cell, the interface version in row 1, column 1. It is evaluated
  // when asked, so it follows the current program name.
  editing.Add(5, versionGrid, txtEdit5, {},
              [this](int row, int col) { return row == 1 && col == 1 && VersionCellLocked(); });
  Layout();
}

void TagAttributesScreen::Layout() {
  SetCaption(WindowCaption);
  SetBorderStyle(forms::BorderStyle::FixedSingle);
  SetShowInTaskbar(false);
  Move(0, 0, screens::kDesignWidthTwips, screens::kDesignHeightTwips);
  mnuEdit.SetVisible(false);
  for (forms::TextBox* box : {&txtEdit1, &txtEdit2, &txtEdit3, &txtEdit4, &txtEdit5}) {
    box->SetVisible(false);
    box->SetBorder(false);
  }
  // Gives every control a place at design size; Form_Load repeats this with the screen's scale.
  Arrange(1, 1);
}

// Places the blocks from left to right, each measured from those before it: attributes,
// predictions, link details, codes, version. A block moved ahead of the one it refers to would use
// stale positions. It runs more than once, so it sets positions outright and does not adjust
// earlier ones.
void TagAttributesScreen::Arrange(double scaleX, double scaleY) {
  const Scale sc{scaleX, scaleY};
  // Attributes and their value column.
  attributesFrame.SetCaption("TORVE-DCS Attributes");
  // The extra row is the heading, which makes grid row r the same as attribute r, both counting
  // from 1.
  SizeGrid(sc, attributesGrid, processlink::AttributeCount + 1, 1, 1, 1480, 1282.5, GridFrameTwips);
  SetColumns(attributesGrid, forms::Alignment::Left, forms::Alignment::Left, "TORVE Attribute",
             "DCS Tag Suffix");
  for (int r = 1; r <= processlink::AttributeCount; ++r)
    attributesGrid.SetTextMatrix(r, 0, processlink::Attributes()[r].name);
  attributesGrid.SetBackColorAt(7, 1, forms::RGB(255, 255, 180));
  attributesGrid.SetBackColorAt(8, 1, forms::RGB(210, 210, 255));
  for (int r : {9, 30, 31}) attributesGrid.SetBackColorAt(r, 1, forms::RGB(255, 210, 210));
  const double valueLeft = attributesGrid.Left() + attributesGrid.Width();
  const double gridTop = attributesGrid.Top();
  dcsValueLabel.SetCaption("DCS Value");
  dcsValueLabel.Move(valueLeft, gridTop, sc.X(ValueWidth), sc.Y(RowTwips));
  // Puts a control beside a grid row, using the row height SizeGrid used. At scale 1, row 10
  // starts 10 * 165 = 1650 twips below the grid's top.
  const auto place = [&](forms::Control& control, int row) {
    control.Move(valueLeft, gridTop + row * sc.Y(RowTwips), sc.X(ValueWidth), sc.Y(RowTwips));
  };
  place(atwCheck, 23);
  // Each value box stands on the row of the attribute it holds the value of: it is named so.
  const std::pair<int, int> valueRows[] = {{0, 10}, {1, 24}, {2, 25}, {3, 31}};
  for (const auto& [box, row] : valueRows) {
    place(valueBoxes[box], row);
    valueBoxes[box].SetAccessibleName(std::string(processlink::Attributes()[row].name) +
                                      " DCS value");
  }
  // These two rows take no single value: the boxes show the caption of the codes frame instead,
  // and valueBoxes_LostFocus has no case for them.
  for (int i : {1, 2}) {
    valueBoxes[i].SetText("DCS Codes");
    valueBoxes[i].SetEnabled(false);
  }
  FitFrame(sc, attributesFrame, attributesGrid, sc.X(60), sc.Y(60), ValueWidth);

  // Prediction points and the notes under them.
  predictionsFrame.SetCaption("Predictions - DCS Attributes");
  SizeGrid(sc, predictionsGrid, processlink::PredictionPoints + 1, 1, 0, 1100, 1140,
           GridFrameTwips);
  SetColumns(predictionsGrid, forms::Alignment::Left, forms::Alignment::Left,
             "Pred @Time = ", "DCS Tag Suffix");
  // Starts at 1.05 times the attributes frame's width from that frame's left edge, leaving a gap
  // of 5 percent of the width.
  FitFrame(sc, predictionsFrame, predictionsGrid,
           attributesFrame.Left() + 1.05 * attributesFrame.Width(), attributesFrame.Top());
  // Running bottom edge: each note starts where the previous one ended, 660 design twips further
  // down.
  double below = predictionsFrame.Top() + predictionsFrame.Height();
  const std::array<std::pair<forms::Label*, const char*>, 3> notes{{
      {&predictionsNoteLabel,
       "For Downloading of Quality Variables Predictions at User Entered Trajectory Points"},
      {&safetyNoteLabel,
       "Note: Downloading of Safety Variables is Also Done For The Above Trajectory Points"},
      {&downloadFlagNoteLabel,
       "Note: Downloading of Predictions Is Done Only When the Download Link Flag is Set From "
       "the Process Screen Menu"},
  }};
  for (const auto& [label, text] : notes) {
    label->SetCaption(text);
    label->Move(predictionsFrame.Left(), below, predictionsFrame.Width(), sc.Y(660));
    below += sc.Y(660);
  }

  // Link details, interface options and the hint under them.
  linkDetailsFrame.SetCaption("DDE/OPC/API Details");
  SizeGrid(sc, linkDetailsGrid, 5, 0, 1, 1140, 1140, GridFrameTwips);
  // No heading row here: "DCS Type" labels data row 0, and ShowLinkLabels writes the labels of
  // rows 1 to 4.
  SetColumns(linkDetailsGrid, forms::Alignment::Left, forms::Alignment::Right, "DCS Type");
  FitFrame(sc, linkDetailsFrame, linkDetailsGrid,
           predictionsFrame.Left() + predictionsFrame.Width() + 0.05 * attributesFrame.Width(),
           attributesFrame.Top());
  interfaceFrame.Move(linkDetailsFrame.Left(), linkDetailsFrame.Top() + linkDetailsFrame.Height(),
                      linkDetailsFrame.Width(), sc.Y(840));
  const char* options[] = {"DDE Interface", "OPC Interface", "API Interface"};
  for (int i = 0; i < 3; ++i) {
    interfaceOptions[i].SetCaption(options[i]);
    interfaceOptions[i].Move(sc.X(120), sc.Y(60 + i * 250), linkDetailsFrame.Width() - sc.X(240),
                             sc.Y(240));
  }
  linkTopicHintLabel.SetCaption(
      "For OPC, Link Topic = (Any) GroupName. CompName.If same computer, leave ComputerName as "
      "blank");
  linkTopicHintLabel.Move(interfaceFrame.Left() + 15,
                          interfaceFrame.Top() + interfaceFrame.Height(),
                          interfaceFrame.Width() - 15, sc.Y(900));

  // DCS codes and their note, ending level with the attributes frame.
  codesFrame.SetCaption("DCS Codes");
  SizeGrid(sc, codesGrid, processlink::CodeCount + 1, 1, 0, 1140, 1140, GridFrameTwips);
  SetColumns(codesGrid, forms::Alignment::Center, forms::Alignment::Center, "DCS Init Req.",
             "DCS Init Ack.");
  codesNoteLabel.SetCaption(
      "For Comp Request and Comp Mode, Enter up to 10 Numeric Codes for Initialization Request "
      "and Acknowledge. Enter X for no value. Note:  The Acknowledgment is downloaded only once "
      "for each Initialization Request.");
  const double attributesBottom = attributesFrame.Top() + attributesFrame.Height();
  const double codesNoteHeight = sc.Y(1300);
  // The top is only a placeholder, because the final one depends on the height this call gives the
  // frame.
  FitFrame(sc, codesFrame, codesGrid, linkDetailsFrame.Left(), 0);
  // Level with the attributes frame, but never over the hint under the options.
  codesFrame.SetTop(std::max(attributesBottom - codesNoteHeight - codesFrame.Height(),
                             linkTopicHintLabel.Top() + linkTopicHintLabel.Height()));
  codesNoteLabel.Move(codesFrame.Left() + 15, codesFrame.Top() + codesFrame.Height(),
                      codesFrame.Width() - 45, codesNoteHeight);

  // Version tags, ending level with the attributes frame.
  versionFrame.SetCaption("Version Info");
  SizeGrid(sc, versionGrid, 2, 0, 1, 855, 1140, 28.5);
  SetColumns(versionGrid, forms::Alignment::Left, forms::Alignment::Left, "TORVE Ver");
  versionFrame.Move(predictionsFrame.Left(), 0, versionGrid.Width() + sc.X(GridFrameTwips),
                    versionGrid.Height() + sc.Y(256.5));
  // Set last, since the frame's height must be known before its bottom edge can be aligned.
  versionFrame.SetTop(attributesBottom - versionFrame.Height());
}

void TagAttributesScreen::Form_Load() {
  screens::FitFormToScreen(*this);
  Arrange(screens::ScreenScaleX, screens::ScreenScaleY);
  screens::Wait(0.5f);
  LoadControls();
}

// Fills the controls from the configuration. The filling_ flag makes the click handlers of the
// check box and options return early, so that setting a value here cannot be taken for a user's
// change.
void TagAttributesScreen::LoadControls() {
  filling_ = true;
  processlink::DcsTagConfig& c = setup_.link.Config;
  for (int r = 1; r <= processlink::AttributeCount; ++r)
    attributesGrid.SetTextMatrix(r, 1, c.AttributeSuffixes[r]);
  // The check box is the inverse of the stored option: AtwOption 0 shows as checked, anything else
  // as unchecked.
  atwCheck.SetValue(c.AtwOption == 0 ? 1 : 0);
  // Called directly because atwCheck_Click does nothing while filling_ is set.
  ShowAtwOption();
  valueBoxes[GoodQualityField].SetText(textio::FormatNumber(c.GoodQualityCode, "###0"));
  valueBoxes[HandshakeField].SetText(CodeText(c.HandshakeCode));
  for (int i = 1; i <= processlink::PredictionPoints; ++i) {
    // Prediction suffixes share the array with the attribute suffixes and follow them, so point i
    // is at AttributeCount + i. This is a reference: the default for a blank suffix, "03T" for
    // point 3, goes into the configuration as well as the grid.
    std::string& suffix = c.AttributeSuffixes[processlink::AttributeCount + i];
    if (common::TrimRight(suffix).empty()) suffix = textio::FormatNumber(i, "00") + "T";
    predictionsGrid.SetTextMatrix(i, 0, textio::FormatNumber(c.PredictionTimes[i], "##0"));
    predictionsGrid.SetTextMatrix(i, 1, suffix);
  }
  const auto details = LinkDetails(c);
  for (int r = 0; r < 5; ++r) linkDetailsGrid.SetTextMatrix(r, 1, *details[r]);
  // If the stored kind matches none of the names, no option is set and ShowLinkLabels uses its
  // neutral labels.
  for (int i = 0; i < 3; ++i) interfaceOptions[i].SetValue(c.InterfaceKind == InterfaceKinds[i]);
  ShowLinkLabels();
  for (int i = 1; i <= processlink::CodeCount; ++i) {
    for (int col = 0; col < 2; ++col) {
      const int code = col == 0 ? c.InitRequestCodes[i] : c.InitAckCodes[i];
      codesGrid.SetTextMatrix(i, col, CodeText(code));
    }
  }
  versionGrid.SetTextMatrix(1, 0, screens::SmallScreen ? "Intf. Ver" : "Interface Ver");
  // Version tags count from 1 and grid rows from 0, so tag 1 stands in row 0 and tag 2 in row 1.
  versionGrid.SetTextMatrix(0, 1, c.VersionTags[1]);
  versionGrid.SetTextMatrix(1, 1, c.VersionTags[2]);
  PaintVersionCell();
  filling_ = false;
}

void TagAttributesScreen::ShowAtwOption() {
  atwCheck.SetCaption(atwCheck.Value() == 1 ? "Valve %" : "ATW");
}

void TagAttributesScreen::ShowLinkLabels() {
  std::size_t set = 0;
  if (interfaceOptions[2].Value()) {
    set = 2;
  } else if (interfaceOptions[0].Value() || interfaceOptions[1].Value()) {
    set = 1;
  }
  // Row 0 is left out because its "DCS Type" label is the same for each interface.
  for (int r = 1; r <= 4; ++r) linkDetailsGrid.SetTextMatrix(r, 0, LinkLabels[set][r - 1]);
}

// Reads the program name from the grid and not from the configuration, so an edit takes effect
// before it is saved.
bool TagAttributesScreen::VersionCellLocked() const {
  return IsLinkLibrary(linkDetailsGrid.TextMatrix(4, 1));
}

void TagAttributesScreen::PaintVersionCell() {
  versionGrid.SetBackColorAt(1, 1, VersionCellLocked() ? Grey : White);
}

void TagAttributesScreen::atwCheck_Click() {
  if (filling_) return;
  ShowAtwOption();
  // Inverts the check box again, matching LoadControls: checked is stored as 0 and unchecked as 1.
  setup_.link.Config.AtwOption = atwCheck.Value() == 1 ? 0 : 1;
  editing.TagDataChanged = true;
}

void TagAttributesScreen::interfaceOptions_Click(int index) {
  if (filling_) return;
  setup_.link.Config.InterfaceKind = InterfaceKinds[index];
  ShowLinkLabels();
}

// The two input boxes treat an entry that yields no value differently: the good quality code keeps
// its old value, while the handshake code becomes NoCode. The text is then rewritten from the
// configuration, so the box shows what is stored.
void TagAttributesScreen::valueBoxes_LostFocus(int index) {
  processlink::DcsTagConfig& c = setup_.link.Config;
  const std::optional<int> value = CodeFieldValue(valueBoxes[index].Text());
  if (index == GoodQualityField) {
    if (value) c.GoodQualityCode = *value;
    valueBoxes[index].SetText(textio::FormatNumber(c.GoodQualityCode, "###0"));
  } else if (index == HandshakeField) {
    c.HandshakeCode = value.value_or(NoCode);
    valueBoxes[index].SetText(CodeText(c.HandshakeCode));
  }
  editing.TagDataChanged = true;
}

// Returns the complete message for a faulty suffix, or nothing if it is acceptable. A blank suffix
// is acceptable.
std::optional<std::string> TagAttributesScreen::SuffixRefusal(const forms::Grid& grid, int row,
                                                              const std::string& text) const {
  const std::string suffix = common::Trim(text);
  if (suffix.empty()) return std::nullopt;
  const std::optional<std::string> fault = DcsTagNameFault(suffix);
  if (!fault) return std::nullopt;
  // The attributes grid names its rows in column 0. In the predictions grid that column holds a
  // time, so the row number identifies the point instead.
  const std::string cell = &grid == &attributesGrid ? common::Trim(grid.TextMatrix(row, 0))
                                                    : PredictionPointText + std::to_string(row);
  return SuffixNameText + cell + ": " + *fault;
}

// Trims the text in place. On a refusal it warns, puts the cell's present text back and returns
// false.
bool TagAttributesScreen::CheckedSuffix(forms::Grid& grid, int row, int col, std::string& text) {
  text = common::Trim(text);
  const std::optional<std::string> refusal = SuffixRefusal(grid, row, text);
  if (!refusal) return true;
  WarnTagSetup(*refusal);
  text = grid.TextMatrix(row, col);
  return false;
}

// Checks the grids as a whole before saving, because values loaded from the configuration have not
// passed through the cell editors. It stops at the first bad cell and makes it the current one, so
// the user sees one message at a time.
bool TagAttributesScreen::CheckedCells() {
  const auto refuse = [](forms::Grid& grid, int row, int col, const std::string& text,
                         ui::Icon icon) {
    ui::MsgBox(forms::Env().Dialogs(), text, ui::Buttons::OK, icon, online::OnlineTitle);
    grid.SetRow(row);
    grid.SetCol(col);
    return false;
  };
  for (forms::Grid* grid : {&attributesGrid, &predictionsGrid}) {
    for (int row = 1; row < grid->Rows(); ++row) {
      if (const auto refusal = SuffixRefusal(*grid, row, grid->TextMatrix(row, 1))) {
        return refuse(*grid, row, 1, *refusal, ui::Icon::Exclamation);
      }
    }
  }
  const int horizon = setup_.State().Displayed().ModelHorizon;
  for (int i = 1; i <= processlink::PredictionPoints; ++i) {
    // The valid range depends on the displayed model's horizon, so a time that was accepted
    // earlier can fail here with another model.
    if (!PredictionTimeOf(predictionsGrid.TextMatrix(i, 0), horizon)) {
      return refuse(predictionsGrid, i, 0,
                    PredictionTimeText + textio::FormatNumber(horizon, "###0"), ui::Icon::None);
    }
  }
  for (int i = 1; i <= processlink::CodeCount; ++i) {
    for (int col = 0; col < 2; ++col) {
      if (!DcsCodeOf(codesGrid.TextMatrix(i, col))) {
        return refuse(codesGrid, i, col, DcsCodeRangeText, ui::Icon::Exclamation);
      }
    }
  }
  return true;
}

bool TagAttributesScreen::SaveAttributes() {
  // Has to come first: the times and codes below are dereferenced without a test, relying on this
  // check having found a value in each cell.
  if (!CheckedCells()) return false;
  SaveHost host = setup_.Host();
  // Comes before the first assignment, so a refusal leaves the configuration as it was.
  if (!StopLinkBeforeSave(host)) return false;
  processlink::DcsTagConfig& c = setup_.link.Config;
  const int horizon = setup_.State().Displayed().ModelHorizon;
  for (int r = 1; r <= processlink::AttributeCount; ++r)
    c.AttributeSuffixes[r] = attributesGrid.TextMatrix(r, 1);
  for (int i = 1; i <= processlink::PredictionPoints; ++i) {
    c.PredictionTimes[i] = *PredictionTimeOf(predictionsGrid.TextMatrix(i, 0), horizon);
    c.AttributeSuffixes[processlink::AttributeCount + i] = predictionsGrid.TextMatrix(i, 1);
  }
  const auto details = LinkDetails(c);
  for (int r = 0; r < 5; ++r) *details[r] = linkDetailsGrid.TextMatrix(r, 1);
  for (int i = 1; i <= processlink::CodeCount; ++i) {
    c.InitRequestCodes[i] = *DcsCodeOf(codesGrid.TextMatrix(i, 0));
    c.InitAckCodes[i] = *DcsCodeOf(codesGrid.TextMatrix(i, 1));
  }
  // With no option selected, the stored interface kind is kept.
  for (int i = 0; i < 3; ++i) {
    if (interfaceOptions[i].Value()) c.InterfaceKind = InterfaceKinds[i];
  }
  c.VersionTags[1] = versionGrid.TextMatrix(0, 1);
  c.VersionTags[2] = versionGrid.TextMatrix(1, 1);
  if (!WriteTagConfig(host, *this, WindowCaption)) return false;
  // Reached only after a successful write, so a failed one leaves the changes marked as unsaved.
  editing.TagDataChanged = false;
  return true;
}

void TagAttributesScreen::mnuSave_Click() {
  SaveAttributes();
}

// Asks and saves but does not close; unloading is left to the callers. Clearing the flag after a
// "no" as well keeps a later pass from asking about the same changes again.
void TagAttributesScreen::AskSaveAndClose() {
  if (editing.TagDataChanged && AskSaveTagData()) SaveAttributes();
  editing.TagDataChanged = false;
}

void TagAttributesScreen::mnuExit_Click() {
  AskSaveAndClose();
  Unload();
}

void TagAttributesScreen::Form_QueryUnload(int&, int mode) {
  // Covers closing by the user only, since mnuExit_Click has already asked before it calls Unload.
  // The cancel argument is left alone, so the answer does not stop the window from closing.
  if (mode == forms::kUnloadByUser) AskSaveAndClose();
}

void TagAttributesScreen::Form_Unload(int&) {
  inputTags_.Show();
}

void TagAttributesScreen::mnuCopy_Click() {
  editing.CopyActiveGrid();
}

void TagAttributesScreen::mnuHlpAttributes_Click() {
  screens::ShowHelpTopic(*this, HelpAttributes, setup_.helpFile);
}

void TagAttributesScreen::mnuHelpTopic_Click() {
  screens::ShowHelpTopic(*this, HelpLinkTopic, setup_.helpFile);
}

}  // namespace torve::tags
