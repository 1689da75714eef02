#pragma once
// Whether a template's controller files are ones the workbench takes: a template is cloned only
// when they are, so that no new controller starts from files every program refuses.

#include <filesystem>
#include <optional>
#include <string>

namespace torve::wizard {

// The refusal of the first of template `templateName`'s tag, model, tuning and process-data files
// (`<offlineDir>/template/<T>/<T>.tv1` .. `.tv4`) that the workbench's reading does not take, or
// that is empty, naming the file and its line; nothing when every one present is taken (a missing
// file is the clone's own to report). The headers are not looked at: the clone writes its own.
std::optional<std::string> TemplateRefusal(const std::filesystem::path& offlineDir,
                                           const std::string& templateName);

}  // namespace torve::wizard
