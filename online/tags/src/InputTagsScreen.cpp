/*
 * Shows the interface configuration's tag names in four editable grids (controlled, manipulated
 * and disturbance variables, and switches) and writes them back on Save. Loading goes from the
 * interface file into the shared configuration and from there into the grids; saving checks the
 * cells, stops a running link, copies the grids into the configuration, writes the file and reads
 * it again. Edits stay in the grids until Save, with editing.TagDataChanged telling the exit paths
 * whether to ask. The attributes and misc history screens are opened from here over the same
 * TagSetup while this form is hidden.
 */
#include "torve/tags/InputTagsScreen.h"

#include <array>
#include <cmath>

#include "torve/common/Text.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/console/OnlineFormHelpers.h"
#include "torve/console/WindowsOverMainWindow.h"
#include "torve/forms/Services.h"
#include "torve/online/Messages.h"
#include "torve/online/OpenDialogs.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/tags/MiscHistoryTagsScreen.h"
#include "torve/tags/TagAttributesScreen.h"
#include "torve/tags/TagChecks.h"
#include "torve/tags/TagTexts.h"

namespace torve::tags {
namespace {

using Heading = std::array<const char*, 2>;

// The position in the array is the grid column, so entry 0 heads the variable names and the last
// three head columns 22 to 24. LoadTagGrids and SaveInputTags address those three by number, so a
// heading inserted before them moves the titles away from their tags.
constexpr std::array<Heading, 25> CvHeadings{{
    {"TAG/VARIABLE", "QUALITY/CONTROLLED"},
    {"VALIDITY", "HIGH LIMIT"},
    {"VALIDITY", "LOW LIMIT"},
    {"TARGET", "HIGH-HIGH"},
    {"TARGET", "LOW-LOW"},
    {"TARGET", "HIGH"},
    {"TARGET", "LOW"},
    {"PROCESS", "VALUE"},
    {"QUALITY", "GOOD/BAD"},
    {"STATUS", "ON/OFF/CALC"},
    {"CRITICAL", "YES/NO"},
    {"PENALTY", "DEV HI-HI"},
    {"PENALTY", "DEV LO-LO"},
    {"PENALTY", "DEV-HIGH"},
    {"PENALTY", "DEV-LOW"},
    {"PENALTY", "RAMP"},
    {"MAX DEV", "HIGH"},
    {"MAX DEV", "LOW"},
    {"PREDICTION", "ERROR"},
    {"LAST PROCESS/", "MODEL VALUE"},
    {"STEADY", "STATE"},
    {"RESET", "PRED"},
    {"LAB SAMPLE", "yyyy"},
    {"LAB SAMPLE", "mmdd"},
    {"LAB SAMPLE", "hhmm"},
}};
// Index equals grid column here too: entry 17, NEW SETPOINT, is the column LoadTagGrids tints by
// its literal number.
constexpr std::array<Heading, 19> MvHeadings{{
    {"TAG/VARIABLE", "SAFETY/MANIPULATED"},
    {"VALIDITY", "HIGH LIMIT"},
    {"VALIDITY", "LOW LIMIT"},
    {"LIMIT", "HIGH"},
    {"LIMIT", "LOW"},
    {"PRESENT", "SETPOINT"},
    {"QUALITY", "GOOD/BAD"},
    {"STATUS", "ON/OFF"},
    {"CRITICAL", "YES/NO"},
    {"MOVE", "SIZE"},
    {"MOVE", "SUPPRESSION"},
    {"MOVE", "COST"},
    {"VALVE", "OUTPUT"},
    {"COMPUTER", "REQUEST"},
    {"COMPUTER", "MODE"},
    {"STEADY", "STATE"},
    {"LAST", "MOVE"},
    {"NEW", "SETPOINT"},
    {"NEW", "SP STATUS"},
}};
constexpr std::array<Heading, 7> DvHeadings{{
    {"TAG/VARIABLE", "DISTURBANCE"},
    {"VALIDITY", "HIGH LIMIT"},
    {"VALIDITY", "LOW LIMIT"},
    {"PRESENT", "VALUE"},
    {"QUALITY", "GOOD/BAD"},
    {"STATUS", "ON/OFF"},
    {"CRITICAL", "YES/NO"},
}};
// Entry 0 is the heading cell. Entries 1 to 9 must keep the order of SwitchTags, because labels
// and tags are matched by row number alone.
constexpr std::array<const char*, 10> SwitchNames{
    "TORVE SWITCHES", "MASTER ON/OFF", "WATCH DOG",         "PRED/CONTROL",    "ABORT CODE",
    "SERVICE FACTOR", "STANDBY",       "RESET PREDICTIONS", "PREDICTION TIME", "LAB UPDATE SWITCH"};

constexpr forms::Color CvBaseColor = forms::RGB(255, 255, 210);
constexpr forms::Color MvBaseColor = forms::RGB(255, 210, 210);
constexpr forms::Color DvBaseColor = forms::RGB(210, 210, 255);
constexpr forms::Color Red = forms::RGB(255, 0, 0);
constexpr forms::Color Black = forms::RGB(0, 0, 0);
constexpr forms::Color White = forms::RGB(255, 255, 255);

// The wait after a print, whether it succeeded or not.
constexpr float PrintSettleSeconds = 3.0f;
constexpr const char* WindowCaption = "TORVE_DCS OPC/DDE/API - INPUT TAGS";
constexpr const char* HandshakeOnCaption = "YES, Send Loop HandShake";
constexpr const char* HandshakeOffCaption = "No Loop HandShake";
constexpr const char* HandshakeLabel =
    "Send Loop HandShake For Loops Put in Remote / Computer SP Mode";
constexpr const char* DefaultLabel =
    "Default Tag Names for Blank Entry = 'Tag Name of Process Value/Setpoint Tag . Attribute '";
constexpr int HelpTopic = 52;

// The nine switch tags in the order of the switch grid's rows 1..9.
std::array<std::string*, 9> SwitchTags(processlink::DcsTagConfig& c) {
  // Pointers into the configuration let loading and saving share one list: LoadTagGrids reads
  // through them and SaveInputTags assigns through them. They are valid only as long as the
  // configuration object they were taken from.
  return {&c.MasterSwitchTag,     &c.WatchdogTag,       &c.PredControlTag,
          &c.AbortCodeTag,        &c.ServiceFactorTag,  &c.StandbyTag,
          &c.ResetPredictionsTag, &c.PredictionTimeTag, &c.LabUpdateSwitchTag};
}

// N comes from the heading array, so the column count follows the headings. The count argument is
// the number of variables.
template <std::size_t N>
void SetupVariableGrid(forms::Grid& grid, const std::array<Heading, N>& headings, int count) {
  grid.SetCols(static_cast<int>(N));
  // Two heading rows come on top of the variables, so variable n sits in row n + 1. A count of 5
  // gives 7 rows, and a count of 0 still gives 3, leaving one blank row below the headings.
  grid.SetRows(std::max(count, 1) + 2);
  grid.SetFixedRows(2);
  grid.SetFixedCols(1);
  grid.SetColWidth(0, std::round(1282.5 * screens::ScreenScaleX));
  for (int c = 0; c < static_cast<int>(N); ++c) {
    if (c > 0) grid.SetColWidth(c, std::round(1140 * screens::ScreenScaleX));
    grid.SetColAlignment(c, forms::Alignment::Left);
    for (int r = 0; r < 2; ++r) {
      grid.SetTextMatrix(r, c, headings[static_cast<std::size_t>(c)][r]);
      if (c > 0) grid.SetAlignmentAt(r, c, forms::Alignment::Center);
    }
  }
  grid.SetAlignmentAt(1, 0, forms::Alignment::Left);
}

}  // namespace

InputTagsScreen::InputTagsScreen(TagSetup& setup) : Form("InputTagsScreen"), setup_(setup) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, QueryUnload);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(Form, Resize);
  TORVE_BIND(handshakeCheck, Click);
  TORVE_BIND(mnuPrinterSetup, Click);
  TORVE_BIND(mnuPrintScreen, Click);
  TORVE_BIND(mnuPrintFile, Click);
  TORVE_BIND(mnuSave, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(mnuCopy, Click);
  TORVE_BIND(mnuAttributes, Click);
  TORVE_BIND(mnuWatchDog, Click);
  TORVE_BIND(mnuMiscTags, Click);
  TORVE_BIND(mnuHelp, Click);
  // The fonts are set before editing.Add, because each edit box takes over the font of its grid
  // there.
  for (forms::Grid* grid : {&cvGrid, &mvGrid, &dvGrid, &switchGrid})
    grid->SetFont(TagGridFont, TagGridPoints, false);
  // The grids share a heading; each is named for the tags it holds, as its cell editor is.
  cvGrid.SetAccessibleName("CV tags");
  mvGrid.SetAccessibleName("MV tags");
  dvGrid.SetAccessibleName("DV tags");
  switchGrid.SetAccessibleName("Switch tags");
  txtEdit1.SetAccessibleName("CV tags cell");
  txtEdit2.SetAccessibleName("MV tags cell");
  txtEdit3.SetAccessibleName("DV tags cell");
  txtEdit4.SetAccessibleName("Switch tags cell");
  // The numbers 1 to 4 are what editing.ActiveGrid holds after a grid is used, and they decide
  // which grid Copy puts on the clipboard.
  editing.Add(1, cvGrid, txtEdit1, TagCellRules(cvGrid));
  editing.Add(2, mvGrid, txtEdit2, TagCellRules(mvGrid));
  editing.Add(3, dvGrid, txtEdit3, TagCellRules(dvGrid));
  editing.Add(4, switchGrid, txtEdit4, TagCellRules(switchGrid));
  Layout();
}

