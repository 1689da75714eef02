// A UaSession's calls over many nodes, in batches within the server's operation limits.

#include <algorithm>

#include "UaSession.h"
#include "UaSessionNodes.h"

namespace torve::link {

using namespace uasession;
using ua::MessageId;

// A limit of 0 means no limit: all `count` nodes go in one call. The result is at least 1 even for
// no nodes, since the callers' loops advance by it. A limit of 100 splits 250 nodes into 100, 100
// and 50.
std::size_t UaSession::BatchOf(std::uint32_t limit, std::size_t count) {
  return limit == 0 ? std::max<std::size_t>(count, 1) : limit;
}

// Gives one value per target, in the targets' order, or nothing at all when a call fails, so
// callers compare the sizes before they index.
std::vector<ua::DataValue> UaSession::ReadValues(std::span<const ua::ReadTarget> targets,
                                                 std::vector<bool>* answered) {
  std::vector<ua::DataValue> values;
  if (answered != nullptr) answered->clear();
  const std::size_t batch = BatchOf(maxNodesPerRead_, targets.size());
  for (std::size_t start = 0; start < targets.size(); start += batch) {
    const auto part = targets.subspan(start, std::min(batch, targets.size() - start));
    auto reply = channel_->Call(MessageId::ReadRequest, MessageId::ReadResponse,
                                [&](ua::BinaryWriter& out) { ua::WriteRead(out, part); });
    auto read = reply ? channel_->DecodeReply(*reply,
                                              [&](ua::BinaryReader& in) {
                                                return ua::ReadReadResults(in, part.size());
                                              })
                      : std::nullopt;
    // The values of earlier parts are dropped too, while `answered` keeps their entries: it counts
    // only when values came back.
    if (!read) return {};
    values.insert(values.end(), read->begin(), read->end());
    if (answered != nullptr) answered->insert(answered->end(), read->size(), true);
    // Nodes the answer left out are unanswered: bad, the others' values stand.
    const std::size_t missing = part.size() - read->size();
    // Filling up to the part's size keeps the next part's values at their targets' positions: 48
    // values for a part of 50 are followed by two unanswered ones.
    values.insert(values.end(), missing, ua::DataValue{{}, kUnanswered, 0});
    if (answered != nullptr) answered->insert(answered->end(), missing, false);
  }
  return values;
}

// Unlike a read, a failed call keeps the results of the parts before it, whose items the server
// has already answered for. `failure` is written only then, so the caller passes it in empty.
std::vector<ua::CreatedItem> UaSession::CreateMonitoredItems(
    std::uint32_t subscription, std::span<const ua::MonitorTarget> targets, std::string* failure) {
  std::vector<ua::CreatedItem> results(targets.size(), ua::CreatedItem{kUnanswered, 0});
  const std::size_t batch = BatchOf(maxMonitoredItemsPerCall_, targets.size());
  for (std::size_t start = 0; start < targets.size(); start += batch) {
    const auto part = targets.subspan(start, std::min(batch, targets.size() - start));
    auto reply = channel_->Call(
        MessageId::CreateMonitoredItemsRequest, MessageId::CreateMonitoredItemsResponse,
        [&](ua::BinaryWriter& out) { ua::WriteCreateMonitoredItems(out, subscription, part); });
    auto created =
        reply ? channel_->DecodeReply(*reply,
                                      [&](ua::BinaryReader& in) {
                                        return ua::ReadCreateMonitoredItems(in, part.size());
                                      })
              : std::nullopt;
    if (!created) {
      if (failure != nullptr) *failure = CallFailure(*channel_);
      return results;
    }
    // An answer shorter than its part leaves the remaining entries at kUnanswered.
    std::copy(created->begin(), created->end(), results.begin() + static_cast<long>(start));
  }
  return results;
}

}  // namespace torve::link
