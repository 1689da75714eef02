#include "torve/common/ui/ScreenImage.h"

#include <system_error>

#include "torve/common/Helpers.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"

namespace torve::screens {
namespace {

constexpr const char* kTitle = "TORVE";
// The picture covers the design area of the window plus its borders, stretched like the window.
constexpr double kPictureWidthTwips = 9615;
constexpr double kPictureHeightTwips = 7215;

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void Report(const std::string& text, torve::ui::Icon icon) {
  forms::Env().Dialogs().ShowMessage({kTitle, text, icon, torve::ui::Buttons::OK});
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

bool SaveScreenImage(forms::Form& form, const std::filesystem::path& controllerFolder) {
  const std::string prompt = "Screen Image will be Saved in Sub Directory - \r\n" +
                             (controllerFolder / "").string() +
                             " With .BMP Extension - Enter File Name: ";
  const std::optional<std::string> answer = forms::Env().Dialogs().AskText(prompt, kTitle, "");
  if (!answer) return false;
  const std::string name = TrimRight(*answer);
  if (name.empty()) return false;
  if (!IsPlainFileName(name)) {
    Report("Invalid File Name: " + name + "\r\nEnter A Name Without A Folder",
           torve::ui::Icon::Exclamation);
    return false;
  }

  forms::SetHourglass(true);
  Wait(0.75f);
  const forms::Picture whole = form.Snapshot();
  const int width = static_cast<int>(kPictureWidthTwips * ScreenScaleX / forms::kTwipsPerPixel);
  const int height = static_cast<int>(kPictureHeightTwips * ScreenScaleY / forms::kTwipsPerPixel);
  const forms::Picture picture = whole.Cropped(width, height);

  // Written beside the target and renamed over it, so a failed save leaves the old file alone.
  const std::filesystem::path target = controllerFolder / (name + ".BMP");
  const std::filesystem::path beside = controllerFolder / (name + ".BMP.new");
  bool saved = picture.Save(beside, "BMP");
  std::error_code error;
  if (saved) std::filesystem::rename(beside, target, error);
  saved = saved && !error;
  if (!saved) std::filesystem::remove(beside, error);
  forms::SetHourglass(false);
  if (!saved) Report("Screen Image Could Not Be Saved: " + target.string(), torve::ui::Icon::Stop);
  return saved;
}

}  // namespace torve::screens
