#pragma once
// Answers a flooding server might send, as large as the client accepts, for the tests and the
// benchmark of what decoding them costs.

#include <cstddef>
#include <string>

#include "ua/BinaryReader.h"
#include "ua/BinaryWriter.h"
#include "ua/Codec.h"

namespace torve::link::testing {

// The fields of a Publish answer of `notifications` data change notifications, each of `count`
// changes whose bytes are `changes`.
inline void WriteDataChangePublish(ua::BinaryWriter& out, std::size_t notifications,
                                   std::size_t count, const ua::BinaryWriter& changes) {
  constexpr std::uint32_t kDataChangeNotification = 811;
  ua::BinaryWriter block;
  block.ArrayLength(count);
  block.Bytes({reinterpret_cast<const char*>(changes.Data().data()), changes.Size()});
  block.Int32(-1);  // diagnostics
  const std::string body(block.Data().begin(), block.Data().end());
  out.UInt32(1);  // subscription
  out.Int32(-1);  // available sequence numbers
  out.Boolean(false);
  out.UInt32(1);  // sequence number
  out.Int64(0);   // publish time
  out.ArrayLength(notifications);
  for (std::size_t n = 0; n < notifications; ++n) {
    ua::WriteExtensionObject(out, ua::NodeId::Number(kDataChangeNotification), body);
  }
  out.Int32(-1);  // results
  out.Int32(-1);  // diagnostics
}

// The fields of a Publish answer of at most `bytes` bytes: data change blocks of the longest body
// a string may hold, each full of the smallest changes (a handle and an empty value).
inline void WritePublishFlood(ua::BinaryWriter& out, std::size_t bytes) {
  constexpr std::size_t kSmallestChange = 5;
  constexpr std::size_t kBlockOverhead = 16;  // node id, encoding and length of each block
  ua::BinaryWriter changes;
  const std::size_t count = (ua::DecodeLimits{}.maxStringBytes - 8) / kSmallestChange;
  for (std::size_t c = 0; c < count; ++c) {
    changes.UInt32(static_cast<std::uint32_t>(c));
    changes.Byte(0);
  }
  const std::size_t body = changes.Size() + 8;  // with the count and the diagnostics
  WriteDataChangePublish(out, bytes / (body + kBlockOverhead) - 1, count, changes);
}

}  // namespace torve::link::testing
