#include "torve/processlink/InstalledLinkLibrary.h"

#include <cstdint>

namespace torve::processlink {

int InstalledLinkLibrary::Initialize(const std::string& name, long readCount, long writeCount,
                                     int opcSwitch, const std::string& server1,
                                     const std::string& server2, const std::string& topic,
                                     const std::string& computer) {
  return library_.INITIALIZE(name.c_str(), static_cast<std::int32_t>(readCount),
                             static_cast<std::int32_t>(writeCount), opcSwitch, server1.c_str(),
                             server2.c_str(), topic.c_str(), computer.c_str());
}

// The name's length is the library's flag: a tag of no name is kept empty.
int InstalledLinkLibrary::AddTag(long index, const std::string& name, long length) {
  return library_.ADD_TAG(static_cast<std::uint32_t>(index), name.c_str(),
                          static_cast<std::int32_t>(length));
}

int InstalledLinkLibrary::ReadValueList(float* values) {
  return library_.READ_VALUE_LIST(values);
}

int InstalledLinkLibrary::WriteValue(const std::string& name, float value) {
  return library_.WRITE_VALUE(name.c_str(), value);
}

int InstalledLinkLibrary::WriteValueList(const float* values) {
  return library_.WRITE_VALUE_LIST(values);
}

}  // namespace torve::processlink
