#pragma once
// A session's calls over many nodes, each split into as few requests as the server's operation
// limits allow.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ua/Channel.h"

namespace torve::link {

class ServerBatches {
 public:
  // Calls go over `channel`, which must outlive the batches.
  explicit ServerBatches(ua::Channel& channel) : channel_(channel) {}

  // How many nodes the server takes in one call of each kind, 0 where it sets no limit. Before
  // they are set, every call goes in one part.
  void SetLimits(std::uint32_t nodesPerRead, std::uint32_t nodesPerWrite,
                 std::uint32_t monitoredItemsPerCall) {
    nodesPerRead_ = nodesPerRead;
    nodesPerWrite_ = nodesPerWrite;
    monitoredItemsPerCall_ = monitoredItemsPerCall;
  }

  // The values of the targets; none when a call failed. A target an answer left out has a bad
  // value, and is noted false in `answered` when given.
  std::vector<ua::DataValue> Read(std::span<const ua::ReadTarget> targets,
                                  std::vector<bool>* answered = nullptr);
  // The parts a read of the targets goes in, for reads whose answers are not waited for.
  std::vector<std::span<const ua::ReadTarget>> ReadParts(
      std::span<const ua::ReadTarget> targets) const {
    return PartsWithin(nodesPerRead_, targets);
  }
  // The status the server answered for each target's write; none for a target of a part whose
  // call failed.
  std::vector<std::optional<std::uint32_t>> Write(std::span<const ua::WriteTarget> targets);
  // One result per target; a target left unanswered has a bad status, and why its call failed goes
  // to `failure` when given.
  std::vector<ua::CreatedItem> CreateMonitoredItems(std::uint32_t subscription,
                                                    std::span<const ua::MonitorTarget> targets,
                                                    std::string* failure = nullptr);

 private:
  // The parts, in order, of `targets` that calls of at most `limit` targets each take (0: one
  // part).
  template <typename Target>
  static std::vector<std::span<const Target>> PartsWithin(std::uint32_t limit,
                                                          std::span<const Target> targets) {
    const std::size_t size = limit == 0 ? std::max<std::size_t>(targets.size(), 1) : limit;
    std::vector<std::span<const Target>> parts;
    for (std::size_t start = 0; start < targets.size(); start += size) {
      parts.push_back(targets.subspan(start, std::min(size, targets.size() - start)));
    }
    return parts;
  }
  // The decoded answer to one request; none when the call failed or its answer did not decode.
  template <typename Encode, typename Decode>
  auto Ask(ua::MessageId request, ua::MessageId response, Encode encode, Decode decode)
      -> std::optional<decltype(decode(std::declval<ua::BinaryReader&>()))> {
    auto reply = channel_.Call(request, response, encode);
    if (!reply) return std::nullopt;
    return channel_.DecodeReply(*reply, decode);
  }

  ua::Channel& channel_;
  std::uint32_t nodesPerRead_ = 0;
  std::uint32_t nodesPerWrite_ = 0;
  std::uint32_t monitoredItemsPerCall_ = 0;
};

}  // namespace torve::link
