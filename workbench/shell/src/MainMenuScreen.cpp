/*
 * Runs the main menu window, a workflow diagram whose pictures and buttons open the views of the
 * workbench. Clicks and the timer's hand-overs both go through OpenEntry, which sends each code to
 * OpenView, OpenIdentification, OpenControllersList or StartWizard. They share state_, where
 * PendingView holds the view still to be opened and Database holds what is written to disk.
 * Opening a view hides this window, while unloading it saves the database and ends the program.
 * Layout has to run before PlaceButtons, and PlaceButtons before DrawConnectors, as each reads
 * positions set by the one before.
 */
#include "torve/workbench/MainMenuScreen.h"

#include <algorithm>
#include <stdexcept>

#include "Centring.h"
#include "torve/common/ControllerDatabase.h"
#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/SystemInfo.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"
#include "torve/sys/ProgramNames.h"
#include "torve/sys/SystemInfo.h"
#include "torve/workbench/IdentificationSplash.h"
#include "torve/workbench/ShellDatabase.h"
#include "torve/workbench/StartUp.h"
#include "torve/workbench/Workbench.h"
#include "torve/workbench/WorkflowPictures.h"

namespace torve::workbench {

using screens::Wait;
namespace {

using forms::RGB;

// The workflow frame's design margins in the window, in twips.
constexpr double kFrameLeft = 250;
constexpr double kFrameTop = 150;

constexpr double kButtonHeight = 375;
// Counts row 0, which always exists, plus the rows 1 to 13 that are loaded when the page is shown.
// The table in ShowSystemInformation has to keep the same number of entries.
constexpr int kSysInfoRows = 14;

struct Point {
  double x;
  double y;
};

// These four helpers give the middle of one edge of a control in its container's coordinates. For
// ImgGoals at 2900, 550 and sized 1500 by 1000, LeftMiddle gives 2900, 1050.
Point TopMiddle(const forms::Control& c) {
  return {c.Left() + c.Width() / 2, c.Top()};
}
Point BottomMiddle(const forms::Control& c) {
  return {c.Left() + c.Width() / 2, c.Top() + c.Height()};
}
Point LeftMiddle(const forms::Control& c) {
  return {c.Left(), c.Top() + c.Height() / 2};
}
Point RightMiddle(const forms::Control& c) {
  return {c.Left() + c.Width(), c.Top() + c.Height() / 2};
}

}  // namespace

// The handlers are bound before Layout runs, and Layout only sets design values. Work that needs
// the database or the real window size waits for Form_Load.
MainMenuScreen::MainMenuScreen(Workbench& workbench)
    : Form("MainMenuScreen"), workbench_(workbench), state_(workbench.state) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Resize);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(activeControllerTimer, Timer);
  TORVE_BIND(ImgCntlName, Click);
  TORVE_BIND(CmdCntlName, Click);
  TORVE_BIND(ImgGoals, Click);
  TORVE_BIND(CmdGoals, Click);
  TORVE_BIND(ImgTuning, Click);
  TORVE_BIND(ImgSimul, Click);
  TORVE_BIND(CmdSimul, Click);
  TORVE_BIND(ImgIdentify, Click);
  TORVE_BIND(CmdIdentify, Click);
  TORVE_BIND(ImgModels, Click);
  TORVE_BIND(CmdModels, Click);
  TORVE_BIND(ImgOnline, Click);
  TORVE_BIND(CmdOnline, Click);
  TORVE_BIND(ImgWizard, Click);
  TORVE_BIND(CmdWizard, Click);
  TORVE_BIND(CmdQuickView, Click);
  TORVE_BIND(mnuEXPORT, Click);
  TORVE_BIND(mnuIMPORT, Click);
  TORVE_BIND(mnuPSetup, Click);
  TORVE_BIND(mnuPrintScreen, Click);
  TORVE_BIND(mnuPrintFile, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(mnuHLPINDEX, Click);
  TORVE_BIND(mnuCONCEPTS, Click);
  TORVE_BIND(mnuGlossary, Click);
  TORVE_BIND(mnuExample, Click);
  TORVE_BIND(mnuUpdates, Click);
  TORVE_BIND(mnuSysInfo, Click);
  TORVE_BIND(mnuAbout, Click);
  TORVE_BIND(cmdSysInfoClose, Click);
  TORVE_BIND(cmdSysInfoClose, KeyDown);
  TORVE_BIND(txtSysInfo, KeyDown);
  Layout();
}

