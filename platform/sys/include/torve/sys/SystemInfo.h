#pragma once
// User, machine and operating system, for the system-information box.

#include <string>

namespace torve::sys {

struct SystemInfo {
  std::string userName;       // the logon name
  std::string userFullName;   // the full name the account carries (may be empty)
  std::string computerName;   // the host name
  std::string osProductName;  // e.g. "Debian GNU/Linux 12 (bookworm)"; else the kernel's name
  std::string osName;         // the kernel's name, "Linux"
  std::string osRelease;      // the kernel's release, e.g. "6.1.0-18-amd64"
  int majorVersion = 0;       // the leading numbers of osRelease: 6
  int minorVersion = 0;       // 1
  int build = 0;              // 0
  std::string processorType;  // e.g. "x86_64"
  int processorCount = 0;     // processors online
};

// Gathers the values; a value the system does not give stays empty or 0.
SystemInfo ReadSystemInfo();

}  // namespace torve::sys
