#pragma once
// The CV point rows of the dynamic matrix in the form the objective reads them many times per
// control step. The CVs are taken in groups whose rows (each CV's NP rows padded with zeros to a
// multiple of 8) make a tile of 48 or 64 rows; a tile stores, for every column that has an entry
// in any of its rows, the tile's rows of that column, the columns in rising order. A tile's row
// sums stay in registers while its columns stream past, and a column without any entry in a tile
// (MVs without a model for its CVs) takes no room and no time.
//
// Row sums formed from these tiles equal, bit for bit, the sparse row products of the same rows:
// each row still takes its columns in rising order, and what is left out or added (absent
// columns, zero moves, padding, the entries below 1e-6 the sparse copy omits) only ever adds
// zeros to a sum that starts at +0 and so can never become -0.

#include <vector>

#include "torve/library/ControllerCommon.h"

namespace torve::library {

class CvRowBlocks {
 public:
  // Sized for the counts of cc; this is the only allocation.
  explicit CvRowBlocks(const ControllerCommon& cc);

  // Loads the tiles from the sparse row copy (MATRIX_A_VAL, MATRIX_A_IDX), rows 1..b.
  void Load(const ControllerCommon& cc);

  // y((c - 1) NP + p) = sum over the columns k of row (c - 1) NP + p of entry x x(k), for every CV
  // c in a tile where some CV's flag in `cvActive` (NCV values) is set; the rows of other tiles are
  // left untouched. x and y are 0-based (x[k - 1] is x(k)). Allocates nothing.
  void RowSums(const float* x, const std::vector<unsigned char>& cvActive, float* y) const;

 private:
  int ncv_;
  int np_;
  int n_;
  int padded_;     // NP rounded up to a multiple of 8
  int perTile_;    // CVs per tile
  int tileRows_;   // perTile_ x padded_: 48 or 64
  int tiles_;
  std::vector<int> firstColumn_;   // per tile (and one past the last), index into columns_
  std::vector<int> columns_;       // 0-based column numbers
  std::vector<float> values_;      // tileRows_ values per entry of columns_
  std::vector<float> scatter_;     // one tile's full rows while loading (tileRows_ x N)
  std::vector<unsigned char> present_;  // while loading: the column has an entry in the tile
};

}  // namespace torve::library
