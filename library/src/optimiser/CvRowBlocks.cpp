#include "optimiser/CvRowBlocks.h"

#include <algorithm>
#include <cstddef>

namespace torve::library {
namespace {

constexpr int kTileTarget = 64;  // rows per tile when the padded CV blocks divide it

std::size_t Ix(int i) { return static_cast<std::size_t>(i); }

// The R row sums of one tile, kept in registers while the columns stream past. Each sum takes its
// products in column order, as the sparse row product does.
template <int R>
[[gnu::always_inline]] inline void SumTile(const float* values, const int* columns, int count,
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

struct TileLayout {
  int ncv, np, padded, perTile, tileRows, tiles;
  const int* first;
  const int* columns;
  const float* values;
};

// Compiled for several instruction sets, chosen once when the library is loaded. Every one
// performs the same IEEE operations in the same order (no fused multiply-add: the build forbids
// contraction), so the sums do not depend on the machine.
__attribute__((target_clones("avx512f", "avx2", "default"))) void SumAllTiles(
    const TileLayout& t, const float* x, const unsigned char* active, float* y) {
  float out[kTileTarget];
  for (int tile = 0; tile < t.tiles; ++tile) {
    const int c0 = tile * t.perTile;
    const int c1 = std::min(c0 + t.perTile, t.ncv);
    bool any = false;
    for (int c = c0; c < c1; ++c) any = any || active[c] != 0;
    if (!any) continue;
    const int begin = t.first[tile];
    const int count = t.first[tile + 1] - begin;
    const float* block = t.values + static_cast<std::ptrdiff_t>(begin) * t.tileRows;
    if (t.tileRows == 48) {
      SumTile<48>(block, t.columns + begin, count, x, out);
    } else {
      SumTile<64>(block, t.columns + begin, count, x, out);
    }
    for (int c = c0; c < c1; ++c) {
      std::copy_n(out + (c - c0) * t.padded, t.np, y + static_cast<std::ptrdiff_t>(c) * t.np);
    }
  }
}

}  // namespace

CvRowBlocks::CvRowBlocks(const ControllerCommon& cc)
    : ncv_(std::max(0, cc.NCV)),
      np_(std::clamp(cc.NP, 0, kMaxPoints)),
      n_(std::max(0, cc.NMV * cc.NM)),
      padded_(std::max(8, (np_ + 7) / 8 * 8)),
      perTile_(std::max(1, kTileTarget / padded_)),
      tileRows_(perTile_ * padded_),
      tiles_((ncv_ + perTile_ - 1) / perTile_),
      firstColumn_(Ix(tiles_ + 1)),
      columns_(Ix(tiles_) * Ix(n_)),
      values_(Ix(tiles_) * Ix(n_) * Ix(tileRows_)),
      scatter_(Ix(tileRows_) * Ix(n_)),
      present_(Ix(n_)) {}

void CvRowBlocks::Load(const ControllerCommon& cc) {
  const int tableSize = cc.MATRIX_A_IDX.kSize;
  int count = 0;
  for (int tile = 0; tile < tiles_; ++tile) {
    firstColumn_[Ix(tile)] = count;
    std::fill(scatter_.begin(), scatter_.end(), 0.0f);
    std::fill(present_.begin(), present_.end(), 0);
    const int c0 = tile * perTile_;
    for (int c = c0; c < std::min(c0 + perTile_, ncv_); ++c) {
      for (int p = 0; p < np_; ++p) {
        const int row = c * np_ + p + 1;
        const int tileRow = (c - c0) * padded_ + p;
        const int end = std::min(cc.MATRIX_A_IDX(row + 1), tableSize + 1);
        for (int pos = std::max(cc.MATRIX_A_IDX(row), 1); pos < end; ++pos) {
          const int col = cc.MATRIX_A_IDX(pos);
          if (col < 1 || col > n_) continue;
          scatter_[Ix(col - 1) * Ix(tileRows_) + Ix(tileRow)] = cc.MATRIX_A_VAL(pos);
          present_[Ix(col - 1)] = 1;
        }
      }
    }
    for (int k = 0; k < n_; ++k) {
      if (present_[Ix(k)] == 0) continue;
      columns_[Ix(count)] = k;
      std::copy_n(scatter_.begin() + static_cast<std::ptrdiff_t>(Ix(k) * Ix(tileRows_)), tileRows_,
                  values_.begin() + static_cast<std::ptrdiff_t>(Ix(count) * Ix(tileRows_)));
      ++count;
    }
  }
  firstColumn_[Ix(tiles_)] = count;
}

void CvRowBlocks::RowSums(const float* x, const std::vector<unsigned char>& cvActive,
                          float* y) const {
  const TileLayout layout{ncv_,    np_,    padded_,           perTile_,        tileRows_,
                          tiles_, firstColumn_.data(), columns_.data(), values_.data()};
  SumAllTiles(layout, x, cvActive.data(), y);
}

}  // namespace torve::library
