#include "torve/common/ui/SystemInfo.h"

#include "torve/textio/Encoding.h"

namespace torve::screens {

void GetUserAndComputerName(UserComputerInfo& info, const sys::SystemInfo& system) {
  info.UserName = textio::Utf8ToCp1252(system.userName);
  info.ComputerName = textio::Utf8ToCp1252(system.computerName);
}

void GetUserAndComputerName(UserComputerInfo& info) {
  GetUserAndComputerName(info, sys::ReadSystemInfo());
}

void GetWindowsRegistration(WindowsRegistrationInfo& info, const sys::SystemInfo& system) {
  info = WindowsRegistrationInfo{};
  info.ProductName = textio::Utf8ToCp1252(system.osProductName);
  info.Version = textio::Utf8ToCp1252(system.osName);
  info.VersionNumber = textio::Utf8ToCp1252(system.osRelease);
}

void GetWindowsRegistration(WindowsRegistrationInfo& info) {
  GetWindowsRegistration(info, sys::ReadSystemInfo());
}

std::string KeyboardTypeName(int code) {
  static const char* const kNames[] = {
      "IBM\xAE PC/XT\xAE ( ) or compatible (83-key) keyboard",
      "Olivetti\xAE ICO (102-key) keyboard",
      "IBM PC/AT\xAE (84-key) or similar keyboard",
      "IBM enhanced (101- or 102-key) keyboard",
      "Nokia\xAE 1050 and similar keyboards",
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

void GetOsVersion(OsVersionInfo& info, const sys::SystemInfo& system) {
  info = OsVersionInfo{};
  info.MajorVersion = static_cast<std::uint32_t>(system.majorVersion);
  info.MinorVersion = static_cast<std::uint32_t>(system.minorVersion);
  info.BuildNumber = static_cast<std::uint32_t>(system.build);
}

void GetOsVersion(OsVersionInfo& info) {
  GetOsVersion(info, sys::ReadSystemInfo());
}

}  // namespace torve::screens
