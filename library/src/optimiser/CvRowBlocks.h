#pragma once
// The CV point rows of the dynamic matrix in the form the objective reads them many times per
// control step: one block per CV, holding the CV's NP rows (padded with zeros to a multiple of 8)
// for each column that has an entry in any of them, the columns in rising order. A column with no
// entry for a CV (an MV without a model for it) takes no room and no time.
//
// Row sums formed from these blocks equal, bit for bit, the sparse row products of the same rows:
// each row still takes its columns in rising order, and what is left out (absent columns, zero
// moves, the entries below 1e-6 the sparse copy omits) would only add zeros to a sum that starts
// at +0 and so can never become -0.

#include <vector>

#include "torve/library/ControllerCommon.h"

namespace torve::library {

class CvRowBlocks {
 public:
  // Sized for the counts of cc; this is the only allocation.
  explicit CvRowBlocks(const ControllerCommon& cc);

  // Loads the blocks from the sparse row copy (MATRIX_A_VAL, MATRIX_A_IDX), rows 1..b.
  void Load(const ControllerCommon& cc);

  // y((c - 1) NP + p) = sum over the columns k of row (c - 1) NP + p of entry x x(k), for every CV
  // c whose flag in `cvActive` (NCV values) is set; the rows of other CVs are left untouched.
  // x and y are 0-based (x[k - 1] is x(k)). Allocates nothing.
  void RowSums(const float* x, const std::vector<unsigned char>& cvActive, float* y) const;

 private:
  int ncv_;
  int np_;
  int n_;
  int padded_;                     // NP rounded up to a multiple of 8
  std::vector<int> firstColumn_;   // per CV (and one past the last), index into columns_
  std::vector<int> columns_;       // 0-based column numbers
  std::vector<float> values_;      // padded_ values per entry of columns_
  std::vector<float> scatter_;     // one CV's full block while loading (padded_ x N)
  std::vector<unsigned char> present_;  // while loading: the column has an entry for the CV
};

}  // namespace torve::library
