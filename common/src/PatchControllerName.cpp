#include <cstdint>

#include "torve/common/FsErrors.h"
#include "torve/common/Helpers.h"
#include "torve/common/Limits.h"
#include "torve/common/Text.h"
#include "torve/fs/Files.h"

namespace torve::common {
namespace {

constexpr std::size_t NameFieldBytes = ControllerNameWidth + 2;

bool EndsLine(std::string_view bytes, std::size_t at) {
  return at == bytes.size() || bytes[at] == '\r' || bytes[at] == '\n';
}

// True when a line starting at `at` is a double-quoted 8-character name and nothing more.
bool IsNameLine(std::string_view bytes, std::size_t at) {
  if (at + NameFieldBytes > bytes.size()) return false;
  if (bytes[at] != '"' || bytes[at + NameFieldBytes - 1] != '"') return false;
  for (std::size_t i = at + 1; i < at + NameFieldBytes - 1; ++i) {
    if (bytes[i] == '"' || bytes[i] == '\r' || bytes[i] == '\n') return false;
  }
  return EndsLine(bytes, at + NameFieldBytes);
}

// The byte offset of the controller-name line, if the file has one where controller files keep it.
std::optional<std::size_t> NameLineOffset(std::string_view bytes) {
  if (IsNameLine(bytes, 0)) return 0;
  if (!bytes.starts_with("\"VERSION")) return std::nullopt;
  const auto lineEnd = bytes.find('\n');
  if (lineEnd == std::string_view::npos) return std::nullopt;
  if (IsNameLine(bytes, lineEnd + 1)) return lineEnd + 1;
  return std::nullopt;
}

}  // namespace

void PatchControllerName(const std::filesystem::path& target, std::string_view name) {
  const auto bytes = fs::ReadFile(target);
  if (!bytes) throw ToFileError(bytes.error());
  const auto offset = NameLineOffset(bytes.value());
  if (!offset) {
    throw FileError(ErrPathAccess, "No controller name line in " + target.string());
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  const std::string field = "\"" + FixedWidth(name, ControllerNameWidth) + "\"";
#pragma GCC diagnostic pop
  if (const auto patched = fs::PatchBytes(target, *offset, field); !patched) {
    throw ToFileError(patched.error());
  }
}

}  // namespace torve::common
