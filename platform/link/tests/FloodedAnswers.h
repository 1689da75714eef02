#pragma once
// Answers a flooding server might send, as large as the client accepts, for the tests and the
// benchmark of what decoding them costs.

#include <cstddef>
#include <string>

#include "ua/BinaryReader.h"
#include "ua/BinaryWriter.h"
#include "ua/Codec.h"

namespace torve::link::testing {

// The fields of a Publish answer of at most `bytes` bytes: data change blocks of the longest body
// a string may hold, each full of the smallest changes (a handle and an empty value).
inline void WritePublishFlood(ua::BinaryWriter& out, std::size_t bytes) {
  constexpr std::uint32_t kDataChangeNotification = 811;
  constexpr std::size_t kSmallestChange = 5;
  constexpr std::size_t kBlockOverhead = 16;  // node id, encoding and length of each block
  ua::BinaryWriter block;
  const std::size_t changes = (ua::DecodeLimits{}.maxStringBytes - 8) / kSmallestChange;
  block.ArrayLength(changes);
  for (std::size_t c = 0; c < changes; ++c) {
    block.UInt32(static_cast<std::uint32_t>(c));
    block.Byte(0);
  }
  block.Int32(-1);  // diagnostics
  const std::string body(block.Data().begin(), block.Data().end());
  out.UInt32(1);  // subscription
  out.Int32(-1);  // available sequence numbers
  out.Boolean(false);
  out.UInt32(1);  // sequence number
  out.Int64(0);   // publish time
  const std::size_t blocks = bytes / (body.size() + kBlockOverhead) - 1;
  out.ArrayLength(blocks);
  for (std::size_t b = 0; b < blocks; ++b) {
    ua::WriteExtensionObject(out, ua::NodeId::Number(kDataChangeNotification), body);
  }
  out.Int32(-1);  // results
  out.Int32(-1);  // diagnostics
}

}  // namespace torve::link::testing
