/*
 * Turns the built-in types of the OPC UA binary encoding into the client's own values and back.
 * Readers take fields in wire order from a BinaryReader and throw DecodeError on a form they don't
 * know; writers append to a BinaryWriter. ReadVariant, ReadDataValue and SkipBuiltIn call one
 * another, because a variant may hold an array of variants or data values, so each recursive
 * reader takes a Nested guard first. Even a dropped value has to be consumed to its last byte,
 * since the next field starts right there.
 */
#include "ua/Codec.h"

#include <array>

namespace torve::link::ua {
namespace {

constexpr std::uint8_t kNodeTwoByte = 0, kNodeFourByte = 1, kNodeNumeric = 2, kNodeString = 3,
                       kNodeGuid = 4, kNodeOpaque = 5;
constexpr std::uint8_t kExpandedServerIndex = 0x40, kExpandedNamespaceUri = 0x80;
// The variant's first byte holds the type in its low six bits and two flags above them: 0x8C is an
// array (0x80) of String (12).
constexpr std::uint8_t kVariantArray = 0x80, kVariantDimensions = 0x40, kVariantTypeMask = 0x3F;
constexpr std::size_t kGuidBytes = 16;

// The fewest bytes one encoded value of each built-in type takes, to refuse array lengths the
// message cannot hold before anything is allocated.
constexpr std::array<std::size_t, kLastBuiltIn + 1> kMinimumBytes = {
    0, 1, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 4, 8, kGuidBytes, 4, 4, 2, 2, 4, 6, 1, 3, 1, 1, 1};

BuiltIn TypeOf(std::uint8_t id) {
  // The six type bits can say up to 63. Refusing ids past the last type here also keeps the later
  // index into kMinimumBytes inside the table.
  if (id > kLastBuiltIn) throw DecodeError("unknown built-in type");
  return static_cast<BuiltIn>(id);
}

// Reads the scalar of types Boolean..DateTime into the variant's value.
void ReadScalar(BinaryReader& in, Variant& v) {
  // Signed integers are widened to int64, unsigned ones to uint64 and Float to double.
  // WriteVariant looks for these same alternatives, so a new type must be added to both with the
  // same one.
  switch (v.type) {
    case BuiltIn::Boolean:
      v.value = in.Boolean();
      return;
    case BuiltIn::SByte:
      v.value = std::int64_t{in.SByte()};
      return;
    case BuiltIn::Byte:
      v.value = std::uint64_t{in.Byte()};
      return;
    case BuiltIn::Int16:
      v.value = std::int64_t{in.Int16()};
      return;
    case BuiltIn::UInt16:
      v.value = std::uint64_t{in.UInt16()};
      return;
    case BuiltIn::Int32:
      v.value = std::int64_t{in.Int32()};
      return;
    case BuiltIn::UInt32:
      v.value = std::uint64_t{in.UInt32()};
      return;
    case BuiltIn::Int64:
      v.value = in.Int64();
      return;
    case BuiltIn::UInt64:
      v.value = in.UInt64();
      return;
    case BuiltIn::Float:
      v.value = double{in.Float()};
      return;
    case BuiltIn::Double:
      v.value = in.Double();
      return;
    case BuiltIn::String:
      v.value = in.String();
      return;
    case BuiltIn::DateTime:
      v.value = in.Int64();
      return;
    default:
      // Types after DateTime are consumed but not kept: the variant still names its type, while
      // its value stays at the default.
      SkipBuiltIn(in, v.type);
      return;
  }
}

// The node id that follows a form byte; the form's top two bits (the expanded flags) are ignored.
NodeId ReadNodeIdBody(BinaryReader& in, std::uint8_t form) {
  NodeId id;
  switch (form & 0x3F) {
    case kNodeTwoByte:
      id.numeric = in.Byte();
      break;
    case kNodeFourByte:
      // The short form has one byte for the namespace and two for the number: 01 02 10 27 is
      // namespace 2, number 10000 (0x2710).
      id.namespaceIndex = in.Byte();
      id.numeric = in.UInt16();
      break;
    case kNodeNumeric:
      id.namespaceIndex = in.UInt16();
      id.numeric = in.UInt32();
      break;
    case kNodeString:
    // Both kinds are a namespace and a length-prefixed run of bytes; only `kind` tells them apart
    // afterwards.
    case kNodeOpaque:
      id.namespaceIndex = in.UInt16();
      id.kind = (form & 0x3F) == kNodeString ? NodeId::Kind::String : NodeId::Kind::Opaque;
      id.bytes = in.String();
      break;
    case kNodeGuid:
      id.namespaceIndex = in.UInt16();
      id.kind = NodeId::Kind::Guid;
      // A Guid has no length prefix. Its 16 bytes are kept in wire order, so WriteNodeId can send
      // them back unchanged.
      id.bytes = in.Bytes(kGuidBytes);
      break;
    default:
      throw DecodeError("unknown node id form");
  }
  return id;
}

}  // namespace

NodeId ReadNodeId(BinaryReader& in) {
  const std::uint8_t form = in.Byte();
  // The flags announce a URI or a server index after the body. Ignoring them here would leave
  // those bytes to be read as the next field.
  if ((form & 0xC0) != 0) throw DecodeError("expanded node id where a node id belongs");
  return ReadNodeIdBody(in, form);
}

NodeId ReadExpandedNodeId(BinaryReader& in) {
  const std::uint8_t form = in.Byte();
  NodeId id = ReadNodeIdBody(in, form);
  // The URI comes before the server index on the wire, so these two reads can't be swapped.
  if ((form & kExpandedNamespaceUri) != 0) in.String();
  if ((form & kExpandedServerIndex) != 0) in.UInt32();
  return id;
}

void WriteNodeId(BinaryWriter& out, const NodeId& id) {
  switch (id.kind) {
    case NodeId::Kind::Numeric:
      // Takes the shortest form that holds the id. Namespace 0 with 85 takes two bytes (00 55),
      // namespace 2 with 1000 takes four (01 02 E8 03), and a number of 70000 takes the seven-byte
      // form in any namespace.
      if (id.namespaceIndex == 0 && id.numeric <= 0xFF) {
        out.Byte(kNodeTwoByte);
        out.Byte(static_cast<std::uint8_t>(id.numeric));
      } else if (id.namespaceIndex <= 0xFF && id.numeric <= 0xFFFF) {
        out.Byte(kNodeFourByte);
        out.Byte(static_cast<std::uint8_t>(id.namespaceIndex));
        out.UInt16(static_cast<std::uint16_t>(id.numeric));
      } else {
        out.Byte(kNodeNumeric);
        out.UInt16(id.namespaceIndex);
        out.UInt32(id.numeric);
      }
      return;
    case NodeId::Kind::String:
    case NodeId::Kind::Opaque:
      out.Byte(id.kind == NodeId::Kind::String ? kNodeString : kNodeOpaque);
      out.UInt16(id.namespaceIndex);
      out.String(id.bytes);
      return;
    case NodeId::Kind::Guid:
      out.Byte(kNodeGuid);
      out.UInt16(id.namespaceIndex);
      out.Bytes(id.bytes);
      return;
  }
}

LocalizedText ReadLocalizedText(BinaryReader& in) {
  LocalizedText text;
  const std::uint8_t mask = in.Byte();
  if ((mask & 0x01) != 0) text.locale = in.String();
  if ((mask & 0x02) != 0) text.text = in.String();
  return text;
}

void WriteLocalizedText(BinaryWriter& out, const LocalizedText& text) {
  // An empty part is left out instead of being sent with length zero, and the bits must agree with
  // the two writes below. With both parts empty the whole text is the single byte 0.
  out.Byte((text.locale.empty() ? 0 : 0x01) | (text.text.empty() ? 0 : 0x02));
  if (!text.locale.empty()) out.String(text.locale);
  if (!text.text.empty()) out.String(text.text);
}

void SkipQualifiedName(BinaryReader& in) {
  in.UInt16();
  in.String();
}

void WriteQualifiedName(BinaryWriter& out, std::uint16_t ns, std::string_view name) {
  out.UInt16(ns);
  if (name.empty()) {
    out.NullString();
  } else {
    out.String(name);
  }
}

ExtensionObject ReadExtensionObject(BinaryReader& in) {
  ExtensionObject object;
  object.type = ReadNodeId(in);
  // The byte after the type says what follows: 0 no body, 1 a byte string, 2 XML. The body is kept
  // undecoded, for the caller to read according to the type.
  switch (in.Byte()) {
    case 0:
      break;
    case 1:
      object.body = in.String();
      break;
    case 2:
      in.String();
      // Clearing the type keeps a caller that looks for a certain type from taking this object for
      // one with an empty binary body.
      object.type = {};
      break;
    default:
      throw DecodeError("unknown extension object encoding");
  }
  return object;
}

void WriteExtensionObject(BinaryWriter& out, const NodeId& type, std::string_view body) {
  WriteNodeId(out, type);
  out.Byte(1);
  out.String(body);
}

void WriteNullExtensionObject(BinaryWriter& out) {
  WriteNodeId(out, {});
  out.Byte(0);
}

Variant ReadVariant(BinaryReader& in) {
  // Held until the function returns, so that a variant inside a variant counts as one level deeper
  // and a hostile depth ends in an error instead of exhausting the stack.
  BinaryReader::Nested nested(in);
  const std::uint8_t mask = in.Byte();
  Variant v;
  v.type = TypeOf(mask & kVariantTypeMask);
  v.array = (mask & kVariantArray) != 0;
  if (v.array) {
    // Its elements would cost nothing on the wire and their count would be bounded by nothing.
    if (v.type == BuiltIn::Null) throw DecodeError("an array of Null values");
    // The smallest element size bounds the count by the bytes left: 1000 Doubles are believed only
    // if 8000 bytes can still follow.
    const std::size_t count = in.ArrayLength(kMinimumBytes[static_cast<int>(v.type)]);
    for (std::size_t i = 0; i < count; ++i) {
      // Texts are kept (a namespace table is one); every other array is only passed over.
      if (v.type == BuiltIn::String) {
        v.texts.push_back(in.String());
      } else {
        SkipBuiltIn(in, v.type);
      }
    }
    if ((mask & kVariantDimensions) != 0) {
      // The dimensions follow the elements, four bytes each. They are passed over, so a matrix
      // appears as a flat array.
      const std::size_t dimensions = in.ArrayLength(4);
      in.Skip(dimensions * 4);
    }
  } else if (v.type != BuiltIn::Null) {
    ReadScalar(in, v);
  }
  return v;
}

void WriteVariant(BinaryWriter& out, const Variant& v) {
  out.Byte(static_cast<std::uint8_t>(v.type));
  // A value whose alternative doesn't fit the type is written as zero, false or empty text, so the
  // bytes always have the length the type byte promises. An Int32 variant holding a uint64 goes
  // out as 0.
  const auto* integer = std::get_if<std::int64_t>(&v.value);
  const auto* natural = std::get_if<std::uint64_t>(&v.value);
  const auto* real = std::get_if<double>(&v.value);
  const std::int64_t i = integer != nullptr ? *integer : 0;
  const std::uint64_t u = natural != nullptr ? *natural : 0;
  const double r = real != nullptr ? *real : 0.0;
  switch (v.type) {
    case BuiltIn::Boolean: {
      const auto* flag = std::get_if<bool>(&v.value);
      out.Boolean(flag != nullptr && *flag);
      return;
    }
    case BuiltIn::SByte:
      // The narrowing casts here and below don't check the range: 70000 written as an Int16
      // becomes 4464. The caller must pass a value that fits its type.
      out.SByte(static_cast<std::int8_t>(i));
      return;
    case BuiltIn::Byte:
      out.Byte(static_cast<std::uint8_t>(u));
      return;
    case BuiltIn::Int16:
      out.Int16(static_cast<std::int16_t>(i));
      return;
    case BuiltIn::UInt16:
      out.UInt16(static_cast<std::uint16_t>(u));
      return;
    case BuiltIn::Int32:
      out.Int32(static_cast<std::int32_t>(i));
      return;
    case BuiltIn::UInt32:
      out.UInt32(static_cast<std::uint32_t>(u));
      return;
    case BuiltIn::Int64:
      out.Int64(i);
      return;
    case BuiltIn::UInt64:
      out.UInt64(u);
      return;
    case BuiltIn::Float:
      out.Float(static_cast<float>(r));
      return;
    case BuiltIn::Double:
      out.Double(r);
      return;
    case BuiltIn::String: {
      const auto* text = std::get_if<std::string>(&v.value);
      out.String(text != nullptr ? *text : std::string());
      return;
    }
    case BuiltIn::DateTime:
      out.Int64(i);
      return;
    default:
      return;  // Null: the mask alone
  }
}

DataValue ReadDataValue(BinaryReader& in) {
  BinaryReader::Nested nested(in);
  DataValue value;
  const std::uint8_t mask = in.Byte();
  if ((mask & 0x01) != 0) value.value = ReadVariant(in);
  if ((mask & 0x02) != 0) value.status = in.UInt32();
  if ((mask & 0x04) != 0) value.sourceTime = in.Int64();
  // The fields don't follow the order of their bits: the source picoseconds (0x10) stand right
  // after the source time and before the server time (0x08). Reading by rising bit would shift
  // each field after them.
  if ((mask & 0x10) != 0) in.UInt16();
  if ((mask & 0x08) != 0) in.Int64();
  if ((mask & 0x20) != 0) in.UInt16();
  return value;
}

void WriteDataValue(BinaryWriter& out, const Variant& value) {
  out.Byte(0x01);
  WriteVariant(out, value);
}

void SkipDiagnosticInfo(BinaryReader& in) {
  BinaryReader::Nested nested(in);
  const std::uint8_t mask = in.Byte();
  // The locale (0x08) precedes the localized text (0x04) on the wire. All four are 32-bit indexes
  // into a string table, so only their number matters while they are dropped.
  for (std::uint8_t bit : {0x01, 0x02, 0x08, 0x04}) {
    if ((mask & bit) != 0) in.Int32();
  }
  if ((mask & 0x10) != 0) in.String();
  if ((mask & 0x20) != 0) in.UInt32();
  // The inner info is the last field, and its own Nested guard adds a level for each step down a
  // long chain.
  if ((mask & 0x40) != 0) SkipDiagnosticInfo(in);
}

void SkipDiagnosticInfos(BinaryReader& in) {
  // An info without fields is its mask byte alone, hence the minimum of one byte each.
  const std::size_t count = in.ArrayLength(1);
  for (std::size_t i = 0; i < count; ++i) SkipDiagnosticInfo(in);
}

void SkipBuiltIn(BinaryReader& in, BuiltIn type) {
  switch (type) {
    case BuiltIn::Null:
      return;
    case BuiltIn::String:
    case BuiltIn::ByteString:
    case BuiltIn::XmlElement:
      in.String();
      return;
    case BuiltIn::NodeId:
      ReadNodeId(in);
      return;
    case BuiltIn::ExpandedNodeId:
      ReadExpandedNodeId(in);
      return;
    case BuiltIn::QualifiedName:
      SkipQualifiedName(in);
      return;
    case BuiltIn::LocalizedText:
      ReadLocalizedText(in);
      return;
    case BuiltIn::ExtensionObject:
      ReadExtensionObject(in);
      return;
    case BuiltIn::DataValue:
      ReadDataValue(in);
      return;
    case BuiltIn::Variant:
      ReadVariant(in);
      return;
    case BuiltIn::DiagnosticInfo:
      SkipDiagnosticInfo(in);
      return;
    default:
      // What remains has a fixed size, so its minimum is also its exact length: 16 bytes for a
      // Guid, 4 for a StatusCode. A type of varying length needs its own case above.
      in.Skip(kMinimumBytes[static_cast<int>(type)]);
      return;
  }
}

}  // namespace torve::link::ua
