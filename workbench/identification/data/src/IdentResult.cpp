/*
 * Decodes identification result files and prepares their curves for other users. ReadIdentResult
 * finds a CV's file and hands its bytes to DecodeIdentResult, which walks fixed-size blocks, one
 * for each CV and input pair, through the Records view. ExtendToHorizon later brings curves of
 * different lengths to one length.
 */
#include "torve/identification/IdentResult.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"

namespace torve::identification {
namespace {

constexpr std::uint64_t kRecordBytes = 4;
// Records count from 1, so the first block starts at byte (16 - 1) * 4 = 60.
constexpr std::uint64_t kFirstBlockRecord = 16;

// Reads records through 64-bit offsets so that no record number wraps, however long the file.
class Records {
 public:
  explicit Records(std::string_view bytes) : bytes_(bytes) {}
  // Bytes after the last whole record are left out of the count.
  std::uint64_t Count() const { return bytes_.size() / kRecordBytes; }
  bool Has(std::uint64_t r) const { return r >= 1 && r <= Count(); }
  // Puts the word together from its lowest byte up, whatever the byte order of the machine. The
  // caller must have checked the record with Has.
  std::uint32_t Word(std::uint64_t r) const {
    const std::uint64_t at = (r - 1) * kRecordBytes;
    std::uint32_t word = 0;
    for (std::uint64_t b = 0; b < kRecordBytes; ++b) {
      word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at + b])) << (8 * b);
    }
    return word;
  }
  std::string Text(std::uint64_t r, int records) const {
    return std::string(bytes_.substr((r - 1) * kRecordBytes, records * kRecordBytes));
  }
  std::vector<float> Reals(std::uint64_t r, int count) const {
    std::vector<float> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) values[i] = std::bit_cast<float>(Word(r + i));
    return values;
  }

 private:
  std::string_view bytes_;
};

}  // namespace

IdentResult DecodeIdentResult(std::string_view bytes, int maxBlocks) {
  const Records records(bytes);
  IdentResult result;
  if (records.Has(9)) result.ModelLength = static_cast<std::int32_t>(records.Word(9));
  if (records.Has(10)) result.ModelDelay = static_cast<std::int32_t>(records.Word(10));
  if (records.Has(11)) result.Kind = records.Text(11, 1);
  const int n = result.ModelLength;
  if (n < 1) return result;
  // Four records for each of the two names, then n values for each of the two curves. With n = 3 a
  // block is 14 records, and blocks start at records 16 and 30.
  const std::uint64_t blockRecords = 2 * static_cast<std::uint64_t>(n) + 8;
  for (int b = 0; b < maxBlocks; ++b) {
    const std::uint64_t base = kFirstBlockRecord + static_cast<std::uint64_t>(b) * blockRecords;
    // A block must be there to its last record. This also comes before the curves are allocated,
    // so a huge length in a damaged file ends the loop instead of asking for memory.
    if (!records.Has(base + blockRecords - 1)) break;
    IdentResultBlock block;
    block.CvName = records.Text(base, 4);
    block.InputName = records.Text(base + 4, 4);
    block.Full = records.Reals(base + 8, n);
    block.FirstOrder = records.Reals(base + 8 + n, n);
    result.Blocks.push_back(std::move(block));
  }
  return result;
}

// Cuts or lengthens to `horizon` values. A ramp goes on by its last step, otherwise the last value
// is held: 1, 2, 4 at horizon 5 ends in 6, 8 or in 4, 4. A single value takes its step from 0, and
// an empty curve becomes zeros.
std::vector<float> ExtendToHorizon(const std::vector<float>& values, int horizon, bool ramp) {
  const std::size_t h = static_cast<std::size_t>(std::max(horizon, 0));
  std::vector<float> y(values.begin(), values.begin() + std::min(values.size(), h));
  const std::size_t n = y.size();
  const float last = n > 0 ? y[n - 1] : 0.0f;
  const float slope = ramp && n > 0 ? last - (n > 1 ? y[n - 2] : 0.0f) : 0.0f;
  while (y.size() < h) y.push_back((y.empty() ? 0.0f : y.back()) + slope);
  return y;
}

std::string ResultFileName(std::string_view cvTag) {
  const auto last = cvTag.find_last_not_of(' ');
  return std::string(cvTag.substr(0, last == std::string_view::npos ? 0 : last + 1)) + ".TID";
}

std::optional<IdentResult> ReadIdentResult(const std::filesystem::path& folder,
                                           std::string_view cvTag, int maxBlocks) {
  const std::optional<std::filesystem::path> path = fs::FindFile(folder / ResultFileName(cvTag));
  if (!path) return std::nullopt;
  const fs::Result<std::string> bytes = fs::ReadFile(*path);
  if (!bytes) return std::nullopt;
  return DecodeIdentResult(bytes.value(), maxBlocks);
}

std::string MissingResultsText(const std::vector<std::string>& fileNames) {
  if (fileNames.empty()) return {};
  std::string text = "Identification Result File(s) Not Found - No Models For: ";
  for (std::size_t i = 0; i < fileNames.size(); ++i) text += (i ? ", " : "") + fileNames[i];
  return text;
}

}  // namespace torve::identification
