#pragma once
// One encode and one decode routine per built-in type the client meets on the wire. Decoding
// checks every length and the nesting and charges the message's budget (see BinaryReader); an
// array of Null values is refused; values the client does not use are decoded to check them and
// dropped.

#include "ua/BinaryReader.h"
#include "ua/BinaryWriter.h"
#include "ua/Types.h"

namespace torve::link::ua {

NodeId ReadNodeId(BinaryReader& in);
void WriteNodeId(BinaryWriter& out, const NodeId& id);
// The namespace URI and server index of an expanded node id are checked and dropped.
NodeId ReadExpandedNodeId(BinaryReader& in);

LocalizedText ReadLocalizedText(BinaryReader& in);
void WriteLocalizedText(BinaryWriter& out, const LocalizedText& text);
void SkipQualifiedName(BinaryReader& in);
void WriteQualifiedName(BinaryWriter& out, std::uint16_t ns, std::string_view name);

// An extension object: its type (the encoding's node id) and its body bytes. A body that is not
// binary is dropped and the type returned as null.
struct ExtensionObject {
  NodeId type;
  std::string body;
};
ExtensionObject ReadExtensionObject(BinaryReader& in);
void WriteExtensionObject(BinaryWriter& out, const NodeId& type, std::string_view body);
void WriteNullExtensionObject(BinaryWriter& out);

Variant ReadVariant(BinaryReader& in);
// Writes a scalar of types Null..DateTime.
void WriteVariant(BinaryWriter& out, const Variant& value);

DataValue ReadDataValue(BinaryReader& in);
// Writes a value alone: no status, no timestamps.
void WriteDataValue(BinaryWriter& out, const Variant& value);

void SkipDiagnosticInfo(BinaryReader& in);
// Checks and drops an array of diagnostic infos.
void SkipDiagnosticInfos(BinaryReader& in);

// Decodes and drops one value of the built-in type (any of them).
void SkipBuiltIn(BinaryReader& in, BuiltIn type);

}  // namespace torve::link::ua