// The design places of the window, the workflow pictures and the hidden pages, in twips.
void MainMenuScreen::Layout() {
  SetCaption(MainMenuCaption);
  SetBackColor(forms::colors::ButtonFace);
  // The frame needs 8900 + 2 * 250 = 9400 by 6300 + 2 * 150 = 6600 twips, so this size leaves 50
  // and 450 for borders and bars. CentreOnWorkArea adds what is still missing.
  Move(0, 0, 9450, 7050);

  workflowFrame.Move(kFrameLeft, kFrameTop, 8900, 6300);
  workflowFrame.SetCaption("");
  // Inside the frame's border line, which stays whole around it.
  picWorkflow.Move(forms::kTwipsPerPixel, forms::kTwipsPerPixel, 8900 - 2 * forms::kTwipsPerPixel,
                   6300 - 2 * forms::kTwipsPerPixel);
  picWorkflow.SetBackColor(forms::colors::ButtonFace);

  struct Place {
    forms::Image& picture;
    double left, top, width, height;
    WorkflowPicture drawing;
  };
  const Place places[] = {
      {ImgCntlName, 300, 550, 1500, 1000, WorkflowPicture::ControllerName},
      {ImgGoals, 2900, 550, 1500, 1000, WorkflowPicture::Goals},
      {ImgWizard, 6900, 550, 1500, 1000, WorkflowPicture::Wizard},
      {ImgIdentify, 300, 2450, 1500, 1000, WorkflowPicture::Identification},
      {ImgModels, 5300, 2450, 1500, 1000, WorkflowPicture::Models},
      {ImgTuning, 2300, 3650, 1200, 850, WorkflowPicture::Tuning},
      {ImgSimul, 3500, 3650, 1200, 850, WorkflowPicture::Simulation},
      {ImgOnline, 2900, 5150, 1200, 700, WorkflowPicture::Online},
  };
  for (const Place& place : places) {
    place.picture.Move(place.left, place.top, place.width, place.height);
    place.picture.SetBorder(true);
    place.picture.SetStretch(true);
    ShowWorkflowPicture(place.picture, place.drawing);
  }
  LabCntlActive.Move(300, 200, 1500, 300);
  LabCntlActive.SetAlignment(forms::Alignment::Center);
  LabCntlActive.SetBorder(true);
  LabCntlActive.SetBackColor(forms::colors::White);
  LabCntlActive.SetForeColor(RGB(0, 0, 128));
  LabCntlActive.SetFont("Arial", 9, true);
  // Disabling the picture and its button does not close the other way in: a handed-over
  // kWizardView still reaches StartWizard through OpenEntry.
  ImgWizard.SetEnabled(false);
  CmdWizard.SetEnabled(false);

  CmdCntlName.SetCaption("Controller Name");
  CmdGoals.SetCaption("Goals/Variables");
  // A single & marks an access key, as in "&Close" below, so it is doubled here to show as one
  // ampersand.
  CmdSimul.SetCaption("Tuning && Simulation");
  CmdIdentify.SetCaption("Identification");
  CmdModels.SetCaption("Models");
  CmdOnline.SetCaption("On Line");
  CmdWizard.SetCaption("Wizard");
  CmdQuickView.SetCaption("Quick View csv File");
  CmdQuickView.Move(6500, 5300, 2000, 450);
  // Tab goes through the buttons as the diagram reads: by rows from the top, each from the left.
  forms::CommandButton* const readingOrder[] = {&CmdCntlName,  &CmdGoals,  &CmdWizard,
                                                &CmdIdentify,  &CmdModels, &CmdSimul,
                                                &CmdQuickView, &CmdOnline};
  int tabIndex = 0;
  // The position in the array is the tab index, so a new button has to be inserted at its place in
  // the reading order.
  for (forms::CommandButton* button : readingOrder) button->SetTabIndex(tabIndex++);

  fraSysInfo.Move(300, 200, 6400, 6300);
  fraSysInfo.SetCaption("System Information");
  fraSysInfo.SetVisible(false);
  // Row 0 is the pattern for the page: the further rows are placed from its top and height when
  // the page is shown.
  lblSysInfo[0].Move(150, 320, 2500, 285);
  txtSysInfo[0].Move(2750, 300, 3450, 300);
  txtSysInfo[0].SetLocked(true);
  cmdSysInfoClose.Move(5000, 5780, 1200, 375);
  cmdSysInfoClose.SetCaption("&Close");
  PictureS.Move(0, 0, 300, 300);
  PictureS.SetVisible(false);
}