// Builds the check that runs when a cell edit ends. It uses the same CellRefusal as Save, so a
// text that passes here also passes there. The lambda keeps references to this form and to the
// grid, so both must outlive the rules.
screens::CellEditRules InputTagsScreen::TagCellRules(forms::Grid& grid) {
  screens::CellEditRules rules;
  rules.clearByKeys = true;
  rules.check = [this, &grid](int row, int col, std::string& text) {
    // The text is trimmed in place through the reference, so the caller gets it back without
    // surrounding blanks, even when it is refused.
    text = common::Trim(text);
    const std::optional<std::string> refusal = CellRefusal(grid, row, col, text);
    if (!refusal) return true;
    WarnTagSetup(*refusal);
    // The refused text stays in the cell as typed, to be corrected; Save refuses it until then.
    return false;
  };
  return rules;
}

// Returns the full message for a bad tag name, or nothing when the cell may hold the text. It
// neither shows a message nor changes the grid, so the edit check and the save check can both call
// it.
std::optional<std::string> InputTagsScreen::CellRefusal(const forms::Grid& grid, int row, int col,
                                                        const std::string& text) const {
  const std::string tag = common::Trim(text);
  // A blank cell is valid: the label above the CV grid tells the user that a blank entry gets a
  // default tag name.
  if (tag.empty()) return std::nullopt;
  const std::optional<std::string> fault = DcsTagNameFault(tag);
  if (!fault) return std::nullopt;
  // A variable's cell is named by the variable and the column's two heading lines, a switch's
  // by the switch.
  const std::string cell = &grid == &switchGrid
                               ? grid.TextMatrix(row, 0)
                               : common::Trim(grid.TextMatrix(row, 0)) + " - " +
                                     grid.TextMatrix(0, col) + " " + grid.TextMatrix(1, col);
  return CellTagNameText + cell + ": " + *fault;
}

