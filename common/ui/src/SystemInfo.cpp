#include "torve/common/ui/SystemInfo.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>

namespace torve::common::ui {
namespace {

// The value of KEY=value or KEY="value" lines of an os-release file.
std::string Unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

void GetUserAndComputerName(UserComputerInfo& info) {
  info.UserName.clear();
  if (const passwd* user = getpwuid(geteuid()); user != nullptr && user->pw_name != nullptr) {
    info.UserName = user->pw_name;
  } else if (const char* name = std::getenv("USER"); name != nullptr) {
    info.UserName = name;
  }
  std::array<char, 256> host{};
  info.ComputerName = gethostname(host.data(), host.size() - 1) == 0 ? host.data() : "";
}

void ReadOsRelease(const std::filesystem::path& file, WindowsRegistrationInfo& info) {
  info = WindowsRegistrationInfo{};
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = Unquote(line.substr(equals + 1));
    if (key == "PRETTY_NAME") info.ProductName = value;
    if (key == "NAME") info.Version = value;
    if (key == "VERSION_ID") info.VersionNumber = value;
  }
}

void GetWindowsRegistration(WindowsRegistrationInfo& info) {
  ReadOsRelease("/etc/os-release", info);
}

std::string KeyboardTypeName(int code) {
  static const char* const kNames[] = {
      "IBM\u00ae PC/XT\u00ae ( ) or compatible (83-key) keyboard",
      "Olivetti\u00ae ICO (102-key) keyboard",
      "IBM PC/AT\u00ae (84-key) or similar keyboard",
      "IBM enhanced (101- or 102-key) keyboard",
      "Nokia\u00ae 1050 and similar keyboards",
      "Nokia 9140 and similar keyboards",
      "Japanese keyboard",
  };
  if (code < 1 || code > 7) return "";
  return kNames[code - 1];
}

void GetKeyboardTypeName(KeyboardInfo& info) {
  constexpr int kEnhancedKeyboard = 4;
  constexpr int kFunctionKeys = 12;
  info.KeyboardType = KeyboardTypeName(kEnhancedKeyboard);
  info.FunctionKeys = std::to_string(kFunctionKeys);
}

OsVersionInfo ParseKernelRelease(const std::string& release) {
  OsVersionInfo info;
  std::uint32_t* const parts[] = {&info.MajorVersion, &info.MinorVersion, &info.BuildNumber};
  std::size_t at = 0;
  for (std::uint32_t* part : parts) {
    std::size_t digits = at;
    while (digits < release.size() && release[digits] >= '0' && release[digits] <= '9') ++digits;
    if (digits == at) break;
    *part = static_cast<std::uint32_t>(std::strtoul(release.substr(at, digits - at).c_str(),
                                                    nullptr, 10));
    if (digits >= release.size() || release[digits] != '.') break;
    at = digits + 1;
  }
  return info;
}

void GetOsVersion(OsVersionInfo& info) {
  utsname names{};
  info = uname(&names) == 0 ? ParseKernelRelease(names.release) : OsVersionInfo{};
}

}  // namespace torve::common::ui