// Hangs each button directly under its picture and gives it the picture's width, so moving a
// picture in Layout moves its button too. The small left offsets differ per button and are part of
// the design.
void MainMenuScreen::PlaceButtons() {
  const auto under = [](forms::CommandButton& button, const forms::Image& picture, double left) {
    button.Move(left, picture.Top() + picture.Height(), picture.Width(), kButtonHeight);
  };
  under(CmdCntlName, ImgCntlName, ImgCntlName.Left() + 20);
  under(CmdGoals, ImgGoals, ImgGoals.Left() + 30);
  under(CmdIdentify, ImgIdentify, ImgIdentify.Left() + 30);
  under(CmdModels, ImgModels, ImgModels.Left() + 30);
  under(CmdOnline, ImgOnline, ImgOnline.Left() + 30);
  under(CmdWizard, ImgWizard, ImgWizard.Left() + 30);
  // One button serves two pictures, so it spans both: 1200 + 1200 = 2400 wide, starting at 2300 +
  // 10 = 2310 and at 3650 + 850 = 4500 from the top.
  CmdSimul.Move(ImgTuning.Left() + 10, ImgTuning.Top() + ImgTuning.Height(),
                ImgTuning.Width() + ImgSimul.Width(), kButtonHeight);
}

// The workflow's connectors: a dark line with a lighter one beside it, and a dashed green line
// from the tuning and simulation button down to the online picture.
void MainMenuScreen::DrawConnectors() {
  forms::Canvas& canvas = picWorkflow.Drawing();
  // The end points come from control positions in twips, so the canvas has to use the same unit
  // before anything is drawn.
  canvas.ScaleTwips();
  canvas.Cls();
  canvas.DrawWidth = 2;
  // The lighter line lies 5 twips to the right and shadowDown lower. A negative shadowDown puts it
  // above the dark line, which suits the connector that falls from the goals to the models.
  const auto connect = [&canvas](Point from, Point to, double shadowDown) {
    canvas.Style = forms::DrawStyle::Solid;
    canvas.Line(from.x, from.y, to.x, to.y, RGB(0, 0, 128));
    canvas.Line(from.x + 5, from.y + shadowDown, to.x + 5, to.y + shadowDown, RGB(128, 128, 255));
  };
  connect(TopMiddle(ImgIdentify), LeftMiddle(ImgGoals), 20);
  connect(RightMiddle(ImgGoals), TopMiddle(ImgModels), -20);
  connect(RightMiddle(ImgIdentify), LeftMiddle(ImgModels), 20);
  canvas.Style = forms::DrawStyle::Dash;
  // The line drops straight from the button's middle, using the same x at both ends. With the
  // design places that is x = 2310 + 1200 = 3510, from 4500 + 375 = 4875 down to 5150, close to
  // the online picture's middle at 3500.
  const Point from = BottomMiddle(CmdSimul);
  canvas.Line(from.x, from.y, from.x, ImgOnline.Top(), RGB(0, 160, 0));
  // Puts the style back so that later drawing on this canvas does not come out dashed.
  canvas.Style = forms::DrawStyle::Solid;
}