// Goes through the grids in screen order and stops at the first refused cell, so the user sees one
// message at a time. That cell becomes the current one in its grid.
bool InputTagsScreen::CheckedCells() {
  for (forms::Grid* grid : {&cvGrid, &mvGrid, &dvGrid, &switchGrid}) {
    // The DV grid is disabled when the controller has no disturbance variables; its one blank row
    // then holds nothing to check.
    if (!grid->Enabled()) continue;
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row) {
      for (int col = grid->FixedCols(); col < grid->Cols(); ++col) {
        const auto refusal = CellRefusal(*grid, row, col, grid->TextMatrix(row, col));
        if (!refusal) continue;
        WarnTagSetup(*refusal);
        grid->SetRow(row);
        grid->SetCol(col);
        return false;
      }
    }
  }
  return true;
}

// Both screen types are complete at this point, which destroying the slots that hold them
// requires.
InputTagsScreen::~InputTagsScreen() = default;

// Places the controls at the design size in twips. Form_Load scales the form afterwards, and
// SetupTagGrids sizes the switch grid again from its real columns and rows.
void InputTagsScreen::Layout() {
  SetCaption(WindowCaption);
  Move(0, 0, screens::kDesignWidthTwips, screens::kDesignHeightTwips);
  // The Edit menu is kept off the menu bar and serves as the popup that a right click on a grid
  // opens.
  mnuEdit.SetVisible(false);
  lblDefault.SetCaption(DefaultLabel);
  lblDefault.Move(120, 150, 7000, 255);
  lblName.Move(7300, 150, 1900, 255);
  lblName.SetAlignment(forms::Alignment::Right);
  cvGrid.Move(120, 480, 9150, 2050);
  mvGrid.Move(120, 2640, 9150, 1750);
  dvGrid.Move(120, 4500, 5900, 1350);
  switchGrid.Move(6150, 4500, 3120, 2200);
  for (forms::TextBox* box : {&txtEdit1, &txtEdit2, &txtEdit3, &txtEdit4}) {
    box->SetVisible(false);
    box->SetBorder(false);
  }
  handshakeCheck.SetCaption(HandshakeOffCaption);
  handshakeCheck.Move(120, 6000, 2600, 300);
  lblHandshake.SetCaption(HandshakeLabel);
  lblHandshake.Move(2800, 6000, 3200, 500);
  PictureS.SetVisible(false);
}

