#pragma once
// The namespace URI that each item name's namespace index named on a server when the item was
// first added there. A server numbers its namespaces anew at each start, so a later session finds
// the item's namespace by this URI, never by the index alone.

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace torve::link {

class ItemNamespaces {
 public:
  // The URI remembered for the item name; none before its first addition.
  std::optional<std::string> UriOf(const std::string& itemName) const {
    std::lock_guard lock(mutex_);
    auto found = uris_.find(itemName);
    if (found == uris_.end()) return std::nullopt;
    return found->second;
  }
  // Remembers the URI of the item name's namespace; the first one remembered stays.
  void Remember(const std::string& itemName, const std::string& uri) {
    std::lock_guard lock(mutex_);
    uris_.emplace(itemName, uri);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> uris_;  // item name (Windows-1252) -> URI (UTF-8)
};

}  // namespace torve::link
