#pragma once
// The OPC UA built-in types the client reads and writes.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "torve/link/StatusCodeText.h"

namespace torve::link::ua {

enum class BuiltIn : std::uint8_t {
  Null = 0,
  Boolean = 1,
  SByte,
  Byte,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Float,
  Double,
  String,
  DateTime,
  Guid,
  ByteString,
  XmlElement,
  NodeId,
  ExpandedNodeId,
  StatusCode,
  QualifiedName,
  LocalizedText,
  ExtensionObject,
  DataValue,
  Variant,
  DiagnosticInfo,
};
inline constexpr int kLastBuiltIn = static_cast<int>(BuiltIn::DiagnosticInfo);

struct NodeId {
  enum class Kind : std::uint8_t { Numeric, String, Guid, Opaque };
  std::uint16_t namespaceIndex = 0;
  Kind kind = Kind::Numeric;
  std::uint32_t numeric = 0;
  std::string bytes;  // the string, the 16 GUID bytes as encoded, or the opaque bytes

  static NodeId Number(std::uint32_t id, std::uint16_t ns = 0) {
    return {ns, Kind::Numeric, id, {}};
  }
  bool operator==(const NodeId&) const = default;
};

struct LocalizedText {
  std::string locale;
  std::string text;
};

// A numeric node id as one number, the form in which a variant keeps a NodeId value.
inline std::uint64_t NumericNodeKey(std::uint16_t ns, std::uint32_t id) {
  return (std::uint64_t{ns} << 32) | id;
}

// A variant as the client keeps it: the scalar of types Boolean..DateTime (integers widened,
// Float kept exactly in a double, DateTime as its 100 ns ticks since 1601), a numeric NodeId as
// its NumericNodeKey, the elements of a String array, and only the type of anything else or of
// another array.
struct Variant {
  BuiltIn type = BuiltIn::Null;
  bool array = false;
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string> value;
  std::vector<std::string> texts;  // the elements of a String array

  bool operator==(const Variant&) const = default;
};

struct DataValue {
  Variant value;
  std::uint32_t status = 0;  // Good
  // When the source took the value, in 100 ns ticks since 1601-01-01 UTC; 0 when not given.
  std::int64_t sourceTime = 0;
};

// Status codes: the top two bits give the severity.
inline bool IsBad(std::uint32_t status) {
  return (status >> 30) == 2;
}
using link::StatusCodeText;
inline bool IsGood(std::uint32_t status) {
  return (status >> 30) == 0;
}
// The answers of a server that ended the session (as it ends an expired one) while it keeps the
// channel: BadSessionIdInvalid and BadSessionClosed.
inline bool EndsSession(std::uint32_t status) {
  return status == 0x80250000 || status == 0x80260000;
}

}  // namespace torve::link::ua
