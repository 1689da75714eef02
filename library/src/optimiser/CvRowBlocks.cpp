#include "optimiser/CvRowBlocks.h"

#include <algorithm>
#include <cstddef>

namespace torve::library {
namespace {

std::size_t Ix(int i) { return static_cast<std::size_t>(i); }

// The row sums of two CV blocks of R rows, kept in registers while their columns stream past. The
// two CVs run side by side, so the additions of one do not wait on those of the other; each row
// still takes its products in column order, as the sparse row product does.
template <int R>
[[gnu::always_inline]] inline void SumBlockPair(const float* va, const int* ca, int na,
                                                const float* vb, const int* cb, int nb,
                                                const float* x, float* outA, float* outB) {
  float accA[R] = {};
  float accB[R] = {};
  const int both = std::min(na, nb);
  int n = 0;
  for (; n < both; ++n) {
    const float xa = x[ca[n]];
    const float xb = x[cb[n]];
    const float* a = va + static_cast<std::ptrdiff_t>(n) * R;
    const float* b = vb + static_cast<std::ptrdiff_t>(n) * R;
    if (xa != 0.0f) {
      for (int r = 0; r < R; ++r) accA[r] += a[r] * xa;
    }
    if (xb != 0.0f) {
      for (int r = 0; r < R; ++r) accB[r] += b[r] * xb;
    }
  }
  for (int m = n; m < na; ++m) {
    const float xa = x[ca[m]];
    if (xa == 0.0f) continue;
    const float* a = va + static_cast<std::ptrdiff_t>(m) * R;
    for (int r = 0; r < R; ++r) accA[r] += a[r] * xa;
  }
  for (int m = n; m < nb; ++m) {
    const float xb = x[cb[m]];
    if (xb == 0.0f) continue;
    const float* b = vb + static_cast<std::ptrdiff_t>(m) * R;
    for (int r = 0; r < R; ++r) accB[r] += b[r] * xb;
  }
  for (int r = 0; r < R; ++r) {
    outA[r] = accA[r];
    outB[r] = accB[r];
  }
}

struct BlockLayout {
  int ncv, np, padded;
  const int* first;
  const int* columns;
  const float* values;
};

// Compiled for several instruction sets, chosen once when the library is loaded. Every one
// performs the same IEEE operations in the same order (no fused multiply-add: the build forbids
// contraction), so the sums do not depend on the machine.
__attribute__((target_clones("avx512f", "avx2", "default"))) void SumAllBlocks(
    const BlockLayout& t, const float* x, const unsigned char* active, float* y) {
  float outA[32];
  float outB[32];
  for (int c = 0; c < t.ncv; c += 2) {
    const int d = c + 1;
    const bool useA = active[c] != 0;
    const bool useB = d < t.ncv && active[d] != 0;
    if (!useA && !useB) continue;
    const int na = useA ? t.first[c + 1] - t.first[c] : 0;
    const int nb = useB ? t.first[d + 1] - t.first[d] : 0;
    const float* va = t.values + static_cast<std::ptrdiff_t>(t.first[c]) * t.padded;
    const float* vb = t.values + static_cast<std::ptrdiff_t>(useB ? t.first[d] : 0) * t.padded;
    const int* ca = t.columns + t.first[c];
    const int* cb = t.columns + (useB ? t.first[d] : 0);
    switch (t.padded) {
      case 8: SumBlockPair<8>(va, ca, na, vb, cb, nb, x, outA, outB); break;
      case 16: SumBlockPair<16>(va, ca, na, vb, cb, nb, x, outA, outB); break;
      case 24: SumBlockPair<24>(va, ca, na, vb, cb, nb, x, outA, outB); break;
      default: SumBlockPair<32>(va, ca, na, vb, cb, nb, x, outA, outB); break;
    }
    if (useA) std::copy_n(outA, t.np, y + static_cast<std::ptrdiff_t>(c) * t.np);
    if (useB) std::copy_n(outB, t.np, y + static_cast<std::ptrdiff_t>(d) * t.np);
  }
}

}  // namespace

CvRowBlocks::CvRowBlocks(const ControllerCommon& cc)
    : ncv_(std::max(0, cc.NCV)),
      np_(std::clamp(cc.NP, 0, kMaxPoints)),
      n_(std::max(0, cc.NMV * cc.NM)),
      padded_(std::max(8, (np_ + 7) / 8 * 8)),
      firstColumn_(Ix(ncv_ + 1)),
      columns_(Ix(ncv_) * Ix(n_)),
      values_(Ix(ncv_) * Ix(n_) * Ix(padded_)),
      scatter_(Ix(padded_) * Ix(n_)),
      present_(Ix(n_)) {}

void CvRowBlocks::Load(const ControllerCommon& cc) {
  const int tableSize = cc.MATRIX_A_IDX.kSize;
  int count = 0;
  for (int c = 0; c < ncv_; ++c) {
    firstColumn_[Ix(c)] = count;
    std::fill(scatter_.begin(), scatter_.end(), 0.0f);
    std::fill(present_.begin(), present_.end(), 0);
    for (int p = 0; p < np_; ++p) {
      const int row = c * np_ + p + 1;
      const int end = std::min(cc.MATRIX_A_IDX(row + 1), tableSize + 1);
      for (int pos = std::max(cc.MATRIX_A_IDX(row), 1); pos < end; ++pos) {
        const int col = cc.MATRIX_A_IDX(pos);
        if (col < 1 || col > n_) continue;
        scatter_[Ix(col - 1) * Ix(padded_) + Ix(p)] = cc.MATRIX_A_VAL(pos);
        present_[Ix(col - 1)] = 1;
      }
    }
    for (int k = 0; k < n_; ++k) {
      if (present_[Ix(k)] == 0) continue;
      columns_[Ix(count)] = k;
      std::copy_n(scatter_.begin() + static_cast<std::ptrdiff_t>(Ix(k) * Ix(padded_)), padded_,
                  values_.begin() + static_cast<std::ptrdiff_t>(Ix(count) * Ix(padded_)));
      ++count;
    }
  }
  firstColumn_[Ix(ncv_)] = count;
}

void CvRowBlocks::RowSums(const float* x, const std::vector<unsigned char>& cvActive,
                          float* y) const {
  const BlockLayout layout{ncv_, np_, padded_, firstColumn_.data(), columns_.data(), values_.data()};
  SumAllBlocks(layout, x, cvActive.data(), y);
}

}  // namespace torve::library
