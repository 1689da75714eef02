#pragma once
// Result files written by the identification program's own writer, for the readers' tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "torve/identify/ResultFile.h"

namespace torve::identification::testing {

struct ResultFileContents {
  std::string cv;
  int n = 0;
  int delay = 1;
  std::string kind = "FULL";
  std::vector<std::string> inputs;
  // Value t (1..n) of input j's (1..) full and first-order responses.
  float (*full)(int j, int t) = [](int j, int t) { return static_cast<float>(j * 100 + t); };
  float (*first)(int j, int t) = [](int j, int t) { return static_cast<float>(-(j * 100 + t)); };
};

inline void WriteResultFile(const std::filesystem::path& path, const ResultFileContents& contents) {
  identify::ResultFile file(path);
  ASSERT_TRUE(file.good());
  file.text_records(1, "TEST    ", 2);
  file.int16_pair(3, 12, 13);
  for (int r = 4; r <= 8; ++r) file.int16_pair(r, 1, 0);
  file.int32(9, contents.n);
  file.int32(10, contents.delay);
  file.text(11, contents.kind);
  file.real(12, 0.9f);
  file.real(13, 0.8f);
  file.real(14, 1.5f);
  for (std::size_t j = 1; j <= contents.inputs.size(); ++j) {
    const int block = identify::result_block(static_cast<int>(j), contents.n);
    file.text_records(block, contents.cv, 4);
    file.text_records(block + 4, contents.inputs[j - 1], 4);
    std::vector<float> full(contents.n), first(contents.n);
    for (int t = 1; t <= contents.n; ++t) {
      full[t - 1] = contents.full(static_cast<int>(j), t);
      first[t - 1] = contents.first(static_cast<int>(j), t);
    }
    file.reals(block + 8, full.data(), contents.n);
    file.reals(block + 8 + contents.n, first.data(), contents.n);
  }
}

// A file of records 1 to 8 only: a CV the program rejected before its fit.
inline void WriteHeaderOnlyResult(const std::filesystem::path& path) {
  identify::ResultFile file(path);
  ASSERT_TRUE(file.good());
  file.text_records(1, "TEST    ", 2);
  for (int r = 3; r <= 8; ++r) file.int16_pair(r, 1, 0);
}

}  // namespace torve::identification::testing
