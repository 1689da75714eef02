/*
 * Appends values to one vector, low byte first. Room runs before bytes are added, so the vector
 * never reallocates by itself, which would free the old buffer unwiped.
 */
#include "ua/BinaryWriter.h"

#include <string.h>

#include <algorithm>
#include <bit>

namespace torve::link::ua {

void BinaryWriter::Room(std::size_t count) {
  if (count <= bytes_.capacity() - bytes_.size()) return;
  std::vector<std::uint8_t> larger;
  // Doubling keeps repeated appends cheap; a full 16-byte buffer needing 20 more gets 36, not 32.
  larger.reserve(std::max(2 * bytes_.capacity(), bytes_.size() + count));
  larger.assign(bytes_.begin(), bytes_.end());
  // A plain memset could be optimized away, as the buffer is freed soon after.
  if (!bytes_.empty()) ::explicit_bzero(bytes_.data(), bytes_.size());
  bytes_.swap(larger);
}

void BinaryWriter::Little(std::uint64_t value, int count) {
  Room(static_cast<std::size_t>(count));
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
  Room(bytes.size());
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void BinaryWriter::PatchUInt32(std::size_t position, std::uint32_t value) {
  // The four bytes must already be written, since nothing grows here.
  for (int i = 0; i < 4; ++i) bytes_[position + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace torve::link::ua
