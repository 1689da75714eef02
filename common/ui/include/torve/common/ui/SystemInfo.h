#pragma once
// The records of the system-information page of the main menu, filled from the running system.
// Their texts are the program's Windows-1252 text, ready for the page's labels.

#include <cstdint>
#include <string>

#include "torve/sys/SystemInfo.h"

namespace torve::screens {

struct UserComputerInfo {
  std::string UserName;
  std::string ComputerName;
};

// The operating system's registration. Linux keeps no registered owner or organisation (they stay
// empty); the product name is the distribution's, the version name the kernel's name ("Linux")
// and the version number its release.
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

// Each routine fills its record from the running system, or from `system` as read before.
void GetUserAndComputerName(UserComputerInfo& info);
void GetUserAndComputerName(UserComputerInfo& info, const sys::SystemInfo& system);
void GetWindowsRegistration(WindowsRegistrationInfo& info);
void GetWindowsRegistration(WindowsRegistrationInfo& info, const sys::SystemInfo& system);
// Linux reports no keyboard type: the enhanced 101/102-key keyboard (type 4) with 12 function
// keys, which every PC keyboard of today is.
void GetKeyboardTypeName(KeyboardInfo& info);
// The name of keyboard type 1..7; any other code gives an empty text.
std::string KeyboardTypeName(int code);
// The leading numbers of the kernel's release "major.minor.build...".
void GetOsVersion(OsVersionInfo& info);
void GetOsVersion(OsVersionInfo& info, const sys::SystemInfo& system);

}  // namespace torve::screens