void MainMenuScreen::CentreOnWorkArea() {
  // The window holds the workflow frame with its design margins, whatever the desktop's title
  // and menu bars take of it.
  const double missingWidth = workflowFrame.Width() + 2 * kFrameLeft - ScaleWidth();
  // The outer size has to grow by exactly what the inner size lacks. With an inner width of 9300,
  // for example, 9400 - 9300 = 100 twips are added; where the inner size is already large enough,
  // max keeps the window from shrinking.
  const double missingHeight = workflowFrame.Height() + 2 * kFrameTop - ScaleHeight();
  Move(Left(), Top(), Width() + std::max(0.0, missingWidth),
       Height() + std::max(0.0, missingHeight));
  // Centring comes after the resize because it uses the final width and height.
  CentreForm(*this, Width(), Height(), forms::WorkArea());
}

// The order matters: the database is read before the timer is enabled, since a tick may write the
// database, and the buttons are placed before the connectors that start from them.
void MainMenuScreen::Form_Load() {
  SetState(forms::WindowState::Normal);
  workbench_.CloseStartScreens();
  ReadDatabase();
  PlaceButtons();
  DrawConnectors();
  CentreOnWorkArea();
  forms::SetHourglass(false);
  activeControllerTimer.SetEnabled(true);
}

// Keeps the frame centred at its own size. An inner width of 9500 gives a left edge of (9500 -
// 8900) / 2 = 300; a window smaller than the frame gives a negative edge, which cuts off both
// sides equally.
void MainMenuScreen::Form_Resize() {
  workflowFrame.Move((ScaleWidth() - workflowFrame.Width()) / 2,
                     (ScaleHeight() - workflowFrame.Height()) / 2, workflowFrame.Width(),
                     workflowFrame.Height());
}

// Closing the menu by any route that unloads it ends the whole program with code 0, so the
// database has to be saved first.
void MainMenuScreen::Form_Unload(int&) {
  WriteDatabase();
  Wait(0.25f);
  workbench_.EndProgram(0);
}

void MainMenuScreen::ReadDatabase() {
  ReadShellDatabase(state_);
}

// A FileError is shown to the user and goes no further, so callers carry on, or end the program,
// even when nothing was saved. Other exceptions pass through.
void MainMenuScreen::WriteDatabase() {
  try {
    common::WriteControllerDatabase(state_.OfflineDir, state_.Database);
  } catch (const common::FileError& error) {
    common::ShowErrorMessage(
        forms::Env().Dialogs(), error,
        std::string("Write Controller Data Base ") + common::ControllerDatabaseFile);
  }
}

// Polls the shared state instead of being told of changes. The label doubles as the memory of the
// last name seen, so the database is written when the name changes and not on every tick.
void MainMenuScreen::activeControllerTimer_Timer() {
  const std::string& active = state_.ActiveController();
  if (LabCntlActive.Caption() != active) {
    LabCntlActive.SetCaption(active);
    WriteDatabase();
  }
  if (!TakeHandOver(state_)) return;
  OpenEntry(state_.PendingView);
  // The name is read again here because the hand-over and the opened view run after the first
  // comparison.
  LabCntlActive.SetCaption(state_.ActiveController());
  WriteDatabase();
}

// Takes a plain int because the code may come from PendingView and need not match a known view.
// The first six cases share one path and require an active controller, while the rest have their
// own preparation or need none.
void MainMenuScreen::OpenEntry(int code) {
  switch (code) {
    case kGoalsView:
    case kModelsView:
    case kTuningView:
    case kSimulationView:
    case kResultsView:
    case kOnlineView:
      OpenView(static_cast<ViewCode>(code), true);
      break;
    case kIdentificationView:
      OpenIdentification();
      break;
    case kControllersView:
      OpenControllersList(kSelectController);
      break;
    case kWizardView:
      StartWizard();
      break;
    default:
      // No such view: the code is dropped so that it is not acted on again on every tick.
      state_.PendingView = kNoView;
      break;
  }
}