// The labels follow their texts: the default-name label stands one and a half of its heights above
// the CV grid with the name label level with it, and the handshake box is as tall as its label.
void InputTagsScreen::Form_Resize() {
  // Both labels are sized to their text first, since the positions below depend on the resulting
  // height.
  lblDefault.SetAutoSize(true);
  lblName.SetAutoSize(true);
  handshakeCheck.SetHeight(lblHandshake.Height());
  // With the grid at 480 and a label 200 high, the label's top is 480 - 300 = 180.
  lblDefault.SetTop(cvGrid.Top() - 1.5 * lblDefault.Height());
  lblName.SetTop(lblDefault.Top());
}

// The order matters: the file is read before the grids are filled from the configuration, and the
// grids get their rows and columns before any cell is written.
void InputTagsScreen::Form_Load() {
  screens::FitFormToScreen(*this);
  lblName.SetCaption(setup_.State().Queue.Name(0));
  processlink::ReadInterfaceFile(setup_.State(), setup_.link);
  SetupTagGrids();
  LoadTagGrids();
}

void InputTagsScreen::SetupTagGrids() {
  const common::TagTable& tags = setup_.State().Displayed().Tags;
  SetupVariableGrid(cvGrid, CvHeadings, tags.NumCV);
  SetupVariableGrid(mvGrid, MvHeadings, tags.NumMV);
  SetupVariableGrid(dvGrid, DvHeadings, tags.NumDV);
  // Without disturbance variables the grid still shows its headings and a blank row, but takes no
  // input. CheckedCells relies on this state to skip it.
  dvGrid.SetEnabled(tags.NumDV > 0);
  switchGrid.SetCols(2);
  switchGrid.SetRows(10);
  switchGrid.SetFixedRows(1);
  switchGrid.SetFixedCols(1);
  switchGrid.SetColWidth(0, std::round(1140 * screens::ScreenScaleX));
  switchGrid.SetColWidth(1, std::round(1425 * screens::ScreenScaleX));
  switchGrid.SetColAlignment(0, forms::Alignment::Left);
  switchGrid.SetColAlignment(1, forms::Alignment::Left);
  switchGrid.SetTextMatrix(0, 1, "DCS SWITCHES");
  for (int r = 0; r < 10; ++r) switchGrid.SetTextMatrix(r, 0, SwitchNames[r]);
  // The height adds up real row heights plus a small margin. A small screen shows rows 0 to 6 and
  // leaves the other three to scrolling; otherwise all ten fit.
  double height = 85.5 * screens::ScreenScaleY;
  for (int r = 0; r <= (screens::SmallScreen ? 6 : 9); ++r) height += switchGrid.RowHeight(r);
  switchGrid.Move(switchGrid.Left(), switchGrid.Top(),
                  switchGrid.ColWidth(0) + switchGrid.ColWidth(1) + 85.5 * screens::ScreenScaleX,
                  height);
}

