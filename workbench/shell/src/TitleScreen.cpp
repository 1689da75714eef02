/*
 * Runs the opening of the program: two pictures slide inwards on a timer, and a first run then
 * asks for the licence agreement. The last timer step calls CheckFirstRun, which either sets
 * StartupReady at once or fills the agreement and sets AgreementReady. The start-up loop in Main
 * polls these flags in the workbench state and shows the window or goes on to the menu. From the
 * agreement one path leads on, through the installation of the shipped files, while refusals end
 * in DeclineAgreement and the end of the program. The deciding_ flag lets just one of these
 * outcomes begin.
 */
#include "torve/workbench/TitleScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "torve/common/ControllerDatabase.h"
#include "torve/common/Helpers.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"
#include "torve/workbench/FirstRun.h"
#include "torve/workbench/Workbench.h"

namespace torve::workbench {

using screens::Wait;
namespace {

using forms::RGB;

constexpr forms::Color kDarkBlue = RGB(0, 0, 128);

}  // namespace

// Numbers outside the table are pulled to its ends: -1 gives black, 20 gives white.
forms::Color PaletteColor(int number) {
  static constexpr forms::Color kPalette[16] = {
      RGB(0, 0, 0),       RGB(0, 0, 128),   RGB(0, 128, 0),   RGB(0, 128, 128),
      RGB(128, 0, 0),     RGB(128, 0, 128), RGB(128, 128, 0), RGB(192, 192, 192),
      RGB(128, 128, 128), RGB(0, 0, 255),   RGB(0, 255, 0),   RGB(0, 255, 255),
      RGB(255, 0, 0),     RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255)};
  return kPalette[std::clamp(number, 0, 15)];
}

// Each binding pairs a control and an event with the method named after both, so openingTimer and
// Timer lead to openingTimer_Timer. Renaming such a method breaks the pairing.
TitleScreen::TitleScreen(Workbench& workbench) : Form("TitleScreen"), workbench_(workbench) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, QueryUnload);
  TORVE_BIND(Form, Resize);
  TORVE_BIND(openingTimer, Timer);
  TORVE_BIND(Continue1, Click);
  TORVE_BIND(Exit1, Click);
  TORVE_BIND(answerBox, LostFocus);
  Layout();
}

// Places the controls on the design area of the workbench's screens (9450 x 7050 twips).
void TitleScreen::Layout() {
  SetCaption("TORVE");
  SetBackColor(kDarkBlue);
  Move(0, 0, screens::kDesignWidthTwips, screens::kDesignHeightTwips);

  productWordLabel.Move(0, 100, 9450, 1100);
  productWordLabel.SetCaption("T O R V E");
  productWordLabel.SetFont("Arial", 44, true);
  productWordLabel.SetAlignment(forms::Alignment::Center);
  productWordLabel.SetBackColor(kDarkBlue);
  productWordLabel.SetForeColor(forms::colors::White);
  productWordLabel.SetVisible(false);

  // The outer pictures stand 300 from either edge of the 9450 wide design. The middle one is
  // centred: (9450 - 1500) / 2 = 3975.
  leftPicture.Move(300, 2400, 1500, 1500);
  rightPicture.Move(7650, 2400, 1500, 1500);
  middlePicture.Move(3975, 2400, 1500, 1500);
  for (forms::PictureBox* picture : {&leftPicture, &rightPicture, &middlePicture}) {
    picture->SetBackColor(kDarkBlue);
    DrawPicture(*picture);
  }

  agreementList.Move(150, 2300, 6900, 3800);
  agreementList.SetAccessibleName("Licence agreement");
  agreementList.SetFont("Courier New", 7, false);
  agreementList.SetVisible(false);

  acceptanceFrame.Move(7200, 2300, 2100, 3800);
  acceptanceFrame.SetCaption("");
  acceptanceFrame.SetVisible(false);
  instructionLabel.Move(120, 240, 1860, 1500);
  instructionLabel.SetFont("Arial", 9, true);
  instructionLabel.SetForeColor(forms::colors::White);
  instructionLabel.SetBackColor(kDarkBlue);
  answerBox.Move(120, 1850, 1860, 390);
  answerBox.SetAccessibleName("Type YES to accept the agreement");
  Exit1.Move(120, 2500, 1860, 450);
  Exit1.SetCaption("EXIT");
  Exit1.SetForeColor(RGB(255, 0, 0));
  Continue1.Move(120, 3100, 1860, 450);
  Continue1.SetCaption("CONTINUE");
  Continue1.SetForeColor(RGB(0, 160, 0));

  // Both notices share one place. They can't overlap, because deciding_ lets either the acceptance
  // or the refusal run, not both.
  for (forms::Label* notice : {&notAcceptedLabel, &acceptedLabel}) {
    notice->Move(300, 6250, 8850, 500);
    notice->SetFont("Arial", 10, true);
    notice->SetAlignment(forms::Alignment::Center);
    notice->SetBackColor(kDarkBlue);
    notice->SetForeColor(RGB(255, 255, 0));
    notice->SetVisible(false);
  }
  notAcceptedLabel.SetCaption(DeclinedNotice);
  acceptedLabel.SetCaption(AcceptedNotice);
}

