/*
 * Writes a binary file of four-byte records that are addressed by a record number starting at 1.
 * Each writer turns its value into bytes, low byte first whatever the byte order of the machine,
 * and seeks to its record before writing, so callers may fill records in any order.
 */
#include "torve/identify/ResultFile.h"

#include <bit>
#include <string>
#include <system_error>

namespace torve::identify {

ResultFile::ResultFile(const std::filesystem::path& path) {
  std::error_code ec;
  // The error code keeps a failed removal from throwing; the open below then decides whether the
  // file can be written.
  std::filesystem::remove(path, ec);
  file_.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
}

// Record 3 starts at byte (3 - 1) * 4 = 8.
void ResultFile::put(int r, const unsigned char (&bytes)[4]) {
  file_.seekp(static_cast<std::streamoff>(r - 1) * 4);
  file_.write(reinterpret_cast<const char*>(bytes), 4);
}

// Fills count consecutive records with a single write; 1.0f becomes the bytes 00 00 80 3F. The
// count must not be negative.
void ResultFile::reals(int r, const float* values, int count) {
  std::string bytes(4 * static_cast<size_t>(count), '\0');
  for (int i = 0; i < count; ++i) {
    const auto u = std::bit_cast<std::uint32_t>(values[i]);
    for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<char>((u >> (8 * b)) & 0xFF);
  }
  file_.seekp(static_cast<std::streamoff>(r - 1) * 4);
  file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ResultFile::text(int r, std::string_view four) {
  unsigned char b[4] = {' ', ' ', ' ', ' '};
  for (size_t i = 0; i < 4 && i < four.size(); ++i) b[i] = static_cast<unsigned char>(four[i]);
  put(r, b);
}

// "ABCDEF" over three records gives "ABCD", "EF  " and four blanks. The size test keeps substr
// from throwing past the end.
void ResultFile::text_records(int r, std::string_view s, int records) {
  for (int i = 0; i < records; ++i)
    text(r + i, 4 * static_cast<size_t>(i) < s.size() ? s.substr(4 * i) : std::string_view());
}

void ResultFile::int16_pair(int r, std::int16_t first, std::int16_t second) {
  // Unsigned copies make the shifts well defined for negative values: the pair 1, -2 is stored as
  // 01 00 FE FF.
  const auto a = static_cast<std::uint16_t>(first), b = static_cast<std::uint16_t>(second);
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(a & 0xFF), static_cast<unsigned char>(a >> 8),
      static_cast<unsigned char>(b & 0xFF), static_cast<unsigned char>(b >> 8)};
  put(r, bytes);
}

void ResultFile::int32(int r, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>((u >> 8) & 0xFF),
      static_cast<unsigned char>((u >> 16) & 0xFF), static_cast<unsigned char>(u >> 24)};
  put(r, bytes);
}

void ResultFile::real(int r, float value) {
  int32(r, std::bit_cast<std::int32_t>(value));
}

}  // namespace torve::identify