// Fills the grids from the configuration without reading the file itself. Its index arithmetic
// must mirror SaveInputTags, or tags would be stored under another variable or column.
void InputTagsScreen::LoadTagGrids() {
  forms::HourglassPointer hourglass;
  processlink::DcsTagConfig& c = setup_.link.Config;
  const common::TagTable& tags = setup_.State().Displayed().Tags;
  // Any stored option other than "ONE " counts as alternating, so an unknown text is saved back as
  // "ALT ".
  AlternatingWatchdog = c.WatchdogOption != WatchdogOne;
  for (int n = 1; n <= tags.NumCV; ++n) {
    cvGrid.SetTextMatrix(n + 1, 0, tags.OutputNames[n]);
    for (int col = 1; col <= processlink::CvColumns; ++col)
      cvGrid.SetTextMatrix(n + 1, col, c.CvDcsTags[n][col]);
    cvGrid.SetTextMatrix(n + 1, 22, c.CvLabYearTag[n]);
    cvGrid.SetTextMatrix(n + 1, 23, c.CvLabDateTag[n]);
    cvGrid.SetTextMatrix(n + 1, 24, c.CvLabTimeTag[n]);
    cvGrid.SetBackColorAt(n + 1, processlink::CvBaseColumn, CvBaseColor);
  }
  for (int n = 1; n <= tags.NumMV; ++n) {
    mvGrid.SetTextMatrix(n + 1, 0, tags.InputNames[n]);
    for (int col = 1; col <= processlink::MvColumns; ++col)
      mvGrid.SetTextMatrix(n + 1, col, c.InputDcsTags[n][col]);
    mvGrid.SetBackColorAt(n + 1, processlink::MvBaseColumn, MvBaseColor);
    mvGrid.SetBackColorAt(n + 1, 17, MvBaseColor);
  }
  for (int n = 1; n <= tags.NumDV; ++n) {
    // Disturbance variables follow the manipulated ones in the shared input arrays. With 4 MVs, DV
    // 2 is input 6 but stands in row 3 of its own grid.
    const int input = tags.NumMV + n;
    dvGrid.SetTextMatrix(n + 1, 0, tags.InputNames[input]);
    for (int col = 1; col <= processlink::DvColumns; ++col)
      dvGrid.SetTextMatrix(n + 1, col, c.InputDcsTags[input][col]);
    dvGrid.SetBackColorAt(n + 1, processlink::DvBaseColumn, DvBaseColor);
  }
  const auto switches = SwitchTags(c);
  for (int r = 1; r <= 9; ++r) switchGrid.SetTextMatrix(r, 1, *switches[r - 1]);
  // Setting the check box can raise its Click event; the flag makes the handler return at once, so
  // that loading does not mark the data as changed.
  filling_ = true;
  handshakeCheck.SetValue(c.LoopHandshake == HandshakeOn ? 1 : 0);
  filling_ = false;
  ShowHandshake();
}

