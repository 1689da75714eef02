#include "ua/NodeIdText.h"

#include <charconv>
#include <cstdint>

namespace torve::link::ua {
namespace {

constexpr std::uint16_t kItemNamespace = 1;

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" as encoded on the wire: the first three groups little
// endian, the last eight bytes in order.
std::optional<std::string> ParseGuid(std::string_view text) {
  constexpr std::size_t kLength = 36;
  if (text.size() != kLength) return std::nullopt;
  std::string digits;
  for (std::size_t i = 0; i < kLength; ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (text[i] == '-')) return std::nullopt;
    if (!dash) {
      if (HexDigit(text[i]) < 0) return std::nullopt;
      digits += text[i];
    }
  }
  std::string bytes(16, '\0');
  auto byteAt = [&](std::size_t digit) {
    return static_cast<char>(HexDigit(digits[digit]) * 16 + HexDigit(digits[digit + 1]));
  };
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = byteAt(2 * (3 - i));
  for (std::size_t i = 0; i < 2; ++i) bytes[4 + i] = byteAt(8 + 2 * (1 - i));
  for (std::size_t i = 0; i < 2; ++i) bytes[6 + i] = byteAt(12 + 2 * (1 - i));
  for (std::size_t i = 0; i < 8; ++i) bytes[8 + i] = byteAt(16 + 2 * i);
  return bytes;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::optional<std::string> ParseBase64(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  std::string bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int value = Base64Value(c);
    if (value < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

}  // namespace

std::optional<NodeId> ParseNodeId(std::string_view text) {
  NodeId id;
  if (text.starts_with("ns=")) {
    const std::size_t semicolon = text.find(';');
    if (semicolon == std::string_view::npos) return std::nullopt;
    auto ns = ParseNumber<std::uint16_t>(text.substr(3, semicolon - 3));
    if (!ns) return std::nullopt;
    id.namespaceIndex = *ns;
    text.remove_prefix(semicolon + 1);
  }
  if (text.size() < 2 || text[1] != '=') return std::nullopt;
  const std::string_view body = text.substr(2);
  switch (text[0]) {
    case 'i': {
      auto number = ParseNumber<std::uint32_t>(body);
      if (!number) return std::nullopt;
      id.numeric = *number;
      return id;
    }
    case 's':
      id.kind = NodeId::Kind::String;
      id.bytes = std::string(body);
      return id;
    case 'g': {
      auto guid = ParseGuid(body);
      if (!guid) return std::nullopt;
      id.kind = NodeId::Kind::Guid;
      id.bytes = *guid;
      return id;
    }
    case 'b': {
      auto bytes = ParseBase64(body);
      if (!bytes) return std::nullopt;
      id.kind = NodeId::Kind::Opaque;
      id.bytes = *bytes;
      return id;
    }
    default:
      return std::nullopt;
  }
}

ItemNode ItemNodeOf(std::string_view utf8Name) {
  constexpr std::string_view kByUri = "nsu=";
  if (utf8Name.starts_with(kByUri)) {
    // The URI ends at the first ';' that a node id follows: a URI may hold ';' itself.
    for (std::size_t end = utf8Name.find(';'); end != std::string_view::npos;
         end = utf8Name.find(';', end + 1)) {
      const std::string_view id = utf8Name.substr(end + 1);
      auto parsed = id.starts_with("ns=") ? std::nullopt : ParseNodeId(id);
      if (!parsed || end == kByUri.size()) continue;
      return {*parsed, std::string(utf8Name.substr(kByUri.size(), end - kByUri.size()))};
    }
  } else if (auto parsed = ParseNodeId(utf8Name)) {
    return {*parsed, {}};
  }
  return {{kItemNamespace, NodeId::Kind::String, 0, std::string(utf8Name)}, {}};
}

}  // namespace torve::link::ua
