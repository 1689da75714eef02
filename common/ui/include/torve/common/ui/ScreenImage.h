#pragma once
// Saving a picture of a screen as a bitmap file in the controller's folder.

#include <filesystem>
#include <string>

#include "torve/forms/Form.h"

namespace torve::screens {

// Asks for a file name (input box titled "TORVE") and saves a picture of the form, as far as the
// stretched design area reaches, as `<controllerFolder>/<name>.BMP`. An empty name cancels. A name
// with a folder part (a slash, a backslash, a drive colon) or that is "." or ".." is refused with
// a message, and so is a save that fails; a failed save leaves any earlier file of that name as
// it was. Returns true when the file was written.
bool SaveScreenImage(forms::Form& form, const std::filesystem::path& controllerFolder);

// True for a file name without folder parts that names a file inside its folder.
bool IsPlainFileName(const std::string& name);

}  // namespace torve::screens