void InputTagsScreen::ShowHandshake() {
  const bool on = handshakeCheck.Value() == 1;
  handshakeCheck.SetCaption(on ? HandshakeOnCaption : HandshakeOffCaption);
  handshakeCheck.SetForeColor(on ? Red : Black);
  lblHandshake.SetBackColor(on ? Red : Black);
  lblHandshake.SetForeColor(White);
}

// A user's click goes into the configuration at once, unlike the grid cells and the watchdog
// option, which wait for Save.
void InputTagsScreen::handshakeCheck_Click() {
  if (filling_) return;
  ShowHandshake();
  setup_.link.Config.LoopHandshake = handshakeCheck.Value() == 1 ? HandshakeOn : HandshakeOff;
  editing.TagDataChanged = true;
}

// The question names the option now in force and offers the other one. Only the member is flipped
// here; the configuration gets the matching text in SaveInputTags.
void InputTagsScreen::mnuWatchDog_Click() {
  const char* question = AlternatingWatchdog ? WatchdogToOneQuestion : WatchdogToAltQuestion;
  if (ui::MsgBox(forms::Env().Dialogs(), question, ui::Buttons::YesNo, ui::Icon::Question,
                 online::OnlineTitle) != ui::Answer::Yes) {
    return;
  }
  AlternatingWatchdog = !AlternatingWatchdog;
  editing.TagDataChanged = true;
}

// Every step that can refuse or be cancelled comes before the first change to the configuration. A
// bad cell therefore never stops the link, and cancelling the link question leaves the
// configuration as it was.
void InputTagsScreen::SaveInputTags() {
  if (!CheckedCells()) return;
  SaveHost host = setup_.Host();
  if (!StopLinkBeforeSave(host)) return;
  processlink::DcsTagConfig& c = setup_.link.Config;
  const common::TagTable& tags = setup_.State().Displayed().Tags;
  for (int n = 1; n <= tags.NumCV; ++n) {
    for (int col = 1; col <= processlink::CvColumns; ++col)
      c.CvDcsTags[n][col] = cvGrid.TextMatrix(n + 1, col);
    c.CvLabYearTag[n] = cvGrid.TextMatrix(n + 1, 22);
    c.CvLabDateTag[n] = cvGrid.TextMatrix(n + 1, 23);
    c.CvLabTimeTag[n] = cvGrid.TextMatrix(n + 1, 24);
  }
  for (int n = 1; n <= tags.NumMV; ++n) {
    for (int col = 1; col <= processlink::MvColumns; ++col)
      c.InputDcsTags[n][col] = mvGrid.TextMatrix(n + 1, col);
  }
  for (int n = 1; n <= tags.NumDV; ++n) {
    // The same offset as in loading: with 4 MVs, the row of DV 1 goes to input 5.
    for (int col = 1; col <= processlink::DvColumns; ++col)
      c.InputDcsTags[tags.NumMV + n][col] = dvGrid.TextMatrix(n + 1, col);
  }
  const auto switches = SwitchTags(c);
  for (int r = 1; r <= 9; ++r) *switches[r - 1] = switchGrid.TextMatrix(r, 1);
  c.LoopHandshake = handshakeCheck.Value() == 1 ? HandshakeOn : HandshakeOff;
  c.WatchdogOption = AlternatingWatchdog ? WatchdogAlternating : WatchdogOne;
  // When the write fails, the changed flag stays set, so leaving the screen asks again. The
  // configuration already holds the new values by then.
  if (!WriteTagConfig(host, *this, WindowCaption)) return;
  screens::Wait(0.5f);
  // Reading the file back makes the configuration in memory match what was actually written.
  processlink::ReadInterfaceFile(setup_.State(), setup_.link);
  editing.TagDataChanged = false;
}

