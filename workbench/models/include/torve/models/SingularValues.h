#pragma once
// The singular values of the scaled steady-state gain matrix: a Golub-Reinsch decomposition
// (Householder bidiagonalisation, implicit-shift QR with Givens rotations) held in single
// precision, with absolute split tolerances so that tiny gains entered as 1e-6 stay distinct.

#include <optional>
#include <vector>

namespace torve::models {

// sqrt(a*a + b*b) in single precision without overflow.
float Pythag(float a, float b);

// An m x n matrix in single precision, rows and columns from 1 (row 0 and column 0 unused).
class SvdMatrix {
 public:
  SvdMatrix(int rows, int cols);
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  float& operator()(int row, int col) { return values_[row * (cols_ + 1) + col]; }
  float operator()(int row, int col) const { return values_[row * (cols_ + 1) + col]; }

 private:
  int rows_;
  int cols_;
  std::vector<float> values_;
};

// Splits and convergence: a superdiagonal or diagonal element below this counts as zero.
inline constexpr double SvdSplitTolerance = 1e-8;
// A row scale or superdiagonal value below this is taken as zero in the reduction.
inline constexpr float SvdUnderflow = 1e-25f;
// QR iterations allowed per singular value.
inline constexpr int SvdIterationLimit = 40;

// The singular values w(1..m) of `a` (m = a.Rows() >= n = a.Cols()), unsorted, in elements
// 1..m (element 0 unused; elements n+1..m are 0), each made non-negative; `a` is overwritten.
// Empty when a value has not converged within the iteration limit.
std::optional<std::vector<float>> SingularValues(SvdMatrix& a);

}  // namespace torve::models
