#pragma once
// A process of the link program a start here made, as its record names it.

#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace torve::console::linkcontrol {

struct LinkProgramRecord {
  pid_t pid = 0;
  std::uint64_t startTime = 0;  // clock ticks after the system started
  pid_t group = 0;
  bool operator==(const LinkProgramRecord&) const = default;
};

// The link program first, then the processes it started that still ran when last looked at.
using LinkProgramFamily = std::vector<LinkProgramRecord>;

}  // namespace torve::console::linkcontrol
