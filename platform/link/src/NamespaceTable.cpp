#include "NamespaceTable.h"

#include <algorithm>

#include "torve/textio/Encoding.h"
#include "ua/NodeIdText.h"

namespace torve::link {
namespace {

constexpr char kNamespacesRenumbered[] = "the server renumbered its namespaces";

// The table a value read of the NamespaceArray gives; none, with why in `why`, when the read
// failed or its value is not a list of names.
const std::vector<std::string>* TableOf(const ua::DataValue& value, std::string& why) {
  if (ua::IsBad(value.status)) {
    why = "the server answered " + ua::StatusCodeText(value.status);
    return nullptr;
  }
  // The table starts with the standard namespace: an empty one is no table either.
  if (value.value.type != ua::BuiltIn::String || !value.value.array || value.value.texts.empty()) {
    why = "its value is not a list of names";
    return nullptr;
  }
  return &value.value.texts;
}

}  // namespace

bool NamespaceTable::Taken() const {
  std::lock_guard lock(mutex_);
  return !uris_.empty();
}

std::string NamespaceTable::Failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

void NamespaceTable::Take(const ua::DataValue& value, Clock::time_point sentAt) {
  std::string why;
  const std::vector<std::string>* table = TableOf(value, why);
  std::lock_guard lock(mutex_);
  if (table == nullptr) {
    failure_ = why;
    return;
  }
  uris_ = *table;
  failure_.clear();
  NoteConfirmedLocked(sentAt);
}

void NamespaceTable::NoteUnread(const std::string& why) {
  std::lock_guard lock(mutex_);
  failure_ = why;
}

std::optional<ua::NodeId> NamespaceTable::Resolve(const std::string& itemName,
                                                  std::string& refusal) const {
  ua::ItemNode item = ua::ItemNodeOf(textio::Cp1252ToUtf8(itemName));
  std::string uri = item.namespaceUri;
  if (uri.empty() && itemNamespaces_) uri = itemNamespaces_->UriOf(itemName).value_or("");
  // Never named before: the index stands as the name gives it, and names its namespace from now.
  if (uri.empty()) return item.node;
  std::lock_guard lock(mutex_);
  const auto found = std::find(uris_.begin(), uris_.end(), uri);
  const auto index = found - uris_.begin();
  if (found == uris_.end() || index > UINT16_MAX) {
    refusal = "the namespace " + uri + " of item " + textio::Cp1252ToUtf8(itemName) +
              " is not on the server";
    return std::nullopt;
  }
  item.node.namespaceIndex = static_cast<std::uint16_t>(index);
  return item.node;
}

void NamespaceTable::Remember(const std::string& itemName, std::uint16_t namespaceIndex) const {
  if (!itemNamespaces_) return;
  std::string uri;
  {
    std::lock_guard lock(mutex_);
    if (namespaceIndex >= uris_.size()) return;
    uri = uris_[namespaceIndex];
  }
  itemNamespaces_->Remember(itemName, uri);
}

NamespaceTable::Check NamespaceTable::CheckRead(const ua::DataValue& value,
                                                Clock::time_point sentAt) {
  std::string why;
  if (TableOf(value, why) == nullptr) {
    // A server that could not tell its table vouches for none: the next write reads it first.
    std::lock_guard lock(mutex_);
    confirmedAt_ = {};
    return Check::Unread;
  }
  if (Moved(value)) return Check::Moved;
  std::lock_guard lock(mutex_);
  NoteConfirmedLocked(sentAt);
  return Check::Same;
}

bool NamespaceTable::Moved(const ua::DataValue& value) {
  std::string why;
  const std::vector<std::string>* table = TableOf(value, why);
  if (table == nullptr) return false;
  const std::set<std::uint16_t> used = items_.NamespaceIndexes();
  bool moved = false;
  {
    std::lock_guard lock(mutex_);
    for (const std::size_t index : used) {
      if (index >= uris_.size()) continue;
      moved = moved || index >= table->size() || (*table)[index] != uris_[index];
    }
  }
  // A lost connection: the link adds its items again, each by the URI it was first added with.
  if (moved) channel_.Fail(kNamespacesRenumbered);
  return moved;
}

void NamespaceTable::ReadBegun() {
  std::lock_guard lock(mutex_);
  ++readsOut_;
}

void NamespaceTable::ReadEnded() {
  std::lock_guard lock(mutex_);
  --readsOut_;
  readEnded_.notify_all();
}

bool NamespaceTable::ConfirmedSinceLastWrite(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  const Clock::time_point since = lastWriteSentAt_;
  // The read in flight ends within its own call's limit; a write does not wait longer on it.
  readEnded_.wait_for(lock, wait,
                      [&] { return confirmedAt_ > since || readsOut_ == 0 || !channel_.Alive(); });
  return confirmedAt_ > since;
}

void NamespaceTable::NoteWriteSent() {
  std::lock_guard lock(mutex_);
  lastWriteSentAt_ = Clock::now();
}

bool NamespaceTable::Watched(std::uint32_t subscription) const {
  std::lock_guard lock(mutex_);
  return watched_.contains(subscription);
}

void NamespaceTable::Watch(std::uint32_t subscription) {
  std::lock_guard lock(mutex_);
  watched_.insert(subscription);
}

void NamespaceTable::Unwatch(std::uint32_t subscription) {
  std::lock_guard lock(mutex_);
  watched_.erase(subscription);
}

void NamespaceTable::NoteAnswer(std::uint32_t subscription) {
  std::lock_guard lock(mutex_);
  if (!watched_.contains(subscription)) return;
  const auto now = Clock::now();
  // A renumbering is sampled within the publishing interval and reported in the next answer: an
  // answer without one vouches for the table as the server had it when the answer before came.
  const auto [last, first] = answerAt_.try_emplace(subscription, now);
  if (first) return;
  NoteConfirmedLocked(last->second);
  last->second = now;
}

void NamespaceTable::NoteConfirmedLocked(Clock::time_point at) {
  confirmedAt_ = std::max(confirmedAt_, at);
}

}  // namespace torve::link
