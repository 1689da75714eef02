#include "optimiser/CvRowBlocks.h"

#include <algorithm>
#include <cstddef>

namespace torve::library {
namespace {

std::size_t Ix(int i) { return static_cast<std::size_t>(i); }

// The R row sums of one CV block, kept in registers while the columns stream past. Each sum takes
// its products in column order, as the sparse row product does.
template <int R>
[[gnu::always_inline]] inline void SumBlock(const float* values, const int* columns, int count,
                                            const float* x, float* out) {
  float acc[R] = {};
  for (int n = 0; n < count; ++n) {
    const float xk = x[columns[n]];
    if (xk == 0.0f) continue;
    const float* a = values + static_cast<std::ptrdiff_t>(n) * R;
    for (int r = 0; r < R; ++r) acc[r] += a[r] * xk;
  }
  for (int r = 0; r < R; ++r) out[r] = acc[r];
}

// Compiled for several instruction sets, chosen once when the library is loaded. Every one
// performs the same IEEE operations in the same order (no fused multiply-add: the build forbids
// contraction), so the sums do not depend on the machine.
__attribute__((target_clones("avx512f", "avx2", "default"))) void SumAllBlocks(
    int ncv, int np, int padded, const int* first, const int* columns, const float* values,
    const float* x, const unsigned char* active, float* y) {
  float out[32];
  for (int c = 0; c < ncv; ++c) {
    if (active[c] == 0) continue;
    const int begin = first[c];
    const int count = first[c + 1] - begin;
    const float* block = values + static_cast<std::ptrdiff_t>(begin) * padded;
    switch (padded) {
      case 8: SumBlock<8>(block, columns + begin, count, x, out); break;
      case 16: SumBlock<16>(block, columns + begin, count, x, out); break;
      case 24: SumBlock<24>(block, columns + begin, count, x, out); break;
      default: SumBlock<32>(block, columns + begin, count, x, out); break;
    }
    std::copy_n(out, np, y + static_cast<std::ptrdiff_t>(c) * np);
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
  SumAllBlocks(ncv_, np_, padded_, firstColumn_.data(), columns_.data(), values_.data(), x,
               cvActive.data(), y);
}

}  // namespace torve::library
