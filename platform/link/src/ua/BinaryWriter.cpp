#include "ua/BinaryWriter.h"

#include <bit>

namespace torve::link::ua {

void BinaryWriter::Little(std::uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void BinaryWriter::Float(float value) {
  UInt32(std::bit_cast<std::uint32_t>(value));
}

void BinaryWriter::Double(double value) {
  UInt64(std::bit_cast<std::uint64_t>(value));
}

void BinaryWriter::String(std::string_view text) {
  ArrayLength(text.size());
  Bytes(text);
}

void BinaryWriter::Bytes(std::string_view bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void BinaryWriter::PatchUInt32(std::size_t position, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes_[position + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace torve::link::ua
