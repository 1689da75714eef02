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

// `note` followed by ", ", the names of `files` written after it and " at " with the time of the
// program's clock: "Saved SHELL.tv3 and SHELL.tv4 in <folder> at hh:mm:ss, SHELL.TB3 and
// SHELL.TB4 at hh:mm:ss".
std::string AlsoSavedNote(const std::string& note, const std::vector<std::filesystem::path>& files);

// Sets the window's caption to `caption`, " - " and `note`.
void ShowNoteInCaption(forms::Form& form, const std::string& caption, const std::string& note);

// Sets the window's caption to `caption`, " - " and the note of `files`.
void ShowSavedInCaption(forms::Form& form, const std::string& caption,
                        const std::vector<std::filesystem::path>& files);
// Puts the note of `files` in the window's caption after what it says, in place of the note of an
// earlier save.
void ShowSavedInCaption(forms::Form& form, const std::vector<std::filesystem::path>& files);

}  // namespace torve::screens
