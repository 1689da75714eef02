#pragma once
// The binary result file of one dependent: 4-byte records numbered from 1, integers little-endian,
// reals IEEE single precision, texts single-byte characters.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace torve::identify {

class ResultFile {
 public:
  // Deletes any file at path and creates it anew; good() tells whether that worked.
  explicit ResultFile(const std::filesystem::path& path);
  bool good() const { return static_cast<bool>(file_); }

  // Four characters of text (blank-padded) into record r.
  void text(int r, std::string_view four);
  // Text of 4 x records characters into records r, r + 1, ...
  void text_records(int r, std::string_view text, int records);
  // A 16-bit integer in bytes 1-2 and one in bytes 3-4 of record r.
  void int16_pair(int r, std::int16_t first, std::int16_t second);
  void int32(int r, std::int32_t value);
  void real(int r, float value);
  // count reals into records r .. r + count - 1.
  void reals(int r, const float* values, int count);

 private:
  void put(int r, const unsigned char (&bytes)[4]);
  std::ofstream file_;
};

// Record where input j's block starts (j from 1) for model length n.
inline int result_block(int j, int n) {
  return (j - 1) * (2 * n + 8) + 16;
}

}  // namespace torve::identify