// Asks only when there are unsaved edits. It returns nothing, so callers cannot tell a No from a
// refused or cancelled save.
void InputTagsScreen::ConfirmSaveTagData() {
  if (editing.TagDataChanged && AskSaveTagData()) SaveInputTags();
}

void InputTagsScreen::mnuSave_Click() {
  SaveInputTags();
}

void InputTagsScreen::mnuExit_Click() {
  ConfirmSaveTagData();
  // Clearing the flag before Unload keeps Form_QueryUnload from putting the same question a second
  // time.
  editing.TagDataChanged = false;
  Unload();
}

// Covers closing by the user, such as with the window's close box. The cancel argument is left
// untouched, so this handler does not hold the form open.
void InputTagsScreen::Form_QueryUnload(int&, int mode) {
  if (mode != forms::kUnloadByUser || !editing.TagDataChanged) return;
  ConfirmSaveTagData();
  editing.TagDataChanged = false;
}

// Undoes what opening the tag set-up did: the program's own help file is current again and the
// main window is shown.
void InputTagsScreen::Form_Unload(int&) {
  setup_.helpFile = setup_.State().StartUp().OfflineDir / ProgramHelpFile;
  setup_.window.Show();
  console::NoteClosedOverMainWindow(setup_.State().Dialogs, online::Dialog::Busy);
}

void InputTagsScreen::mnuCopy_Click() {
  editing.CopyActiveGrid();
}

// The slot is made on first use and kept for later calls. Its factory hands over the shared set-up
// and this form, which the attributes screen shows again when it closes.
TagAttributesScreen& InputTagsScreen::Attributes() {
  if (!attributes_) {
    attributes_ = std::make_unique<forms::FormSlot<TagAttributesScreen>>(
        [this] { return std::make_unique<TagAttributesScreen>(setup_, *this); });
  }
  return attributes_->Get();
}

MiscHistoryTagsScreen& InputTagsScreen::MiscTags() {
  if (!miscTags_) {
    miscTags_ = std::make_unique<forms::FormSlot<MiscHistoryTagsScreen>>(
        [this] { return std::make_unique<MiscHistoryTagsScreen>(setup_, *this); });
  }
  return miscTags_->Get();
}

void InputTagsScreen::mnuAttributes_Click() {
  Hide();
  Attributes().Show();
}

// Offers to save before leaving. After a No the edits are still in the grids and the flag is still
// set, because this form is only hidden.
void InputTagsScreen::mnuMiscTags_Click() {
  ConfirmSaveTagData();
  Hide();
  MiscTags().Show();
}

void InputTagsScreen::mnuPrinterSetup_Click() {
  screens::ShowPrinterSetup();
}

void InputTagsScreen::mnuPrintScreen_Click() {
  if (const screens::PrintOutcome outcome = screens::PrintScreen(*this); !outcome) {
    console::ShowPrintError(outcome.failure->number, outcome.failure->description);
  }
  screens::Wait(PrintSettleSeconds);
}

void InputTagsScreen::mnuPrintFile_Click() {
  // The image is named after the first controller in the queue, in the online directory; trailing
  // blanks are cut so that they do not end up in the file name.
  screens::SaveScreenImage(
      *this, setup_.State().StartUp().OnlineDir / common::TrimRight(setup_.State().Queue.Name(0)),
      screens::OnlineProfile());
}

void InputTagsScreen::mnuHelp_Click() {
  // The help file is taken from the shared set-up at the time of the click, so the topic number
  // must exist in the file that is current while these screens are open.
  screens::ShowHelpTopic(*this, HelpTopic, setup_.helpFile);
}

}  // namespace torve::tags
