#include "torve/common/ui/ScreenImage.h"

#include "torve/common/FsErrors.h"
#include "torve/common/Helpers.h"
#include "torve/common/ui/SavedNote.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"

namespace torve::screens {
namespace {

// The picture covers the design area of the window plus its borders, stretched like the window.
constexpr double kPictureWidthTwips = 9615;
constexpr double kPictureHeightTwips = 7215;

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void Report(const ProgramProfile& program, const std::string& text, torve::ui::Icon icon) {
  forms::Env().Dialogs().ShowMessage({program.title, text, icon, torve::ui::Buttons::OK});
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

bool SaveScreenImage(forms::Form& form, const std::filesystem::path& controllerFolder,
                     const ProgramProfile& program, const SavedConfirmation& confirm) {
  const std::string prompt = "Screen Image will be Saved in Sub Directory - \r\n" +
                             (controllerFolder / "").string() +
                             " With .BMP Extension - Enter File Name: ";
  const std::optional<std::string> answer =
      forms::Env().Dialogs().AskText(prompt, program.title, "");
  if (!answer) return false;
  const std::string name = TrimRight(*answer);
  if (name.empty()) return false;
  if (!IsPlainFileName(name)) {
    Report(program, "Invalid File Name: " + name + "\r\nEnter A Name Without A Folder",
           torve::ui::Icon::Exclamation);
    return false;
  }

  forms::HourglassPointer busy;
  Wait(program.imageWaitSeconds);
  const forms::Picture whole = form.Snapshot();
  const int width = static_cast<int>(kPictureWidthTwips * ScreenScaleX / forms::kTwipsPerPixel);
  const int height = static_cast<int>(kPictureHeightTwips * ScreenScaleY / forms::kTwipsPerPixel);
  const forms::Picture picture = whole.Cropped(width, height);

  // Written beside the target and renamed over it, so a failed save leaves the old file alone.
  const std::filesystem::path target = controllerFolder / (name + ".BMP");
  const std::string bytes = picture.Encoded("BMP");
  const fs::Status written =
      bytes.empty() ? fs::Status(fs::Error{fs::ErrorKind::Other, 0, "the picture has no pixels"})
                    : fs::ReplaceFile(target, bytes);
  if (!written) {
    Report(program,
           "Screen Image Could Not Be Saved: " + target.string() + ": " +
               common::CauseOf(written.error()),
           torve::ui::Icon::Stop);
    return false;
  }
  const std::filesystem::path file = fs::FindFile(target).value_or(target);
  if (confirm) {
    confirm(SavedNote({file}));
  } else {
    ShowSavedInCaption(form, {file});
  }
  return true;
}

}  // namespace torve::screens
