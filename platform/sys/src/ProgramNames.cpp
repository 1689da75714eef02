#include "torve/sys/ProgramNames.h"

#include <array>
#include <cerrno>
#include <system_error>

#include "torve/fs/Resolve.h"

namespace torve::sys {
namespace {

// The system's programs and libraries, and the outside files its programs look for by name: the
// DDE link program and the two OPC client libraries, whose place the link layer takes here (no
// such files are built, so looking for them finds nothing unless one is installed).
constexpr std::array kNames{
    ProgramName{"torve.exe", "torve"},
    ProgramName{"torve1.exe", "torve1"},
    ProgramName{"torventx.dll", "libtorventx.so"},
    ProgramName{"torvelnk.dll", "libtorvelnk.so"},
    ProgramName{"torveid.exe", "torveid"},
    ProgramName{"torvewiz.exe", "torvewiz"},
    ProgramName{"torvedde.exe", "torvedde"},
    ProgramName{"VEDevuro.dll", "libvedevuro.so"},
    ProgramName{"RtpOpcDa.dll", "librtpopcda.so"},
};

}  // namespace

std::span<const ProgramName> ProgramNames() {
  return kNames;
}

std::optional<std::string_view> LinuxFileName(std::string_view windowsName) {
  for (const ProgramName& name : kNames) {
    if (fs::SameNameIgnoringCase(name.windowsName, windowsName)) return name.linuxName;
  }
  return std::nullopt;
}

fs::Result<std::filesystem::path> ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::ErrorFromErrno(ec.value(), "finding the running program's folder");
  return program.parent_path();
}

}  // namespace torve::sys
