#pragma once
// The online program's splash: product, version and platform, with the warm-boot progress bar
// that the main window fills while a link starts. Its load plays the start sound and waits 2 s.

#include <filesystem>
#include <string>

#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Label.h"
#include "torve/forms/PictureBox.h"
#include "torve/forms/ProgressBar.h"
#include "torve/online/OnlineState.h"

namespace torve::online {

class OnlineSplash : public forms::Form {
 public:
  // `startSound` is the wave file the load plays (<OfflineDir>/chimes.wav).
  explicit OnlineSplash(std::filesystem::path startSound);

  forms::Frame pictureFrame{*this, "pictureFrame"};
  forms::PictureBox upperTrendPicture{pictureFrame, "upperTrendPicture"};
  forms::PictureBox lowerTrendPicture{pictureFrame, "lowerTrendPicture"};
  forms::Label lblProductName{*this, "lblProductName"};
  forms::Label scriptLabel{*this, "scriptLabel"};
  forms::Label lblCompanyProduct{*this, "lblCompanyProduct"};
  forms::Label lblVersion{*this, "lblVersion"};
  forms::Label lblCompany{*this, "lblCompany"};
  forms::Label lblPlatform{*this, "lblPlatform"};
  forms::Label lblCopyright{*this, "lblCopyright"};
  forms::Label lblWarning{*this, "lblWarning"};
  forms::Label warmBootLabel{*this, "warmBootLabel"};
  forms::ProgressBar warmBootBar{*this, "warmBootBar"};

  void Form_Load();

 private:
  void Layout();
  std::filesystem::path startSound_;
};

// Fills the splash's labels and sets DisplayFontName.
void ShowSplashInfo(OnlineState& state, OnlineSplash& form);

// "Version " and the program's version as major.minor.revision.
std::string VersionText();

}  // namespace torve::online
