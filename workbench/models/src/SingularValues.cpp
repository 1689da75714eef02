/*
 * Computes singular values by reducing the matrix to bidiagonal form and then iterating on that
 * form alone. SingularValues passes the reduced diagonal w and superdiagonal rv1 between the
 * helpers and settles one value at a time, from the last column back to the first. Each pass looks
 * for a split, cancels a superdiagonal element if needed, then accepts the value or takes another
 * QR step. Indices start at 1, and the input matrix is overwritten.
 */
#include "torve/models/SingularValues.h"

#include <cmath>

namespace torve::models {
namespace {

// |a| with the sign of b (b = 0 counts as positive).
double Sign(double a, double b) {
  return b >= 0.0 ? std::fabs(a) : -std::fabs(a);
}

float Hypot(double a, double b) {
  return Pythag(static_cast<float>(a), static_cast<float>(b));
}

// The tolerance is absolute, so the magnitude of the input affects where splits are found. NaN
// compares false and is therefore never negligible.
bool Negligible(double value) {
  return std::fabs(value) < SvdSplitTolerance;
}

// Householder reduction of `a` to bidiagonal form: the diagonal into w, the superdiagonal into
// rv1 (rv1[1] = 0). Only the values are needed, so neither side's transformations are kept.
void Bidiagonalise(SvdMatrix& a, std::vector<float>& w, std::vector<float>& rv1) {
  const int m = a.Rows();
  const int n = a.Cols();
  double g = 0.0;
  double scale = 0.0;
  for (int i = 1; i <= n; ++i) {
    const int l = i + 1;
    // scale and g still hold the previous pass's row step, so this must come before they are
    // reset.
    rv1[i] = static_cast<float>(scale * g);
    g = 0.0;
    scale = 0.0;
    double s = 0.0;
    for (int k = i; k <= m; ++k) scale += std::fabs(a(k, i));
    if (scale != 0.0) {
      for (int k = i; k <= m; ++k) {
        a(k, i) = static_cast<float>(a(k, i) / scale);
        s += static_cast<double>(a(k, i)) * a(k, i);
      }
      const double f = a(i, i);
      // Taking the sign opposite to f keeps f - g free of cancellation and h below zero. A column
      // (3, 4) has scale 7 and s = 25/49, so g = -5/7 and w[i] becomes -5.
      g = -Sign(std::sqrt(s), f);
      const double h = f * g - s;
      a(i, i) = static_cast<float>(f - g);
      for (int j = l; j <= n; ++j) {
        double sum = 0.0;
        for (int k = i; k <= m; ++k) sum += static_cast<double>(a(k, i)) * a(k, j);
        const double factor = sum / h;
        for (int k = i; k <= m; ++k) a(k, j) = static_cast<float>(a(k, j) + factor * a(k, i));
      }
      for (int k = i; k <= m; ++k) a(k, i) = static_cast<float>(a(k, i) * scale);
    }
    w[i] = static_cast<float>(scale * g);
    g = 0.0;
    scale = 0.0;
    s = 0.0;
    if (i != n) {
      for (int k = l; k <= n; ++k) scale += std::fabs(a(i, k));
      if (scale != 0.0) {
        for (int k = l; k <= n; ++k) {
          a(i, k) = static_cast<float>(a(i, k) / scale);
          s += static_cast<double>(a(i, k)) * a(i, k);
        }
        const double f = a(i, l);
        g = -Sign(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, l) = static_cast<float>(f - g);
        for (int k = l; k <= n; ++k) rv1[k] = static_cast<float>(a(i, k) / h);
        for (int j = l; j <= m; ++j) {
          double sum = 0.0;
          for (int k = l; k <= n; ++k) sum += static_cast<double>(a(j, k)) * a(i, k);
          for (int k = l; k <= n; ++k) a(j, k) = static_cast<float>(a(j, k) + sum * rv1[k]);
        }
        for (int k = l; k <= n; ++k) a(i, k) = static_cast<float>(a(i, k) * scale);
      }
    }
    // A vanishing row scale makes the next superdiagonal element exactly zero.
    if (std::fabs(scale) < SvdUnderflow) scale = 0.0;
  }
}

// Zeroes rv1[l] when w[l-1] is negligible, by rotations against the rows l..k.
void CancelSuperdiagonal(std::vector<float>& w, std::vector<float>& rv1, int l, int k) {
  // These start values clear rv1[l] and carry it in f. With f = 3 and w[i] = 4, w[i] becomes 5, c
  // = 0.8 and s = -0.6, so a next rv1 of 10 becomes 8 and f becomes -6.
  double c = 0.0;
  double s = 1.0;
  for (int i = l; i <= k; ++i) {
    const double f = s * rv1[i];
    rv1[i] = static_cast<float>(c * rv1[i]);
    if (Negligible(f)) break;
    const double g = w[i];
    const double h = Hypot(f, g);
    w[i] = static_cast<float>(h);
    c = g / h;
    s = -f / h;
  }
}

// One implicit-shift QR step on the block l..k of the bidiagonal matrix.
void QrStep(std::vector<float>& w, std::vector<float>& rv1, int l, int k) {
  double x = w[l];
  const int nm = k - 1;
  double y = w[nm];
  double g = rv1[nm];
  double h = rv1[k];
  const double z0 = w[k];
  // The shift comes from the trailing end of the block. The split search stops below k only after
  // finding rv1[k], w[k-1] and w[l] not negligible, and these are the divisors here.
  double f = ((y - z0) * (y + z0) + (g - h) * (g + h)) / (2.0 * h * y);
  g = Hypot(f, 1.0);
  f = ((x - z0) * (x + z0) + h * ((y / (f + Sign(g, f))) - h)) / x;
  double c = 1.0;
  double s = 1.0;
  for (int j = l; j <= nm; ++j) {
    const int i = j + 1;
    g = rv1[i];
    y = w[i];
    h = s * g;
    g = c * g;
    double z = Hypot(f, h);
    rv1[j] = static_cast<float>(z);
    c = f / z;
    s = h / z;
    f = x * c + g * s;
    g = g * c - x * s;
    h = y * s;
    y *= c;
    z = Hypot(f, h);
    w[j] = static_cast<float>(z);
    if (z != 0.0) {
      c = f / z;
      s = h / z;
    }
    f = c * g + s * y;
    x = c * y - s * g;
  }
  // The first rotation left a by-product in rv1[l], which must be zero to keep the block split
  // off.
  rv1[l] = 0.0f;
  rv1[k] = static_cast<float>(f);
  w[k] = static_cast<float>(x);
}

}  // namespace

// Factoring out the larger magnitude avoids overflow from squaring: 3 and 4 give 4 * sqrt(1 +
// 0.5625) = 5.
float Pythag(float a, float b) {
  const float p = std::fabs(a);
  const float q = std::fabs(b);
  if (p > q) return p * std::sqrt(1.0f + (q / p) * (q / p));
  if (q == 0.0f) return 0.0f;
  return q * std::sqrt(1.0f + (p / q) * (p / q));
}

SvdMatrix::SvdMatrix(int rows, int cols)
    : rows_(rows), cols_(cols), values_(static_cast<std::size_t>((rows + 1) * (cols + 1)), 0.0f) {}

// Needs at least as many rows as columns, since w is sized by rows but indexed by column. The
// values start at w[1], are not sorted, and any entries past the column count stay zero.
std::optional<std::vector<float>> SingularValues(SvdMatrix& a) {
  const int m = a.Rows();
  const int n = a.Cols();
  std::vector<float> w(static_cast<std::size_t>(m + 1), 0.0f);
  std::vector<float> rv1(static_cast<std::size_t>(n + 1), 0.0f);
  Bidiagonalise(a, w, rv1);
  for (int k = n; k >= 1; --k) {
    for (int its = 1;; ++its) {
      // The split: the lowest l whose superdiagonal element is negligible (rv1[1] always is),
      // or whose diagonal neighbour w[l-1] is, which then needs cancelling.
      int l = k;
      bool cancel = true;
      for (; l >= 1; --l) {
        if (Negligible(rv1[l])) {
          cancel = false;
          break;
        }
        if (Negligible(w[l - 1])) break;
      }
      if (cancel) CancelSuperdiagonal(w, rv1, l, k);
      if (l == k) {
        w[k] = std::fabs(w[k]);
        break;
      }
      // Checked after the convergence test, so a value that settles on the last permitted pass is
      // still accepted.
      if (its == SvdIterationLimit) return std::nullopt;
      QrStep(w, rv1, l, k);
    }
  }
  return w;
}

}  // namespace torve::models
