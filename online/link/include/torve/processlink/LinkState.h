#pragma once
// The process link's state of the current controller: its configuration, the link tag list in
// link order with its two counts, what was last registered with the link library, and the way
// to that library.

#include <string>
#include <vector>

#include "torve/processlink/DcsTagConfig.h"

namespace torve::processlink {

// The two exports of the link library through which the tags are registered.
class LinkLibrary {
 public:
  virtual ~LinkLibrary() = default;
  // Starts a new tag set; opcSwitch is -1 for OPC, 0 for DDE. Returns 1.
  virtual int Initialize(const std::string& name, long readCount, long writeCount, int opcSwitch,
                         const std::string& server1, const std::string& server2,
                         const std::string& topic, const std::string& computer) = 0;
  // Stores the tag in slot `index`; returns 1, or 0 when it refuses it.
  virtual int AddTag(long index, const std::string& name, long length) = 0;
};

inline constexpr int LinkTagCapacity = 3010;
inline constexpr long LibraryTagCapacity = 2621;  // indexes 0..2620

struct LinkTagCounts {
  int ReadCount = 0;
  int WriteCount = 0;
};

struct LinkState {
  DcsTagConfig Config;
  // Entries 1..ReadCount the read part, then WriteCount entries of the write part.
  std::vector<std::string> LinkTagList{std::string()};
  LinkTagCounts Counts;
  long RegisteredReadCount = 0;
  long RegisteredWriteCount = 0;
  std::string OpcMachineName;
  // Set around a write that is to rewrite the interface file alone.
  bool WriteInterfaceOnly = false;
  // The link library; none until its loader is wired in.
  LinkLibrary* Library = nullptr;
};

}  // namespace torve::processlink
