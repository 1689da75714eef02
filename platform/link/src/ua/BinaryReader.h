#pragma once
// Reading the little-endian binary encoding of OPC UA from bytes that came over the network. Every
// read checks the bytes left; every length read from the input is checked against the bytes left
// and a configured maximum before anything is allocated; nesting is capped. Every read and every
// element of an array is charged to the message's budget, a fixed number of units per byte of
// the message, so that decoding costs at most a fixed amount per byte received whatever the
// message's shape. A violation throws DecodeError and leaves nothing half-built behind.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace torve::link::ua {

class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The units a message's decoding may spend per byte of the message. A well-formed message spends
// at most two (an element of one byte and its read).
inline constexpr std::size_t kDecodeUnitsPerByte = 4;

struct DecodeLimits {
  std::size_t maxStringBytes = 1 << 20;  // one string, byte string or XML element
  std::size_t maxArrayLength = 1 << 20;  // elements of one array
  int maxNesting = 32;                   // variants, data values and diagnostics inside each other
};

class BinaryReader {
 public:
  BinaryReader(std::span<const std::uint8_t> bytes, const DecodeLimits& limits)
      : bytes_(bytes), limits_(limits), budget_(kDecodeUnitsPerByte * bytes.size()) {}
  // A reader of bytes that `outer` read as one value (an extension object's body) and that are
  // part of its message: every step is charged to the message's budget too, so that the message
  // costs at most its fixed amount per byte, whatever it holds decoded inside it.
  BinaryReader(std::span<const std::uint8_t> bytes, BinaryReader& outer)
      : bytes_(bytes), limits_(outer.limits_), budget_(0), outer_(&outer) {}

  bool Boolean() { return Byte() != 0; }
  std::int8_t SByte() { return static_cast<std::int8_t>(Byte()); }
  std::uint8_t Byte();
  std::int16_t Int16() { return static_cast<std::int16_t>(UInt16()); }
  std::uint16_t UInt16() { return static_cast<std::uint16_t>(Little(2)); }
  std::int32_t Int32() { return static_cast<std::int32_t>(UInt32()); }
  std::uint32_t UInt32() { return static_cast<std::uint32_t>(Little(4)); }
  std::int64_t Int64() { return static_cast<std::int64_t>(UInt64()); }
  std::uint64_t UInt64() { return Little(8); }
  float Float();
  double Double();

  // A string or byte string: Int32 length, -1 for null (read as empty), then the bytes.
  std::string String();
  // `count` raw bytes.
  std::string Bytes(std::size_t count);
  void Skip(std::size_t count);

  // An array's Int32 length: -1 (null) gives 0. Each element takes at least `minElementBytes`
  // bytes, so a length the bytes left cannot hold is refused before the caller allocates. Every
  // element is charged one unit here, whatever its type, before the caller decodes it.
  std::size_t ArrayLength(std::size_t minElementBytes);

  // The units charged so far: one per read, one per array element, those of the readers inside
  // it included. A charge past the budget of the message throws.
  std::size_t Spent() const { return spent_; }

  std::size_t Left() const { return bytes_.size() - position_; }
  std::size_t Position() const { return position_; }
  const DecodeLimits& Limits() const { return limits_; }

  // Held while decoding a value that can contain itself; throws past the nesting limit.
  class Nested {
   public:
    explicit Nested(BinaryReader& reader);
    ~Nested() { --reader_.depth_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    BinaryReader& reader_;
  };

 private:
  std::uint64_t Little(std::size_t count);
  // Checks that `count` bytes are left and charges the read.
  void Need(std::size_t count);
  void Charge(std::size_t units);

  std::span<const std::uint8_t> bytes_;
  DecodeLimits limits_;
  std::size_t position_ = 0;
  std::size_t budget_;
  std::size_t spent_ = 0;
  BinaryReader* outer_ = nullptr;  // the reader of the message, when these bytes lie inside it
  int depth_ = 0;
};

}  // namespace torve::link::ua
