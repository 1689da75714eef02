/*
 * Gathers what the system tells of itself, its user and its processors into one record. A source
 * that fails is not reported: its fields keep their defaults or take a fallback. The kernel's
 * release and the os-release text pass through the parsing helpers.
 */
#include "torve/sys/SystemInfo.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "SystemInfoParsing.h"

namespace torve::sys {
namespace {

std::string FileText(const char* path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ReadUser(SystemInfo& info) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // The account is that of the effective user id; USER is asked only when no entry is found, and
  // the full name then stays unset.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr) {
    info.userName = found->pw_name;
    info.userFullName = FullNameOf(found->pw_gecos != nullptr ? found->pw_gecos : "");
    return;
  }
  if (const char* user = std::getenv("USER"); user != nullptr) info.userName = user;
}

}  // namespace

SystemInfo ReadSystemInfo() {
  SystemInfo info;
  ReadUser(info);
  char host[256] = {};
  // One byte is held back, so a name that fills the rest still ends in a null.
  if (::gethostname(host, sizeof host - 1) == 0) info.computerName = host;
  utsname names{};
  if (::uname(&names) == 0) {
    info.osName = names.sysname;
    info.osRelease = names.release;
    info.processorType = names.machine;
    const ReleaseNumbers numbers = ParseRelease(info.osRelease);
    info.majorVersion = numbers.major;
    info.minorVersion = numbers.minor;
    info.build = numbers.build;
  }
  info.osProductName = PrettyName(FileText("/etc/os-release"));
  if (info.osProductName.empty()) info.osProductName = info.osName;
  const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
  info.processorCount = processors > 0 ? static_cast<int>(processors) : 0;
  return info;
}

}  // namespace torve::sys