// The product picture: a step response rising to its setpoint.
void TitleScreen::DrawPicture(forms::PictureBox& picture) {
  forms::Canvas& canvas = picture.Drawing();
  canvas.Scale(0, 0, 100, 100);
  canvas.Cls();
  canvas.Line(5, 30, 95, 30, RGB(0, 255, 255));
  double x = 5;
  double y = 90;
  // y grows downwards, so the curve rises from 90 towards the setpoint line at 30. The first step
  // reaches about 76.7; the eighteenth ends at x = 95 with y about 30.7, just short of the line.
  for (int i = 1; i <= 18; ++i) {
    const double nextX = 5 + 5 * i;
    const double nextY = 30 + 60 * std::exp(-i / 4.0);
    canvas.Line(x, y, nextX, nextY, RGB(255, 255, 0));
    x = nextX;
    y = nextY;
  }
}

void TitleScreen::Form_Load() {
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  middlePicture.SetVisible(false);
  // The first colour is white in place of the palette's black. The timer uses entries 0, 3, 6, 9,
  // 12 and 15, so the product word starts and ends white.
  colorTable_[0] = 15;
  for (int k = 1; k < 16; ++k) colorTable_[k] = k;
  productWordLabel.SetVisible(true);
  tickCount_ = 0;
}

void TitleScreen::Form_Resize() {
  // A resize before the first drawing is ignored; later ones redraw the banner for the new size.
  if (bannerDrawn_) DrawTitleBanner();
}

// Clears and redraws everything, so it can be called again at any time. Positions are percentages
// of the window.
void TitleScreen::DrawTitleBanner() {
  bannerDrawn_ = true;
  forms::Canvas& canvas = Drawing();
  canvas.Scale(0, 0, 100, 100);
  canvas.Cls();
  const std::string banner = "AMBIT SEEKING CONTROLLER";
  const bool bold = Font().bold;
  canvas.SetFont({"Arial", 24, bold});
  canvas.ForeColor = RGB(192, 192, 192);
  canvas.CurrentY = 19;
  // The font has to be set before this line, because the text width is measured in the current
  // font and half of it is taken off the centre.
  canvas.CurrentX = 50 - canvas.TextWidth(banner) / 2;
  canvas.Print(banner);
  canvas.SetFont({"MS Sans Serif", 15, bold});
  canvas.ForeColor = PaletteColor(10);
  canvas.CurrentY = 27;
  canvas.CurrentX = 50 - canvas.TextWidth(VersionText) / 2;
  canvas.Print(VersionText);
}

