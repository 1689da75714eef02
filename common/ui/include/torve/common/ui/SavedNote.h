#pragma once
// What a save that has no message of its own tells in its window: which files it wrote, where and
// when.

#include <filesystem>
#include <string>
#include <vector>

#include "torve/forms/Form.h"

namespace torve::screens {

// "Saved SHELL.tv3 and SHELL.tv4 in <folder> at hh:mm:ss": the files' names, the folder of the
// first, and the time of the program's clock.
std::string SavedNote(const std::vector<std::filesystem::path>& files);

// Sets the window's caption to `caption`, " - " and the note of `files`.
void ShowSavedInCaption(forms::Form& form, const std::string& caption,
                        const std::vector<std::filesystem::path>& files);
// Puts the note of `files` in the window's caption after what it says, in place of the note of an
// earlier save.
void ShowSavedInCaption(forms::Form& form, const std::vector<std::filesystem::path>& files);

}  // namespace torve::screens