// Returns true when the caller has to stop. It then has already told the user and dropped the
// pending view, so the request does not stay behind in the shared state.
bool MainMenuScreen::RefuseWithoutController() {
  if (state_.HasActiveController()) return false;
  ui::MsgBox(forms::Env().Dialogs(), ChooseControllerFirstText, ui::Buttons::OK,
             ui::Icon::Exclamation, common::WorkbenchTitle);
  state_.PendingView = kNoView;
  return true;
}

// PendingView is cleared before the view opens, so the request counts as taken. The registration
// check has to come before Hide: otherwise an unregistered code would leave the menu hidden with
// no view in its place.
void MainMenuScreen::OpenView(ViewCode code, bool needsController) {
  if (needsController && RefuseWithoutController()) return;
  state_.PendingView = kNoView;
  if (!workbench_.views.IsRegistered(code)) return;
  forms::SetHourglass(true);
  Hide();
  workbench_.views.Open(code);
  forms::SetHourglass(false);
}

// The mode is stored first so that it is in the shared state when the list opens. No active
// controller is required, since this list is also where one is selected.
void MainMenuScreen::OpenControllersList(std::int16_t mode) {
  state_.ControllerListMode = mode;
  OpenView(kControllersView, false);
}

// Differs from OpenView in putting the splash up between hiding the menu and opening the view. The
// checks come first, so a refusal shows no splash and leaves the menu visible.
void MainMenuScreen::OpenIdentification() {
  if (RefuseWithoutController()) return;
  state_.PendingView = kNoView;
  if (!workbench_.views.IsRegistered(kIdentificationView)) return;
  Hide();
  forms::SetHourglass(true);
  IdentificationSplash& splash = workbench_.ProgressSplash();
  splash.Show();
  // Leaves the splash on screen for a moment before the view is opened.
  Wait(0.75f);
  // A loaded identification window does not load again, so it would never close the splash.
  if (forms::FindLoadedForm(common::IdentificationTitle) != nullptr) splash.Unload();
  workbench_.views.Open(kIdentificationView);
  forms::SetHourglass(false);
}

// Hands over to a separate program and ends this one. The restart state is set and saved only
// after the launch succeeded; if the launch fails, the error is shown and the menu stays open with
// its database unchanged.
void MainMenuScreen::StartWizard() {
  forms::SetHourglass(true);
  state_.PendingView = kNoView;
  // Where no Linux name is known for the Windows program name, the plain name "torvewiz" is used.
  const std::string program(sys::LinuxFileName("torvewiz.exe").value_or("torvewiz"));
  // Fields 1, 2 and 4 are placeholders that keep the places of the version and the folder.
  const std::string fields = "!!" + VersionText + "!!" + state_.OfflineDir.string();
  try {
    forms::Env().Launcher().Start({(state_.ProgramDir / program).string(), fields},
                                  state_.OfflineDir, forms::WindowStyle::Maximized);
  } catch (const std::exception& error) {
    forms::SetHourglass(false);
    common::ShowErrorMessage(forms::Env().Dialogs(),
                             common::FileError(common::ErrFileNotFound, error.what()),
                             "Start Wizard");
    return;
  }
  // Has to be set before WriteDatabase, as the saved database is what carries it beyond the end of
  // this program.
  state_.Database.RestartState = kBackFromWizard;
  forms::SetHourglass(false);
  WriteDatabase();
  workbench_.EndProgram(0);
}

void MainMenuScreen::ShowAboutBox() {
  ui::MsgBox(forms::Env().Dialogs(), state_.ProgramName + ": V" + ProductVersion, ui::Buttons::OK,
             ui::Icon::Information, common::WorkbenchTitle);
}

