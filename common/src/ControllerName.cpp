/*
 * Compares, checks and shapes controller names. The yes-or-no checks look at the name without its
 * trailing blanks, while the shaping functions give upper case, either cut to the field width or
 * padded to it as well.
 */
#include "torve/common/ControllerName.h"

#include "torve/common/Limits.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"

namespace torve::common {

bool CheckControllerName(ui::Dialogs& dialogs, std::string_view expected, std::string_view found,
                         const std::filesystem::path& file) {
  const auto refusal = ForeignFileRefusal(expected, found, file.string());
  if (!refusal) return true;
  ui::MsgBox(dialogs, *refusal, ui::Buttons::OK, ui::Icon::Stop, WorkbenchTitle);
  return false;
}

bool IsRefusedInControllerName(char c) {
  // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20; the cast
  // keeps them from being refused as control characters.
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F) return true;
  return std::string_view(" ./\\\"*?<>|:").find(c) != std::string_view::npos;
}

bool IsUsableControllerName(std::string_view name) {
  const std::string trimmed = TrimRight(name);
  if (trimmed.empty() || trimmed.size() > ControllerNameWidth) return false;
  // Only trailing blanks were removed, so a name with a leading blank fails this letter test.
  const char first = ToUpper(trimmed.substr(0, 1))[0];
  if (first < 'A' || first > 'Z') return false;
  for (const char c : trimmed) {
    if (IsRefusedInControllerName(c)) return false;
  }
  return true;
}

std::string TakeControllerName(std::string_view typed) {
  // Cuts but does not pad, unlike ControllerNameField, so a short name keeps its length.
  return ToUpper(typed.substr(0, ControllerNameWidth));
}

std::string ControllerNameField(std::string_view name) {
  return FixedWidth(ToUpper(name), ControllerNameWidth);
}

std::string ControllerFileName(std::string_view name, std::string_view extension) {
  return TrimRight(name) + std::string(extension);
}

}  // namespace torve::common
