#pragma once
// Item names as node ids: a name in node id text form is that node, any other name is the string
// node of that name in namespace 1.

#include <optional>
#include <string_view>

#include "ua/Types.h"

namespace torve::link::ua {

// Parses "ns=<n>;" (optional) followed by "i=<number>", "s=<text>", "g=<guid>" or
// "b=<base64>". Empty when the text is not in that form or a part of it is malformed.
std::optional<NodeId> ParseNodeId(std::string_view text);

// The node an item name stands for; `utf8Name` is the name already converted to UTF-8.
NodeId ItemNodeId(std::string_view utf8Name);

}  // namespace torve::link::ua