void TitleScreen::openingTimer_Timer() {
  // Six ticks move the pictures, at counts 0 to 15 in steps of three. Each moves them a fifth of
  // their width: in design units 6 x 300 = 1800, which brings the left one from 300 to 2100 and
  // the right one from 7650 to 5850. The seventh tick ends the opening.
  if (tickCount_ <= 15) {
    const double step = leftPicture.Width() / 5;
    leftPicture.SetLeft(leftPicture.Left() + step);
    rightPicture.SetLeft(rightPicture.Left() - step);
    productWordLabel.SetForeColor(PaletteColor(colorTable_[tickCount_]));
    tickCount_ += 3;
    return;
  }
  leftPicture.SetVisible(false);
  rightPicture.SetVisible(false);
  middlePicture.SetVisible(true);
  // Stopped before the wait, during which events still run: another tick would enter this branch
  // again and check for a first run twice.
  openingTimer.SetEnabled(false);
  Wait(0.5f);
  CheckFirstRun();
}

void TitleScreen::CheckFirstRun() {
  ShellState& state = workbench_.state;
  forms::SetHourglass(true);
  // On a later start the hourglass stays on; Main takes over from here and clears it once the menu
  // is open.
  if (!IsFirstRun(state.OfflineDir)) {
    state.StartupReady = true;
    return;
  }
  Wait(0.5f);
  agreementList.SetVisible(true);
  Wait(1);
  for (const std::string& line : AgreementLines()) agreementList.AddItem(line);
  Wait(1);
  acceptanceFrame.SetVisible(true);
  instructionLabel.SetCaption(AgreementInstruction);
  // The YES the instruction asks for is typed where it is read.
  answerBox.SetFocus();
  // Set only after the list and the instruction are filled, because Main shows this window as soon
  // as it sees the flag.
  state.AgreementReady = true;
  forms::SetHourglass(false);
}

// Ignores case and outer blanks, so "  yes " is accepted. An empty or blank box is not, nor is
// "YES" with anything else beside it.
bool TitleScreen::Accepted() const {
  std::string answer = answerBox.Text();
  std::transform(answer.begin(), answer.end(), answer.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const auto first = answer.find_first_not_of(' ');
  const auto last = answer.find_last_not_of(' ');
  return first != std::string::npos && answer.substr(first, last - first + 1) == "YES";
}

void TitleScreen::Continue1_Click() {
  // The flag is never cleared. It stops a second click, a lost focus or a closing window from
  // starting another outcome while the waits below let events through.
  if (deciding_) return;
  deciding_ = true;
  if (!Accepted()) {
    DeclineAgreement();
    return;
  }
  ShellState& state = workbench_.state;
  forms::SetHourglass(true);
  acceptedLabel.SetVisible(true);
  Wait(1);
  // Only a folder that failed stops the start, with exit code 1. With other results the start goes
  // on.
  if (InstallShippedFiles(state.OfflineDir, state.OnlineDir, forms::Env().Dialogs()) ==
      InstallResult::FolderFailed) {
    workbench_.EndProgram(1);
    return;
  }
  Wait(1);
  state.StartupReady = true;
  forms::SetHourglass(false);
}

void TitleScreen::Exit1_Click() {
  if (deciding_) return;
  deciding_ = true;
  DeclineAgreement();
}

void TitleScreen::answerBox_LostFocus() {
  // Leaving the box without YES in it counts as a refusal, even when it is empty. With YES typed,
  // the focus can move on to the CONTINUE button.
  if (deciding_ || Accepted()) return;
  deciding_ = true;
  DeclineAgreement();
}

void TitleScreen::Form_QueryUnload(int& cancel, int mode) {
  // Only a close by the user before the start is complete is held back. Other unloads pass, so the
  // program can still close the window itself.
  if (mode != forms::kUnloadByUser || workbench_.state.StartupReady) return;
  // The window stays while the notice shows; the end of the program then closes it.
  cancel = 1;
  if (deciding_) return;
  deciding_ = true;
  DeclineAgreement();
}

void TitleScreen::DeclineAgreement() {
  notAcceptedLabel.SetVisible(true);
  Wait(2);
  // A refusal is a normal end, with code 0, unlike the failed installation.
  workbench_.EndProgram(0);
}

}  // namespace torve::workbench
