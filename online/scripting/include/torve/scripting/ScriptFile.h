#pragma once
// A script file <NAME>_Pre.scp or <NAME>_Post.scp: the status line, the date line of the save and
// the script text, Windows-1252 text with CR LF line ends.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "torve/fs/Result.h"
#include "torve/online/ControllerContext.h"
#include "torve/scripting/ScriptCalls.h"
#include "torve/ui/Clock.h"

namespace torve::scripting {

// "Status PreProcess = ON" / "... = OFF", or the PostProcess phrases.
std::string StatusPhrase(ScriptKind kind, bool on);

// Why a script file is not taken: its line (from 1) and what is wrong there.
struct ScriptFileRefusal {
  int line = 0;
  std::string reason;
};

// What the lines of a script file give.
struct ScriptFileText {
  std::string text;                          // lines 3 on, as they stand, joined with CR LF
  bool enabled = false;                      // the switch of the status line
  std::optional<ScriptFileRefusal> refusal;  // set when the file is not taken
};

// Reads the layout the editors write: line 1 is exactly the ON or the OFF phrase of `kind`, line
// 2 is the date and time of the save, and every later line is script text kept byte for byte,
// whatever it holds (a phrase or a date in a comment, a time, empty lines). A file whose first two
// lines are not so is refused with the line that breaks the layout.
ScriptFileText ReadScriptLines(const std::vector<std::string>& lines, ScriptKind kind);

// The file's bytes: the status line, `dateLine`, the pad text (its line breaks made CR LF) and
// one CR LF.
std::string ScriptFileBytes(ScriptKind kind, bool enabled, std::string_view dateLine,
                            std::string_view padText);

// <folder>/<NAME>_Pre.scp or _Post.scp of `context`, found without case; nothing when the
// controller has no folder.
std::optional<std::filesystem::path> ScriptFilePath(const online::ControllerContext& context,
                                                    ScriptKind kind);

// The switch the script file of `context` holds in its status line; nothing when there is no
// file, it cannot be read or it is refused.
std::optional<bool> ReadScriptSwitch(const online::ControllerContext& context, ScriptKind kind);

// Replaces (or creates) the script file of `context` with the status line, the date and time of
// `now` and `padText`; the old file stays whole when the write fails.
fs::Status WriteScriptFile(const online::ControllerContext& context, ScriptKind kind, bool enabled,
                           ui::WallTime now, std::string_view padText);

}  // namespace torve::scripting
