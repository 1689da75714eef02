/*
 * Decodes numbers, strings and array lengths by moving one position through a borrowed span. Reads
 * pass through Need, which throws before the position moves. Charges on a reader inside a message
 * climb to the message's own reader, which holds the budget.
 */
#include "ua/BinaryReader.h"

#include <bit>
#include <cstring>

namespace torve::link::ua {

void BinaryReader::Need(std::size_t count) {
  if (count > Left()) throw DecodeError("message ends early");
  Charge(1);
}

void BinaryReader::Charge(std::size_t units) {
  // Bytes inside a message spend the message's budget, which throws for them.
  if (outer_ != nullptr) {
    // The outer reader throws before spent_ grows here.
    outer_->Charge(units);
  } else if (units > budget_ - spent_) {
    // spent_ never passes budget_, so the subtraction cannot wrap: 10 bytes give 40 units, and
    // with 39 spent a charge of 2 throws.
    throw DecodeError("message costs more to decode than its length allows");
  }
  spent_ += units;
}

std::uint8_t BinaryReader::Byte() {
  Need(1);
  return bytes_[position_++];
}

std::uint64_t BinaryReader::Little(std::size_t count) {
  Need(count);
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Bytes 34 12 give 0x1234. Widening comes first, as an int cannot be shifted by 32 or more.
    value |= static_cast<std::uint64_t>(bytes_[position_ + i]) << (8 * i);
  }
  position_ += count;
  return value;
}

float BinaryReader::Float() {
  return std::bit_cast<float>(UInt32());
}

double BinaryReader::Double() {
  return std::bit_cast<double>(UInt64());
}

std::string BinaryReader::String() {
  const std::int32_t length = Int32();
  if (length == -1) return {};
  if (length < 0) throw DecodeError("negative string length");
  if (static_cast<std::size_t>(length) > limits_.maxStringBytes) {
    throw DecodeError("string longer than allowed");
  }
  return Bytes(static_cast<std::size_t>(length));
}

std::string BinaryReader::Bytes(std::size_t count) {
  Need(count);
  std::string text(reinterpret_cast<const char*>(bytes_.data() + position_), count);
  position_ += count;
  return text;
}

void BinaryReader::Skip(std::size_t count) {
  Need(count);
  position_ += count;
}

std::size_t BinaryReader::ArrayLength(std::size_t minElementBytes) {
  const std::int32_t length = Int32();
  if (length == -1) return 0;
  if (length < 0) throw DecodeError("negative array length");
  const auto count = static_cast<std::size_t>(length);
  if (count > limits_.maxArrayLength) throw DecodeError("array longer than allowed");
  // Dividing avoids an overflowing product: 10 bytes left hold at most two 4-byte elements.
  if (minElementBytes > 0 && count > Left() / minElementBytes) {
    throw DecodeError("array longer than the message");
  }
  Charge(count);
  return count;
}

BinaryReader::Nested::Nested(BinaryReader& reader) : reader_(reader) {
  if (++reader_.depth_ > reader_.limits_.maxNesting) {
    // A throwing constructor gets no destructor call, so the depth is restored here.
    --reader_.depth_;
    throw DecodeError("values nested too deeply");
  }
}

}  // namespace torve::link::ua
