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
//
// Most evaluations after the complex runs change the moves of one MV only. The blocks therefore
// remember the last move vector and, for every CV, its running sums at every 16th of its columns.
// A CV none of whose columns changed keeps its sums; the others resume from the last running sums
// before their first changed column. Each row still adds the same products in the
// same order from the same starting value, so the sums are those of a full evaluation.

#include <vector>

#include "torve/library/ControllerCommon.h"

namespace torve::library {

class CvRowBlocks {
 public:
  // Sized for the counts of cc; this is the only allocation.
  explicit CvRowBlocks(const ControllerCommon& cc);

  // Loads the blocks from the sparse row copy (MATRIX_A_VAL, MATRIX_A_IDX), rows 1..b, and
  // forgets every remembered sum.
  void Load(const ControllerCommon& cc);

  // The row sums y((c - 1) NP + p) = sum over the columns k of row (c - 1) NP + p of entry x x(k)
  // for every CV c whose flag in `cvActive` (NCV values) is set; the rows of other CVs are 0.
  // x is 0-based (x[k - 1] is x(k)); the result holds NCV x NP values and stays valid until the
  // next call. Allocates nothing.
  const float* RowSums(const float* x, const std::vector<unsigned char>& cvActive);

 private:
  // What a CV's rows in sums_ hold: zeros; the sums for lastX_; or those sums together with all
  // the running sums that lead to them.
  enum class CvState : unsigned char { kZero, kSums, kResumable };

  // The listed position (0-based, within CV c's columns) of its first column among the first
  // `changedCount` entries of changedColumns_, or its column count when it has none of them.
  int FirstChangedPosition(int c, int changedCount) const;

  int ncv_;
  int np_;
  int n_;
  int padded_;                          // NP rounded up to a multiple of 8
  int chunksPerCv_;                     // running-sum slots per CV
  std::vector<int> firstColumn_;        // per CV (and one past the last), index into columns_
  std::vector<int> columns_;            // 0-based column numbers
  std::vector<float> values_;           // padded_ values per entry of columns_
  std::vector<float> scatter_;          // one CV's full block while loading (padded_ x N)
  std::vector<unsigned char> present_;  // while loading: the column has an entry for the CV
  std::vector<int> positionOf_;    // per CV and column: its listed position, or -1

  std::vector<float> sums_;             // NCV x NP row sums of the last call
  std::vector<float> running_;          // per CV, chunksPerCv_ x padded_ running sums
  std::vector<CvState> state_;          // per CV
  std::vector<float> lastX_;            // the move vector of the last call
  std::vector<int> changedColumns_;     // the columns whose moves differ from lastX_, rising
};

}  // namespace torve::library
