#pragma once
// The records of the system-information page of the main menu, filled from the running system.

#include <cstdint>
#include <filesystem>
#include <string>

namespace torve::common::ui {

struct UserComputerInfo {
  std::string UserName;
  std::string ComputerName;
};

// The operating system's registration. Linux keeps no registered owner or organisation (they stay
// empty); the product name, version name and version number come from its os-release file.
struct WindowsRegistrationInfo {
  std::string RegisteredOwner;
  std::string RegisteredOrganization;
  std::string ProductName;
  std::string Version;
  std::string VersionNumber;
};

struct KeyboardInfo {
  std::string KeyboardType;
  std::string FunctionKeys;
};

struct OsVersionInfo {
  std::uint32_t MajorVersion = 0;
  std::uint32_t MinorVersion = 0;
  std::uint32_t BuildNumber = 0;
  std::uint32_t PlatformId = 0;  // no platform code on Linux: 0
};

void GetUserAndComputerName(UserComputerInfo& info);
// Reads /etc/os-release; a file that cannot be read leaves every field empty.
void GetWindowsRegistration(WindowsRegistrationInfo& info);
void ReadOsRelease(const std::filesystem::path& file, WindowsRegistrationInfo& info);
// Linux reports no keyboard type: the enhanced 101/102-key keyboard (type 4) with 12 function
// keys, which every PC keyboard of today is.
void GetKeyboardTypeName(KeyboardInfo& info);
// The name of keyboard type 1..7; any other code gives an empty text.
std::string KeyboardTypeName(int code);
// The kernel's release "major.minor.build...".
void GetOsVersion(OsVersionInfo& info);
OsVersionInfo ParseKernelRelease(const std::string& release);

}  // namespace torve::common::ui