// Works as a toggle: a call while the page is visible hides it, and any other call builds the rows
// afresh, so the values are read anew at each showing.
void MainMenuScreen::ShowSystemInformation() {
  // Rows are dropped when the page hides, or as it shows again where Esc in a value box hid it.
  for (int row = 1; row < kSysInfoRows && txtSysInfo.Exists(row); ++row) {
    // The exists test in the loop stops at the first row that is not loaded, so the first showing
    // unloads nothing. Row 0 is never unloaded.
    lblSysInfo.Unload(row);
    txtSysInfo.Unload(row);
  }
  if (fraSysInfo.Visible()) {
    fraSysInfo.SetVisible(false);
    return;
  }
  screens::UserComputerInfo user;
  screens::GetUserAndComputerName(user);
  screens::WindowsRegistrationInfo registration;
  screens::GetWindowsRegistration(registration);
  screens::KeyboardInfo keyboard;
  screens::GetKeyboardTypeName(keyboard);
  screens::OsVersionInfo os;
  screens::GetOsVersion(os);
  const sys::SystemInfo system = sys::ReadSystemInfo();
  const std::string& v = registration.Version;
  // The position in this table is the row on the page. Too many entries would not compile, but a
  // missing one would leave a row with empty texts.
  const std::pair<std::string, std::string> rows[kSysInfoRows] = {
      {"User Name :", user.UserName},
      {"Computer Name :", user.ComputerName},
      {"Registered User :", registration.RegisteredOwner},
      {"Registered Company :", registration.RegisteredOrganization},
      {"OS Formal Name :", registration.ProductName},
      {"OS Version Name :", v},
      {v + " Version :", registration.VersionNumber},
      {"Major Version No :", std::to_string(os.MajorVersion)},
      {"Minor Version No :", std::to_string(os.MinorVersion)},
      {v + " Build :", std::to_string(os.BuildNumber)},
      {"Processor Type :", system.processorType},
      {"Processors Installed :", std::to_string(system.processorCount)},
      {"Keyboard Type :", keyboard.KeyboardType},
      {"No. of Function Keys :", keyboard.FunctionKeys},
  };

  fraSysInfo.SetVisible(true);
  // Sets the height that the spacing of all later rows builds on, so it comes before the loop.
  txtSysInfo[0].SetHeight(lblSysInfo[0].Height());
  for (int row = 1; row < kSysInfoRows; ++row) {
    lblSysInfo.Load(row);
    txtSysInfo.Load(row);
    forms::TextBox& above = txtSysInfo[row - 1];
    // Each row starts 1.3 heights below the one above. With boxes 285 high the step is 370.5, so
    // row 13 starts at 300 + 13 * 370.5 = 5116.5 and ends at 5401.5, clear of the close button at
    // 5780.
    txtSysInfo[row].SetTop(above.Top() + 1.3 * above.Height());
    lblSysInfo[row].SetTop(txtSysInfo[row].Top() + 20);
    lblSysInfo[row].SetVisible(true);
    txtSysInfo[row].SetVisible(true);
    txtSysInfo[row].SetLocked(true);
  }
  for (int row = 0; row < kSysInfoRows; ++row) {
    lblSysInfo[row].SetCaption(rows[row].first);
    txtSysInfo[row].SetText(rows[row].second);
  }
  // With the focus here, Esc reaches this button's KeyDown handler and hides the page.
  cmdSysInfoClose.SetFocus();
}

// The page's close button and Esc hide it, as a second "&System Info" does.
void MainMenuScreen::cmdSysInfoClose_Click() {
  // ShowSystemInformation toggles, so without this test a call while the page is hidden would open
  // it.
  if (fraSysInfo.Visible()) ShowSystemInformation();
}

void MainMenuScreen::cmdSysInfoClose_KeyDown(int& keyCode, int) {
  if (keyCode == forms::key::Escape) cmdSysInfoClose_Click();
}

// The value box whose key this is cannot be unloaded while the key is handled: Esc hides the page
// and leaves its rows to the next showing.
void MainMenuScreen::txtSysInfo_KeyDown(int, int& keyCode, int) {
  if (keyCode != forms::key::Escape) return;
  keyCode = 0;
  fraSysInfo.SetVisible(false);
}

