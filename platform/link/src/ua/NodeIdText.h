#pragma once
// Item names as node ids: a name in node id text form is that node, any other name is the string
// node of that name in namespace 1.

#include <optional>
#include <string>
#include <string_view>

#include "ua/Types.h"

namespace torve::link::ua {

// Parses "ns=<n>;" (optional) followed by "i=<number>", "s=<text>", "g=<guid>" or
// "b=<base64>". Empty when the text is not in that form or a part of it is malformed.
std::optional<NodeId> ParseNodeId(std::string_view text);

// The node an item name stands for, with its namespace named by index or by URI.
struct ItemNode {
  NodeId node;               // by URI: its namespace index is still to be looked up
  std::string namespaceUri;  // given by "nsu=<uri>;"; empty when the index is given

  bool operator==(const ItemNode&) const = default;
};

// The node of an item name (already converted to UTF-8): "nsu=<uri>;" followed by the node id
// forms of ParseNodeId after their "ns=", a name in node id text form, or else the string node of
// the name in namespace 1.
ItemNode ItemNodeOf(std::string_view utf8Name);

}  // namespace torve::link::ua
