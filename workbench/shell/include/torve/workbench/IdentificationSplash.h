#pragma once
// The progress splash of the identification entry: it plays chimes.wav and carries a progress
// bar and a line of text that the identification screen fills while it reads its data files.

#include <filesystem>

#include "torve/forms/Form.h"
#include "torve/forms/Image.h"
#include "torve/forms/Label.h"
#include "torve/forms/PictureBox.h"
#include "torve/forms/ProgressBar.h"

namespace torve::workbench {

// The sound the progress splash plays, in the offline folder.
inline constexpr const char* ProgressSoundFile = "chimes.wav";

class IdentificationSplash : public forms::Form {
 public:
  // `offlineDir`: where the sound file lies.
  explicit IdentificationSplash(std::filesystem::path offlineDir);

  forms::Label lblProductName{*this, "lblProductName"};
  forms::Label lblCompanyProduct{*this, "lblCompanyProduct"};
  forms::Label lblVersion{*this, "lblVersion"};
  forms::Label lblPlatform{*this, "lblPlatform"};
  forms::Label lblWarning{*this, "lblWarning"};
  forms::Label readingLabel{*this, "readingLabel"};
  forms::ProgressBar readProgress{*this, "readProgress"};
  forms::Label fileNameLabel{*this, "fileNameLabel"};
  forms::Image imgLogo{*this, "imgLogo"};
  forms::PictureBox lowerPicture{*this, "lowerPicture"};

  void Form_Load();
  // Closing the window stops its sound.
  void Form_Unload(int& cancel);

 private:
  void Layout();
  std::filesystem::path offlineDir_;
};

}  // namespace torve::workbench
