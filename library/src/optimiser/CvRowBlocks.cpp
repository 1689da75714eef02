#include "optimiser/CvRowBlocks.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace torve::library {
namespace {

// Listed columns between two remembered running sums of a CV.
constexpr int kChunk = 16;

std::size_t Ix(int i) { return static_cast<std::size_t>(i); }

// One CV's share of a call: its block, where its sums resume and where they go.
struct CvJob {
  const float* values;  // the entries of its first listed column
  const int* columns;   // its listed columns
  int count;            // number of listed columns
  int start;            // listed position to resume from, a multiple of kChunk
  float* running;       // its running-sum slots, one per kChunk listed columns
  float* out;           // its NP row sums; null for the empty partner of an odd CV
};

// Stores a block's running sums at listed position t when `Store` is set and t starts a chunk.
template <int R, bool Store>
[[gnu::always_inline]] inline void KeepRunning(const float* acc, float* running, int t) {
  if (Store && t % kChunk == 0) {
    std::copy_n(acc, R, running + static_cast<std::ptrdiff_t>(t / kChunk) * R);
  }
}

// Adds listed columns from..count-1 of one block to its sums.
template <int R, bool Store>
[[gnu::always_inline]] inline void SumRest(const float* values, const int* columns, int from,
                                           int count, const float* x, float* acc, float* running) {
  for (int t = from; t < count; ++t) {
    KeepRunning<R, Store>(acc, running, t);
    const float xt = x[columns[t]];
    if (xt == 0.0f) continue;
    const float* e = values + static_cast<std::ptrdiff_t>(t) * R;
    for (int r = 0; r < R; ++r) acc[r] += e[r] * xt;
  }
}

// The row sums of two CV blocks of R rows, kept in registers while their columns stream past. The
// two CVs run side by side, so the additions of one do not wait on those of the other; each row
// still takes its products in column order, as the sparse row product does. With `Store`, the
// running sums are kept at every kChunk-th listed column for later calls to resume from.
template <int R, bool Store>
[[gnu::always_inline]] inline void SumPair(const CvJob& a, const CvJob& b, int np, const float* x) {
  float accA[R] = {};
  float accB[R] = {};
  float* runA = a.running + static_cast<std::ptrdiff_t>(a.start / kChunk) * R;
  float* runB = b.running + static_cast<std::ptrdiff_t>(b.start / kChunk) * R;
  if (a.start > 0) std::copy_n(runA, R, accA);
  if (b.start > 0) std::copy_n(runB, R, accB);
  const float* va = a.values + static_cast<std::ptrdiff_t>(a.start) * R;
  const float* vb = b.values + static_cast<std::ptrdiff_t>(b.start) * R;
  const int* ca = a.columns + a.start;
  const int* cb = b.columns + b.start;
  const int na = a.count - a.start;
  const int nb = b.count - b.start;

  // Chunk by chunk (both blocks start on a chunk), so the running sums are kept outside the loop
  // over the columns.
  const int both = std::min(na, nb);
  for (int t = 0; t < both; t += kChunk) {
    KeepRunning<R, Store>(accA, runA, t);
    KeepRunning<R, Store>(accB, runB, t);
    const int end = std::min(t + kChunk, both);
    for (int u = t; u < end; ++u) {
      const float xa = x[ca[u]];
      const float xb = x[cb[u]];
      const float* ea = va + static_cast<std::ptrdiff_t>(u) * R;
      const float* eb = vb + static_cast<std::ptrdiff_t>(u) * R;
      if (xa != 0.0f) {
        for (int r = 0; r < R; ++r) accA[r] += ea[r] * xa;
      }
      if (xb != 0.0f) {
        for (int r = 0; r < R; ++r) accB[r] += eb[r] * xb;
      }
    }
  }
  // The longer block's remaining columns; `both` may end inside a chunk.
  SumRest<R, Store>(va, ca, both, na, x, accA, runA);
  SumRest<R, Store>(vb, cb, both, nb, x, accB, runB);
  std::copy_n(accA, np, a.out);
  if (b.out != nullptr) std::copy_n(accB, np, b.out);
}

template <bool Store>
[[gnu::always_inline]] inline void SumJobsOf(const CvJob* jobs, int count, int np, int padded,
                                             const float* x) {
  float spare[32] = {};
  const CvJob none{spare, nullptr, 0, 0, spare, nullptr};
  for (int j = 0; j < count; j += 2) {
    const CvJob& a = jobs[j];
    const CvJob& b = j + 1 < count ? jobs[j + 1] : none;
    switch (padded) {
      case 8: SumPair<8, Store>(a, b, np, x); break;
      case 16: SumPair<16, Store>(a, b, np, x); break;
      case 24: SumPair<24, Store>(a, b, np, x); break;
      default: SumPair<32, Store>(a, b, np, x); break;
    }
  }
}

// Compiled for several instruction sets, chosen once when the library is loaded. Every one
// performs the same IEEE operations in the same order (no fused multiply-add: the build forbids
// contraction), so the sums do not depend on the machine.
__attribute__((target_clones("avx512f", "avx2", "default"))) void SumJobs(
    const CvJob* jobs, int count, int np, int padded, const float* x, bool store) {
  if (store) {
    SumJobsOf<true>(jobs, count, np, padded, x);
  } else {
    SumJobsOf<false>(jobs, count, np, padded, x);
  }
}

}  // namespace

