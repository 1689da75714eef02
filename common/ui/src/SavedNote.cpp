#include "torve/common/ui/SavedNote.h"

#include "torve/forms/Services.h"
#include "torve/textio/DateTime.h"

namespace torve::screens {
namespace {

constexpr const char* kSaved = "Saved ";
// Between the window's own caption and the note.
constexpr const char* kNoteSeparator = " - ";

std::string FileNames(const std::vector<std::filesystem::path>& files) {
  std::string names;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) names += i + 1 == files.size() ? " and " : ", ";
    names += files[i].filename().string();
  }
  return names;
}

std::string TimeNow() {
  return textio::FormatTime(textio::LocalFields(forms::Env().Clock().Now()));
}

}  // namespace

std::string SavedNote(const std::vector<std::filesystem::path>& files) {
  const std::string folder = files.empty() ? std::string() : files.front().parent_path().string();
  return kSaved + FileNames(files) + " in " + folder + " at " + TimeNow();
}

std::string AlsoSavedNote(const std::string& note,
                          const std::vector<std::filesystem::path>& files) {
  return note + ", " + FileNames(files) + " at " + TimeNow();
}

void ShowSavedInCaption(forms::Form& form, const std::string& caption,
                        const std::vector<std::filesystem::path>& files) {
  ShowNoteInCaption(form, caption, SavedNote(files));
}

void ShowNoteInCaption(forms::Form& form, const std::string& caption, const std::string& note) {
  form.SetCaption(caption + kNoteSeparator + note);
}

void ShowSavedInCaption(forms::Form& form, const std::vector<std::filesystem::path>& files) {
  const std::string caption = form.Caption();
  ShowSavedInCaption(form, caption.substr(0, caption.find(kNoteSeparator + std::string(kSaved))),
                     files);
}

}  // namespace torve::screens