void MainMenuScreen::ShowHelpTopic(int topic) {
  screens::ShowHelpTopic(*this, topic, state_.OfflineDir / HelpFileName);
}

void MainMenuScreen::ImgCntlName_Click() {
  OpenControllersList(kSelectController);
}
void MainMenuScreen::CmdCntlName_Click() {
  OpenControllersList(kSelectController);
}
void MainMenuScreen::ImgGoals_Click() {
  OpenEntry(kGoalsView);
}
void MainMenuScreen::CmdGoals_Click() {
  OpenEntry(kGoalsView);
}
void MainMenuScreen::ImgTuning_Click() {
  OpenEntry(kTuningView);
}
void MainMenuScreen::ImgSimul_Click() {
  OpenEntry(kSimulationView);
}
// The button covers both pictures but opens the simulation view; the tuning view opens from its
// own picture.
void MainMenuScreen::CmdSimul_Click() {
  OpenEntry(kSimulationView);
}
void MainMenuScreen::ImgIdentify_Click() {
  OpenEntry(kIdentificationView);
}
void MainMenuScreen::CmdIdentify_Click() {
  OpenEntry(kIdentificationView);
}
void MainMenuScreen::ImgModels_Click() {
  OpenEntry(kModelsView);
}
void MainMenuScreen::CmdModels_Click() {
  OpenEntry(kModelsView);
}
void MainMenuScreen::ImgOnline_Click() {
  OpenEntry(kOnlineView);
}
void MainMenuScreen::CmdOnline_Click() {
  OpenEntry(kOnlineView);
}
void MainMenuScreen::ImgWizard_Click() {
  StartWizard();
}
void MainMenuScreen::CmdWizard_Click() {
  StartWizard();
}
void MainMenuScreen::CmdQuickView_Click() {
  // Needs no active controller, unlike the workflow views.
  OpenView(kQuickView, false);
}

// Export, import and selection share one list window and differ only in the mode stored for it.
void MainMenuScreen::mnuEXPORT_Click() {
  OpenControllersList(kExportController);
}
void MainMenuScreen::mnuIMPORT_Click() {
  OpenControllersList(kImportController);
}
void MainMenuScreen::mnuPSetup_Click() {
  screens::ShowPrinterSetup();
}

void MainMenuScreen::mnuPrintScreen_Click() {
  forms::SetHourglass(true);
  try {
    forms::Env().Printing().PrintForm(*this);
  } catch (const std::exception& error) {
    // The hourglass has to be switched off on this path as well, and before the message, so that
    // the user does not answer a dialog under a busy pointer.
    forms::SetHourglass(false);
    common::ShowErrorMessage(forms::Env().Dialogs(), common::FileError(0, error.what()),
                             "Print Screen");
    return;
  }
  Wait(3);
  forms::SetHourglass(false);
}

void MainMenuScreen::mnuPrintFile_Click() {
  screens::SaveScreenImage(*this, state_.ActiveControllerFolder());
}

// Leaves through Unload rather than ending the program directly, so Form_Unload still saves the
// database.
void MainMenuScreen::mnuExit_Click() {
  Unload();
}
void MainMenuScreen::mnuHLPINDEX_Click() {
  ShowHelpTopic(1);
}
void MainMenuScreen::mnuCONCEPTS_Click() {
  ShowHelpTopic(5);
}
void MainMenuScreen::mnuGlossary_Click() {
  ShowHelpTopic(11);
}
void MainMenuScreen::mnuExample_Click() {
  ShowHelpTopic(10);
}
void MainMenuScreen::mnuUpdates_Click() {
  ShowHelpTopic(13);
}
void MainMenuScreen::mnuSysInfo_Click() {
  ShowSystemInformation();
}
void MainMenuScreen::mnuAbout_Click() {
  ShowAboutBox();
}

}  // namespace torve::workbench
