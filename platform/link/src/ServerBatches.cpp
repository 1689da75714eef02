// The batch loop of a session's calls over many nodes: the parts within the server's limits.

#include "ServerBatches.h"

#include "SessionSetup.h"
#include "UaSessionNodes.h"

namespace torve::link {

using ua::MessageId;

// Joins the parts' answers in order, each padded to its part's size, so value i belongs to target
// i. With a limit of 100, 250 targets go as 100, 100 and 50.
std::vector<ua::DataValue> ServerBatches::Read(std::span<const ua::ReadTarget> targets,
                                               std::vector<bool>* answered) {
  std::vector<ua::DataValue> values;
  if (answered != nullptr) answered->clear();
  for (const auto part : ReadParts(targets)) {
    auto read = Ask(
        MessageId::ReadRequest, MessageId::ReadResponse,
        [&](ua::BinaryWriter& out) { ua::WriteRead(out, part); },
        [&](ua::BinaryReader& in) { return ua::ReadReadResults(in, part.size()); });
    // One failed call discards the values of earlier parts too.
    if (!read) return {};
    values.insert(values.end(), read->begin(), read->end());
    if (answered != nullptr) answered->insert(answered->end(), read->size(), true);
    // Nodes the answer left out are unanswered: bad, the others' values stand.
    const std::size_t missing = part.size() - read->size();
    // If a part of 100 gets 97 values, three bad ones follow, or the next part's values would
    // shift onto the wrong targets.
    values.insert(values.end(), missing, ua::DataValue{{}, uasession::kUnanswered, 0});
    if (answered != nullptr) answered->insert(answered->end(), missing, false);
  }
  return values;
}

std::vector<std::optional<std::uint32_t>> ServerBatches::Write(
    std::span<const ua::WriteTarget> targets) {
  std::vector<std::optional<std::uint32_t>> statuses(targets.size());
  for (const auto part : PartsWithin(nodesPerWrite_, targets)) {
    auto results = Ask(
        MessageId::WriteRequest, MessageId::WriteResponse,
        [&](ua::BinaryWriter& out) { ua::WriteWrite(out, part); },
        [&](ua::BinaryReader& in) { return ua::ReadStatusResults(in, part.size()); });
    // Later parts are still sent, so one failed call does not hold back the other writes.
    if (!results) continue;  // the part stays unanswered
    // The parts are views into `targets`, so the pointer difference is the part's offset: with a
    // limit of 100, the third part's statuses start at 200.
    std::copy(results->begin(), results->end(),
              statuses.begin() + static_cast<long>(part.data() - targets.data()));
  }
  return statuses;
}

std::vector<ua::CreatedItem> ServerBatches::CreateMonitoredItems(
    std::uint32_t subscription, std::span<const ua::MonitorTarget> targets, std::string* failure) {
  // Every result starts as unanswered, which covers a short answer as well as the parts never
  // sent.
  std::vector<ua::CreatedItem> results(targets.size(), ua::CreatedItem{uasession::kUnanswered, 0});
  for (const auto part : PartsWithin(monitoredItemsPerCall_, targets)) {
    auto created = Ask(
        MessageId::CreateMonitoredItemsRequest, MessageId::CreateMonitoredItemsResponse,
        [&](ua::BinaryWriter& out) { ua::WriteCreateMonitoredItems(out, subscription, part); },
        [&](ua::BinaryReader& in) { return ua::ReadCreateMonitoredItems(in, part.size()); });
    if (!created) {
      // Unlike Write, the first failed call ends the loop: results of earlier parts stand, the
      // rest stay unanswered.
      if (failure != nullptr) *failure = CallFailure(channel_);
      return results;
    }
    std::copy(created->begin(), created->end(),
              results.begin() + static_cast<long>(part.data() - targets.data()));
  }
  return results;
}

}  // namespace torve::link
