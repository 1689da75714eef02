#pragma once
// Saving a picture of a screen as a bitmap file in the controller's folder.

#include <filesystem>
#include <functional>
#include <string>

#include "torve/common/ui/ProgramProfile.h"
#include "torve/forms/Form.h"

namespace torve::screens {

// Says that a save is done: gets the note of what was written where and when (SavedNote).
using SavedConfirmation = std::function<void(const std::string& note)>;

// Asks for a file name (input box titled with the program's title) and saves a picture of the
// form, after the program's wait, as far as the stretched design area reaches, as
// `<controllerFolder>/<name>.BMP`. An empty name cancels. A name with a folder part (a slash, a
// backslash, a drive colon) or that is "." or ".." is refused with a message, and so is a save
// that fails, with its cause; a failed save leaves any earlier file of that name as it was. A
// save done is said through `confirm`, or without one in the form's caption (ShowSavedInCaption).
// Returns true when the file was written.
bool SaveScreenImage(forms::Form& form, const std::filesystem::path& controllerFolder,
                     const ProgramProfile& program = WorkbenchProfile(),
                     const SavedConfirmation& confirm = {});

// True for a file name without folder parts that names a file inside its folder.
bool IsPlainFileName(const std::string& name);

}  // namespace torve::screens
