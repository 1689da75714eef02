#pragma once
// Writing the little-endian binary encoding of OPC UA into a growing byte buffer. The buffer is
// grown by copying into a larger one and wiping the old, so that what it held (a request with a
// password) is left nowhere else; the caller wipes the bytes it takes when they are secret.

#include <cstdint>
#include <string_view>
#include <vector>

namespace torve::link::ua {

class BinaryWriter {
 public:
  void Boolean(bool value) { Byte(value ? 1 : 0); }
  void SByte(std::int8_t value) { Byte(static_cast<std::uint8_t>(value)); }
  void Byte(std::uint8_t value) {
    Room(1);
    bytes_.push_back(value);
  }
  void Int16(std::int16_t value) { Little(static_cast<std::uint16_t>(value), 2); }
  void UInt16(std::uint16_t value) { Little(value, 2); }
  void Int32(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }
  void UInt32(std::uint32_t value) { Little(value, 4); }
  void Int64(std::int64_t value) { Little(static_cast<std::uint64_t>(value), 8); }
  void UInt64(std::uint64_t value) { Little(value, 8); }
  void Float(float value);
  void Double(double value);
  // A string or byte string with its Int32 length.
  void String(std::string_view text);
  void NullString() { Int32(-1); }
  void Bytes(std::string_view bytes);
  // Writes an array's Int32 length.
  void ArrayLength(std::size_t count) { Int32(static_cast<std::int32_t>(count)); }

  // Overwrites four bytes at `position` with `value` (for sizes known only at the end).
  void PatchUInt32(std::size_t position, std::uint32_t value);

  std::size_t Size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& Data() const { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  void Little(std::uint64_t value, int count);
  // Makes room for `count` more bytes, wiping the old buffer when a larger one takes its place.
  void Room(std::size_t count);

  std::vector<std::uint8_t> bytes_;
};

}  // namespace torve::link::ua
