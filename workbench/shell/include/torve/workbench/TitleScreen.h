#pragma once
// The title screen: created hidden on every normal start, it plays the product banner's animation
// and then runs the first-run test; on a first run it shows the agreement and installs the
// shipped files once the engineer has accepted it.

#include <array>

#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/PictureBox.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/Timer.h"

namespace torve::workbench {

class Workbench;

// The 16 colours of the standard palette (0 black to 15 bright white).
forms::Color PaletteColor(int number);

inline constexpr const char* AgreementInstruction =
    "If You Accept The Agreement Shown On This Form, "
    "Please Type YES In The Box Below And Press Continue";
inline constexpr const char* DeclinedNotice =
    "The Conditions Were Not Accepted By You. The Program Will STOP.";
inline constexpr const char* AcceptedNotice =
    "Thank You For Your Acceptance. First Time Use - Reinitalizing files and creating "
    "subdirectories";

class TitleScreen : public forms::Form {
 public:
  explicit TitleScreen(Workbench& workbench);

  forms::Label productWordLabel{*this, "productWordLabel"};
  forms::PictureBox leftPicture{*this, "leftPicture"};
  forms::PictureBox rightPicture{*this, "rightPicture"};
  forms::PictureBox middlePicture{*this, "middlePicture"};
  forms::ListBox agreementList{*this, "agreementList"};
  forms::Frame acceptanceFrame{*this, "acceptanceFrame"};
  forms::Label instructionLabel{acceptanceFrame, "instructionLabel"};
  forms::TextBox answerBox{acceptanceFrame, "answerBox"};
  forms::OptionButton Exit1{acceptanceFrame, "Exit1"};
  forms::OptionButton Continue1{acceptanceFrame, "Continue1"};
  forms::Label notAcceptedLabel{*this, "notAcceptedLabel"};
  forms::Label acceptedLabel{*this, "acceptedLabel"};
  forms::Timer openingTimer{*this, "openingTimer", 75, true};

  void Form_Load();
  // The banner follows the window's size.
  void Form_Resize();
  // Closing the window while the program waits for the agreement declines it, as EXIT does.
  void Form_QueryUnload(int& cancel, int mode);
  void openingTimer_Timer();
  // InstallTemplateController.
  void Continue1_Click();
  // DeclineAgreement.
  void Exit1_Click();
  void answerBox_LostFocus();

  // The banner: "AMBIT SEEKING CONTROLLER" and the version, centred near the top.
  void DrawTitleBanner();
  // The first-run test: sets StartupReady when the start is not a first run, else shows the
  // agreement and sets AgreementReady.
  void CheckFirstRun();

 private:
  void Layout();
  void DrawPicture(forms::PictureBox& picture);
  bool Accepted() const;
  void DeclineAgreement();

  Workbench& workbench_;
  // The palette numbers the banner word cycles through, and the animation's tick counter.
  std::array<int, 16> colorTable_{};
  int tickCount_ = 0;
  bool bannerDrawn_ = false;
  bool deciding_ = false;  // the answer is being carried out; later clicks do nothing
};

}  // namespace torve::workbench
