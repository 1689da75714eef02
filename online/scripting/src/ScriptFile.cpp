/*
 * Turns a script's switch, save date and text into the bytes of its file and back. Reading and
 * writing build the status line with the same function, so a change of its wording makes files
 * saved earlier unreadable. Reading checks the first two lines before it takes anything over.
 */
#include "torve/scripting/ScriptFile.h"

#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/online/Report.h"
#include "torve/script/Conversions.h"
#include "torve/textio/Lines.h"

namespace torve::scripting {
namespace {

constexpr std::string_view CrLf = "\r\n";

const char* ProcessWord(ScriptKind kind) {
  return kind == ScriptKind::Pre ? "PreProcess" : "PostProcess";
}

// The pad's line breaks (CR LF, a lone LF or a lone CR) as CR LF.
std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += CrLf;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string StatusPhrase(ScriptKind kind, bool on) {
  return std::string("Status ") + ProcessWord(kind) + (on ? " = ON" : " = OFF");
}

ScriptFileText ReadScriptLines(const std::vector<std::string>& lines, ScriptKind kind) {
  ScriptFileText result;
  const std::string on = StatusPhrase(kind, true);
  const std::string off = StatusPhrase(kind, false);
  if (lines.empty() || (lines[0] != on && lines[0] != off)) {
    result.refusal = ScriptFileRefusal{1, "line 1 is not \"" + on + "\" or \"" + off + "\""};
    return result;
  }
  // The size is tested first because a file of one line has no lines[1]. A file of just two good
  // lines is accepted and gives an empty text.
  if (lines.size() < 2 || !script::TextAsDate(lines[1])) {
    result.refusal = ScriptFileRefusal{2, "line 2 is not the date and time of the save"};
    return result;
  }
  result.enabled = lines[0] == on;
  for (std::size_t k = 2; k < lines.size(); ++k) {
    // The separator goes before every script line but the first, so "a", "" and "b" give
    // "a\r\n\r\nb" with no break at the end.
    if (k > 2) result.text += CrLf;
    result.text += lines[k];
  }
  return result;
}

std::string ScriptFileBytes(ScriptKind kind, bool enabled, std::string_view dateLine,
                            std::string_view padText) {
  std::string bytes = StatusPhrase(kind, enabled);
  bytes += CrLf;
  bytes += dateLine;
  bytes += CrLf;
  bytes += WithCrLf(padText);
  bytes += CrLf;
  return bytes;
}

std::optional<std::filesystem::path> ScriptFilePath(const online::ControllerContext& context,
                                                    ScriptKind kind) {
  if (context.Folder.empty()) return std::nullopt;
  return context.PathOf(kind == ScriptKind::Pre ? "_Pre.scp" : "_Post.scp");
}

std::optional<bool> ReadScriptSwitch(const online::ControllerContext& context, ScriptKind kind) {
  const auto path = ScriptFilePath(context, kind);
  const auto found = path ? fs::FindFile(*path) : std::nullopt;
  if (!found) return std::nullopt;
  const auto lines = textio::ReadFileLines(*found);
  if (!lines) return std::nullopt;
  const ScriptFileText content = ReadScriptLines(*lines, kind);
  // A refused file yields nothing rather than false, so the caller can tell it from a script that
  // is switched off.
  if (content.refusal) return std::nullopt;
  return content.enabled;
}

fs::Status WriteScriptFile(const online::ControllerContext& context, ScriptKind kind, bool enabled,
                           ui::WallTime now, std::string_view padText) {
  const auto path = ScriptFilePath(context, kind);
  if (!path) {
    return fs::Error{fs::ErrorKind::BadName, 0,
                     "the controller " + context.Name + " has no folder for its script"};
  }
  return fs::ReplaceFile(*path, ScriptFileBytes(kind, enabled, online::GeneralDate(now), padText));
}

}  // namespace torve::scripting
