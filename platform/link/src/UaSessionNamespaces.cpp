// A UaSession's namespace table: the server's table taken, checked against what later reads give,
// and the nodes of item names resolved in it.

#include <algorithm>

#include "UaSession.h"
#include "torve/textio/Encoding.h"
#include "ua/NodeIdText.h"

namespace torve::link {
namespace {

constexpr char kNamespacesRenumbered[] = "the server renumbered its namespaces";

}  // namespace

std::optional<std::vector<std::string>> UaSession::TableOf(const ua::DataValue& value,
                                                           std::string& why) {
  if (ua::IsBad(value.status)) {
    why = "the server answered " + ua::StatusCodeText(value.status);
    return std::nullopt;
  }
  // The table starts with the standard namespace: an empty one is no table either.
  if (value.value.type != ua::BuiltIn::String || !value.value.array || value.value.texts.empty()) {
    why = "its value is not a list of names";
    return std::nullopt;
  }
  return value.value.texts;
}

void UaSession::TakeNamespaceTable(const ua::DataValue& value,
                                   std::chrono::steady_clock::time_point sentAt) {
  std::string why;
  if (auto table = TableOf(value, why)) {
    namespaceUris_ = std::move(*table);
    tableFailure_.clear();
    std::lock_guard lock(mutex_);
    NoteTableConfirmedLocked(sentAt);
  } else {
    tableFailure_ = why;
  }
}

UaSession::TableCheck UaSession::CheckTable(const ua::DataValue& table,
                                            std::chrono::steady_clock::time_point sentAt) {
  std::string why;
  if (!TableOf(table, why)) {
    // A server that could not tell its table vouches for none: the next write reads it first.
    std::lock_guard lock(mutex_);
    tableConfirmedAt_ = {};
    return TableCheck::Unread;
  }
  if (NamespacesMoved(table)) return TableCheck::Moved;
  std::lock_guard lock(mutex_);
  NoteTableConfirmedLocked(sentAt);
  return TableCheck::Same;
}

void UaSession::NoteTableConfirmedLocked(std::chrono::steady_clock::time_point at) {
  tableConfirmedAt_ = std::max(tableConfirmedAt_, at);
}

std::optional<ua::NodeId> UaSession::ResolveItem(const std::string& itemName,
                                                 std::string& refusal) const {
  ua::ItemNode item = ua::ItemNodeOf(textio::Cp1252ToUtf8(itemName));
  std::string uri = item.namespaceUri;
  if (uri.empty() && itemNamespaces_) uri = itemNamespaces_->UriOf(itemName).value_or("");
  // Never named before: the index stands as the name gives it, and names its namespace from now.
  if (uri.empty()) return item.node;
  const auto found = std::find(namespaceUris_.begin(), namespaceUris_.end(), uri);
  const auto index = found - namespaceUris_.begin();
  if (found == namespaceUris_.end() || index > UINT16_MAX) {
    refusal = "the namespace " + uri + " of item " + textio::Cp1252ToUtf8(itemName) +
              " is not on the server";
    return std::nullopt;
  }
  item.node.namespaceIndex = static_cast<std::uint16_t>(index);
  return item.node;
}

bool UaSession::NamespacesMoved(const ua::DataValue& table) {
  std::string why;
  if (!TableOf(table, why)) return false;
  bool moved = false;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [handle, item] : items_) {
      const std::size_t index = item.node.namespaceIndex;
      if (index >= namespaceUris_.size()) continue;
      moved = moved || index >= table.value.texts.size() ||
              table.value.texts[index] != namespaceUris_[index];
    }
  }
  // A lost connection: the link adds its items again, each by the URI it was first added with.
  if (moved) channel_->Fail(kNamespacesRenumbered);
  return moved;
}

}  // namespace torve::link
