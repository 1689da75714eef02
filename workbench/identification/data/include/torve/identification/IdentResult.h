#pragma once
// The identification program's result file of one CV, <cvtag>.TID: 4-byte little-endian records
// numbered from 1. Record 9 the model length n, 10 the model delay, 11 the model kind ("FULL" or
// "1ST "), then from record 16 one block of 2n + 8 records per input: the CV's and the input's
// 16-character names, the n values of the full step response and the n of the first-order one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torve::identification {

// The most values a step-response model holds.
inline constexpr int kMaxModelLength = 480;

struct IdentResultBlock {
  std::string CvName;     // 16 characters as stored
  std::string InputName;  // 16 characters as stored
  std::vector<float> Full;
  std::vector<float> FirstOrder;
};

struct IdentResult {
  int ModelLength = 0;            // record 9; 0 when the file stops before it
  std::optional<int> ModelDelay;  // record 10, when the file holds it
  std::string Kind;               // record 11, 4 characters; empty when absent
  std::vector<IdentResultBlock> Blocks;
  bool IsFull() const { return Kind == "FULL"; }
};

// Decodes the bytes of a result file. At most `maxBlocks` blocks are taken, and only blocks that
// lie whole in the bytes; a model length below 1 gives no block.
[[nodiscard]] IdentResult DecodeIdentResult(std::string_view bytes, int maxBlocks);

// Reads <folder>/<cvTag>.TID whatever the case of its name (cvTag without trailing blanks).
// Nothing when the file does not exist or cannot be read; no file is created.
[[nodiscard]] std::optional<IdentResult> ReadIdentResult(const std::filesystem::path& folder,
                                                         std::string_view cvTag, int maxBlocks);

// The warning naming the result files that were missing: "Identification Result File(s) Not
// Found - No Models For: " followed by the file names joined by ", "; empty when none.
std::string MissingResultsText(const std::vector<std::string>& fileNames);

// The first `horizon` values of a response; where it is shorter, every later point holds its last
// value or, for an integrating CV (`ramp`), continues its last slope: y(k) = y(n) - y(n-1) +
// y(k-1), with y(0) = 0.
std::vector<float> ExtendToHorizon(const std::vector<float>& values, int horizon, bool ramp);

// The file name of a CV's result file: its tag without trailing blanks and ".TID".
std::string ResultFileName(std::string_view cvTag);

}  // namespace torve::identification
