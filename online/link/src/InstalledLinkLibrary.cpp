#include "torve/processlink/InstalledLinkLibrary.h"

#include <cstdint>

#include "torve/forms/Services.h"
#include "torve/sys/ProgramNames.h"

namespace torve::processlink {

bool InstalledLinkLibrary::Ready() {
  if (!library_.Load()) return false;
  if (!hosted_) {
    library_.AttachHost(forms::Env().Clock(), forms::Env().Dialogs());
    hosted_ = true;
  }
  return true;
}

int InstalledLinkLibrary::Initialize(const std::string& name, long readCount, long writeCount,
                                     int opcSwitch, const std::string& server1,
                                     const std::string& server2, const std::string& topic,
                                     const std::string& computer) {
  if (!Ready()) return 0;
  return library_.INITIALIZE(name.c_str(), static_cast<std::int32_t>(readCount),
                             static_cast<std::int32_t>(writeCount), opcSwitch, server1.c_str(),
                             server2.c_str(), topic.c_str(), computer.c_str());
}

// The name's length is the library's flag: a tag of no name is kept empty.
int InstalledLinkLibrary::AddTag(long index, const std::string& name, long length) {
  if (!Ready()) return 0;
  return library_.ADD_TAG(static_cast<std::uint32_t>(index), name.c_str(),
                          static_cast<std::int32_t>(length));
}

int InstalledLinkLibrary::ReadValueList(float* values) {
  return Ready() ? library_.READ_VALUE_LIST(values) : 0;
}

int InstalledLinkLibrary::WriteValue(const std::string& name, float value) {
  return Ready() ? library_.WRITE_VALUE(name.c_str(), value) : 0;
}

int InstalledLinkLibrary::WriteValueList(const float* values) {
  return Ready() ? library_.WRITE_VALUE_LIST(values) : 0;
}

int InstalledLinkLibrary::StartCommunications() {
  return Ready() ? library_.START_COMMUNICATIONS() : 0;
}

int InstalledLinkLibrary::StopCommunications() {
  return Ready() ? library_.STOP_COMMUNICATIONS() : 0;
}

int InstalledLinkLibrary::SetFrequency(int seconds) {
  return Ready() ? library_.SET_FREQUENCY(seconds) : 0;
}

float InstalledLinkLibrary::ReadPercent() {
  return Ready() ? library_.READ_PERCENT() : 0.0f;
}

int InstalledLinkLibrary::DebugMode(int on) {
  return Ready() ? library_.DEBUG_MODE(on) : 0;
}

void InstalledLinkLibrary::Detach() {
  if (!hosted_) return;
  library_.DetachHost();
  hosted_ = false;
}

namespace {

// Both live until the process ends and are never destroyed: the host lent to the library stands
// on the program's clock, which is gone by the time static objects would be destroyed (the host
// is taken back before, see ProgramLinkHostRelease).
InstalledLinkLibrary& Installed() {
  static auto* const installed = [] {
    const auto folder = sys::ProgramFolder();
    const std::string name(sys::LinuxFileName("torvelnk.dll").value_or("libtorvelnk.so"));
    auto* file =
        new linklib::LinkLibrary(folder ? folder.value() / name : std::filesystem::path(name));
    return new InstalledLinkLibrary(*file);
  }();
  return *installed;
}

}  // namespace

LinkLibrary& ProgramLinkLibrary() {
  return Installed();
}

ProgramLinkHostRelease::~ProgramLinkHostRelease() {
  Installed().Detach();
}

}  // namespace torve::processlink
