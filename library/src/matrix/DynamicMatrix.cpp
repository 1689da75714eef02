#include "matrix/DynamicMatrix.h"

#include <cmath>

namespace torve::library {
namespace {

// The smallest magnitude kept in the sparse copy, compared as a 32-bit float.
constexpr float kSparseThreshold = 0.000001f;

void Clear(ControllerCommon& cc, int rows, int columns, int pointRows) {
  for (int col = 1; col <= columns; ++col) {
    float* column = cc.MATRIX_A.Column(col);
    for (int r = 0; r < rows; ++r) column[r] = 0.0f;
  }
  const int sparseUsed = rows * columns + pointRows;
  for (int k = 1; k <= sparseUsed && k <= kMaxSparseEntries; ++k) {
    cc.MATRIX_A_IDX(k) = 0;
    cc.MATRIX_A_VAL(k) = 0.0f;
  }
}

// A move at step M counts one interval of response at the point T = M; the last point of every CV
// takes the settled response at the horizon.
void FillCvRows(ControllerCommon& cc) {
  for (int c = 1; c <= cc.NCV; ++c) {
    for (int p = 1; p <= cc.NP; ++p) {
      const int t = cc.TRAJEC(c, p);
      const int row = TrajectoryRow(cc, c, p);
      for (int i = 1; i <= cc.NMV; ++i) {
        const float actsOn = static_cast<float>(cc.MV_ACTS_ON(c, i));
        for (int j = 1; j <= cc.NM; ++j) {
          const int m = cc.MOVE_TIMES(j);
          if (m > t) continue;
          const int step = p == cc.NP ? cc.MAXSS : t - m + 1;
          cc.MATRIX_A(row, MoveVariable(cc, i, j)) = actsOn * cc.STEP_RESPONSES(c, i, step);
        }
      }
    }
  }
}

void FillMvRows(ControllerCommon& cc, int pointRows) {
  for (int i = 1; i <= cc.NMV; ++i) {
    for (int j = 1; j <= cc.NM; ++j) {
      const int row = pointRows + MoveVariable(cc, i, j);
      for (int m = 1; m <= j; ++m) cc.MATRIX_A(row, MoveVariable(cc, i, m)) = 1.0f;
    }
  }
}

void BuildSparseCopy(ControllerCommon& cc, int rows, int columns) {
  int k = 0;
  cc.MATRIX_A_IDX(1) = rows + 2;
  for (int r = 1; r <= rows; ++r) {
    for (int col = 1; col <= columns; ++col) {
      const float a = cc.MATRIX_A(r, col);
      if (std::fabs(a) >= kSparseThreshold) {
        ++k;
        cc.MATRIX_A_VAL(rows + 1 + k) = a;
        cc.MATRIX_A_IDX(rows + 1 + k) = col;
      }
    }
    cc.MATRIX_A_IDX(r + 1) = rows + 2 + k;
  }
}

}  // namespace

void MAKE_MATRIX_A(ControllerCommon& cc) {
  const int pointRows = cc.NCV * cc.NP;
  const int columns = cc.NMV * cc.NM;
  const int rows = pointRows + columns;
  Clear(cc, rows, columns, pointRows);
  FillCvRows(cc);
  FillMvRows(cc, pointRows);
  BuildSparseCopy(cc, rows, columns);
}

}  // namespace torve::library