CvRowBlocks::CvRowBlocks(const ControllerCommon& cc)
    : ncv_(std::clamp(cc.NCV, 0, kMaxCv)),
      np_(std::clamp(cc.NP, 0, kMaxPoints)),
      n_(std::clamp(cc.NMV * cc.NM, 0, kMaxMoveVars)),
      padded_(std::max(8, (np_ + 7) / 8 * 8)),
      chunksPerCv_((n_ + kChunk - 1) / kChunk),
      firstColumn_(Ix(ncv_ + 1)),
      columns_(Ix(ncv_) * Ix(n_)),
      values_(Ix(ncv_) * Ix(n_) * Ix(padded_)),
      scatter_(Ix(padded_) * Ix(n_)),
      present_(Ix(n_)),
      positionOf_(Ix(ncv_) * Ix(n_)),
      sums_(Ix(ncv_) * Ix(np_)),
      running_(Ix(ncv_) * Ix(chunksPerCv_) * Ix(padded_)),
      state_(Ix(ncv_), CvState::kZero),
      lastX_(Ix(n_)),
      changedColumns_(Ix(n_)) {}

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
    int* position = positionOf_.data() + Ix(c) * Ix(n_);
    for (int k = 0; k < n_; ++k) {
      position[k] = present_[Ix(k)] != 0 ? count - firstColumn_[Ix(c)] : -1;
      if (present_[Ix(k)] == 0) continue;
      columns_[Ix(count)] = k;
      std::copy_n(scatter_.begin() + static_cast<std::ptrdiff_t>(Ix(k) * Ix(padded_)), padded_,
                  values_.begin() + static_cast<std::ptrdiff_t>(Ix(count) * Ix(padded_)));
      ++count;
    }
  }
  firstColumn_[Ix(ncv_)] = count;
  std::fill(sums_.begin(), sums_.end(), 0.0f);
  std::fill(state_.begin(), state_.end(), CvState::kZero);
}

int CvRowBlocks::FirstChangedPosition(int c, int changedCount) const {
  const int* position = positionOf_.data() + Ix(c) * Ix(n_);
  for (int i = 0; i < changedCount; ++i) {
    const int p = position[changedColumns_[Ix(i)]];
    if (p >= 0) return p;
  }
  return firstColumn_[Ix(c + 1)] - firstColumn_[Ix(c)];
}

const float* CvRowBlocks::RowSums(const float* x, const std::vector<unsigned char>& cvActive) {
  // Bit patterns are compared, so a move that turns from +0 to -0 counts as changed; that only
  // costs a needless resumption.
  int changedCount = 0;
  for (int k = 0; k < n_; ++k) {
    if (std::bit_cast<std::uint32_t>(x[k]) != std::bit_cast<std::uint32_t>(lastX_[Ix(k)])) {
      changedColumns_[Ix(changedCount++)] = k;
    }
  }

  // Running sums are kept only by a call that changed few moves: the next call then usually
  // changes few again and resumes from them. A call that changes most moves (a new vertex of the
  // complex) is mostly followed by another like it, which could not use them.
  const bool keepRunning = 2 * changedCount < n_;
  CvJob jobs[kMaxCv];
  int pending = 0;
  for (int c = 0; c < ncv_; ++c) {
    float* rows = sums_.data() + static_cast<std::ptrdiff_t>(c) * np_;
    CvState& state = state_[Ix(c)];
    if (cvActive[Ix(c)] == 0) {
      if (state != CvState::kZero) std::fill_n(rows, np_, 0.0f);
      state = CvState::kZero;
      continue;
    }
    int start = 0;
    if (state != CvState::kZero) {
      const int position = FirstChangedPosition(c, changedCount);
      if (position == firstColumn_[Ix(c + 1)] - firstColumn_[Ix(c)]) continue;
      if (state == CvState::kResumable) start = position / kChunk * kChunk;
    }
    state = keepRunning ? CvState::kResumable : CvState::kSums;
    const int first = firstColumn_[Ix(c)];
    jobs[pending++] =
        CvJob{values_.data() + static_cast<std::ptrdiff_t>(first) * padded_,
              columns_.data() + first,
              firstColumn_[Ix(c + 1)] - first,
              start,
              running_.data() + static_cast<std::ptrdiff_t>(c) * chunksPerCv_ * padded_,
              rows};
  }
  std::copy_n(x, n_, lastX_.begin());
  SumJobs(jobs, pending, np_, padded_, x, keepRunning);
  return sums_.data();
}

}  // namespace torve::library
