#pragma once
// The server's standard nodes and the statuses a UaSession's parts share.

#include <cstdint>

namespace torve::link::uasession {

inline constexpr std::uint32_t kMaxNodesPerRead = 11705;
inline constexpr std::uint32_t kMaxNodesPerWrite = 11707;
inline constexpr std::uint32_t kMaxMonitoredItemsPerCall = 11714;
inline constexpr std::uint32_t kNamespaceArray = 2255;
// The client handle of the monitored item that watches the server's namespace table in each
// subscription; items' handles start at 1.
inline constexpr std::uint32_t kNamespaceTableHandle = 0;
// The status of a node or monitored item the server did not answer for.
inline constexpr std::uint32_t kUnanswered = 0x80000000;

}  // namespace torve::link::uasession
