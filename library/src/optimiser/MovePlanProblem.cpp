/*
 * Prepares the bounds, margins and term lists of the move-plan search, then scores and corrects
 * single vertices with them. SetVariableBounds must run before both EVAL_OBJECTIVE, which scales
 * the move terms by VAR_LOW, and MAKE_FEASIBLE. EVAL_OBJECTIVE also needs the margins, the term
 * lists and the loaded matrix rows, and has to see them rebuilt when their sources change.
 * Accessors on cc count from 1, while raw row pointers such as x count from 0, hence the k - 1 in
 * the loops.
 */
#include "optimiser/MovePlanProblem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "optimiser/WeightLayout.h"

namespace torve::library {
namespace {

constexpr float kCorrectionMargin = 1.0e-4f;  // distance kept from a single-move bound
constexpr int kMaxSweeps = 2000;
// The suppression type of a memo that holds no term yet (a real type is a whole number).
const float kNoType = std::nanf("");

// Rows of the bounds vectors (1-based), with b CV point rows and N move variables.
int CumulativeRow(int b, int k) { return b + k; }
// With b = 6 and N = 4, cumulative positions take rows 7 to 10, single moves rows 15 to 18, and
// the rest rows start at 19.
int SingleMoveRow(int b, int N, int k) { return b + 2 * N + k; }
int RestRow(int b, int N, int i) { return b + 3 * N + i; }

// Borrowed pointers for one call: each array holds `rows` values, except weights, which holds
// twice as many.
struct CvRowData {
  int rows;
  const float *y, *lo, *hi, *llMargin, *hhMargin, *llFactor, *hhFactor;
  const float* weights;  // below-low and above-high weight of each row, side by side
};

// The CV-point part of the objective (its first group of terms), from the row sums y(1..b).
// Each row's term is formed on its own (a loop the compiler vectorises; compiled for several
// instruction sets, each doing the same IEEE operations) and the terms are then added in row
// order, so the sum is the same as a row-by-row evaluation.
__attribute__((target_clones("avx512f", "avx2", "default"))) float CvPointTerms(
    const CvRowData& d, float* term) {
  // The margins are signed, so dll is the distance from the outer low limit. With low 10, outer
  // low 8 and y = 7: dl = -3, the margin is -2 and dll = -1, so below = 1.15 x 3 + 1.5 x llFactor.
  // A row inside its limits adds nothing.
  for (int m = 0; m < d.rows; ++m) {
    const float dl = d.y[m] - d.lo[m];
    const float dll = dl - d.llMargin[m];
    const float dh = d.y[m] - d.hi[m];
    const float dhh = dh - d.hhMargin[m];
    const float below = (1.0f + 0.05f * std::abs(dl)) * std::max(-dl, 0.0f) +
                        d.llFactor[m] * (1.0f + 0.5f * std::abs(dll)) * std::max(-dll, 0.0f);
    const float above = (1.0f + 0.05f * std::abs(dh)) * std::max(dh, 0.0f) +
                        d.hhFactor[m] * (1.0f + 0.5f * std::abs(dhh)) * std::max(dhh, 0.0f);
    term[m] = d.weights[2 * m] * below + d.weights[2 * m + 1] * above;
  }
  float s = 0.0f;
  for (int m = 0; m < d.rows; ++m) s += term[m];
  return s;
}

// Unlike ==, this tells -0 from +0 and finds a NaN equal to itself when the bits agree.
bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The term itself is left out of the comparison because it is the result. An empty memo carries a
// NaN type, which no converted integer type matches, so its first use forms the term.
bool SameInputs(const MoveTermMemo& a, const MoveTermMemo& b) {
  return SameBits(a.move, b.move) && SameBits(a.low, b.low) && SameBits(a.down, b.down) &&
         SameBits(a.up, b.up) && SameBits(a.type, b.type);
}

}  // namespace

MovePlanWork::MovePlanWork(const ControllerCommon& cc)
    : N(std::max(0, cc.NMV * cc.NM)),
      b(std::max(0, cc.NCV * cc.NP)),
      nmv(std::max(0, cc.NMV)),
      nm(std::max(0, cc.NM)),
      moveTermMemo(static_cast<std::size_t>(N), MoveTermMemo{0, 0, 0, 0, kNoType, 0}),
      cvWeighted(static_cast<std::size_t>(std::max(0, cc.NCV))),
      rows(cc),
      rowTerm(static_cast<std::size_t>(b)) {
  // Each list takes a variable at most once, so this capacity suffices for every rebuild by
  // BuildTermLists.
  moveTerms.reserve(static_cast<std::size_t>(N));
  costTerms.reserve(static_cast<std::size_t>(N));
}

void SetVariableBounds(ControllerCommon& cc) {
  const int N = cc.NMV * cc.NM;
  const int b = cc.NCV * cc.NP;
  for (int k = 1; k <= N; ++k) {
    cc.VAR_LOW(k) = cc.RHS_LOW(SingleMoveRow(b, N, k));
    cc.VAR_HIGH(k) = cc.RHS_HIGH(SingleMoveRow(b, N, k));
  }
  for (int k = 1; k <= N; ++k) {
    float lo = cc.RHS_LOW(CumulativeRow(b, k));
    float hi = cc.RHS_HIGH(CumulativeRow(b, k));
    if (lo == 0.0f) lo = -1.0e-7f;
    if (hi == 0.0f) hi = 1.0e-7f;
    // The upper bound is kept and only the lower one moves, also when the two arrive crossed. Two
    // zero bounds do not get here: they were already widened to a range of 2e-7.
    if (hi - lo <= 1.0e-7f) lo = hi - 2.0e-7f;
    cc.VAR_LOW(N + k) = lo;
    cc.VAR_HIGH(N + k) = hi;
  }
}

void SET_LIMIT_MARGINS(ControllerCommon& cc) {
  for (int c = 1; c <= cc.NCV; ++c) {
    const float hhMargin = cc.CV_HIHI(c) - cc.CV_HI(c);
    const float llMargin = cc.CV_LOLO(c) - cc.CV_LO(c);
    // The factor is relative because CvPointTerms multiplies the inner and outer parts by the same
    // row weight. The 1e-5 keeps a zero inner penalty from dividing by zero.
    const float hhFactor = cc.CV_PEN_HIHI(c) / (cc.CV_PEN_HI(c) + 1.0e-5f);
    const float llFactor = cc.CV_PEN_LOLO(c) / (cc.CV_PEN_LO(c) + 1.0e-5f);
    for (int p = 1; p <= cc.NP; ++p) {
      const int m = (c - 1) * cc.NP + p;
      cc.HH_MARGIN(m) = hhMargin;
      cc.LL_MARGIN(m) = llMargin;
      cc.HH_FACTOR(m) = hhFactor;
      cc.LL_FACTOR(m) = llFactor;
    }
  }
}

void BuildTermLists(const ControllerCommon& cc, MovePlanWork& work) {
  const WeightLayout w(cc);
  const auto& W = cc.OBJ_WEIGHTS;
  work.moveTerms.clear();
  work.costTerms.clear();
  for (int k = 1; k <= work.N; ++k) {
    // Variables are pushed in rising order, which fixes the order in which EVAL_OBJECTIVE adds the
    // float terms and so its rounding.
    if (W(w.MoveDown(k)) != 0.0f || W(w.MoveUp(k)) != 0.0f) work.moveTerms.push_back(k);
    if (W(w.Cost(k)) != 0.0f) work.costTerms.push_back(k);
  }
  work.cvTermsWeighted = false;
  const int np = cc.NP;
  for (std::size_t c = 0; c < work.cvWeighted.size(); ++c) {
    bool weighted = false;
    for (int m = static_cast<int>(c) * np + 1; m <= (static_cast<int>(c) + 1) * np; ++m) {
      if (W(w.BelowLow(m)) != 0.0f || W(w.AboveHigh(m)) != 0.0f) weighted = true;
    }
    work.cvWeighted[c] = weighted ? 1 : 0;
    work.cvTermsWeighted = work.cvTermsWeighted || weighted;
  }
}

void LoadDynamicMatrixRows(const ControllerCommon& cc, MovePlanWork& work) { work.rows.Load(cc); }

void EVAL_OBJECTIVE(ControllerCommon& cc, MovePlanWork& work, int I) {
  const WeightLayout w(cc);
  const auto& W = cc.OBJ_WEIGHTS;
  const float* x = cc.VERTEX_X.Row(I);

  // Precision: every row sum, term and the running sum S are 32-bit floats.
  float s = 0.0f;
  if (work.cvTermsWeighted) {
    const float* sums = work.rows.RowSums(x, work.cvWeighted);
    const CvRowData rows{work.b,             sums,                 cc.RHS_LOW.data(),
                         cc.RHS_HIGH.data(), cc.LL_MARGIN.data(),  cc.HH_MARGIN.data(),
                         cc.LL_FACTOR.data(), cc.HH_FACTOR.data(), cc.OBJ_WEIGHTS.data() + work.N};
    s = CvPointTerms(rows, work.rowTerm.data());
  }

  const float type = static_cast<float>(cc.MOVE_SUP_TYPE);
  for (int k : work.moveTerms) {
    const MoveTermMemo now{x[k - 1], cc.VAR_LOW(k), W(w.MoveDown(k)), W(w.MoveUp(k)), type, 0.0f};
    // The memo belongs to the variable, not the vertex, so vertices that share a move value reuse
    // one term.
    MoveTermMemo& memo = work.moveTermMemo[static_cast<std::size_t>(k - 1)];
    if (!SameInputs(memo, now)) {
      // The move is measured against its lower bound; 1e-4 covers a bound of zero. For move -2,
      // bound -4, type 1 and down weight 3, r is about 0.5, g about 1.65 and the term about 9.9.
      // Type 0 makes g = 1, a plain linear penalty.
      const float r = std::abs(now.move / (std::abs(now.low) + 1.0e-4f));
      const float g = std::exp(now.type * r);
      memo = now;
      memo.term = g * (now.down * std::max(-now.move, 0.0f) + now.up * std::max(now.move, 0.0f));
    }
    s += memo.term;
  }

  for (int k : work.costTerms) s += W(w.Cost(k)) * x[k - 1];

  // Penalises the distance between the sum of an MV's moves, its final position, and that MV's
  // rest row.
  for (int i = 1; i <= work.nmv; ++i) {
    float total = 0.0f;
    for (int j = 1; j <= work.nm; ++j) total += x[(i - 1) * work.nm + j - 1];
    s += std::abs(total - cc.RHS_LOW(RestRow(work.b, work.N, i))) * W(w.Rest(i));
  }

  // Stored values can be compared only if they were formed with the same OBJ_SCALE.
  cc.VERTEX_F(I) = -s * cc.OBJ_SCALE;
}

// VERTEX_F(I) is not refreshed here, so a corrected vertex needs a new EVAL_OBJECTIVE before its
// value is used.
std::int32_t MAKE_FEASIBLE(ControllerCommon& cc, MovePlanWork& work, int I, int* sweeps) {
  const int N = work.N;
  float* x = cc.VERTEX_X.Row(I);
  const float* low = cc.VAR_LOW.data();
  const float* high = cc.VAR_HIGH.data();
  // Clamping a move 1e-4 inside its bound can reopen a cumulative violation of that size, so the
  // limit allows one such amount per variable plus 1%.
  const float tolerance = static_cast<float>(N) * kCorrectionMargin * 1.01f;

  std::int32_t status = kFeasible;
  int sweep = 1;
  for (;; ++sweep) {
    for (int k = 0; k < N; ++k) {
      x[k] = std::max(x[k], low[k] + kCorrectionMargin);
      x[k] = std::min(x[k], high[k] - kCorrectionMargin);
    }
    float violation = 0.0f;
    for (int i = 0; i < work.nmv; ++i) {
      float position = 0.0f;
      for (int j = 0; j < work.nm; ++j) {
        const int k = i * work.nm + j;
        // The position carries the corrected moves forward. At position 4 with upper bound 5, a
        // move of 3 gives c = 7 and q = 2, so the move becomes 1 and the position 5. The violation
        // thus totals what this sweep corrected, not what remains.
        const float c = position + x[k];
        const float p = std::max(low[N + k] - c, 0.0f);
        const float q = std::max(c - high[N + k], 0.0f);
        x[k] = x[k] - q + p;
        position = position + x[k];
        violation = violation + p + q;
      }
    }
    // Tested before the tolerance, so a sweep past the cap ends as kNotFeasible whatever its own
    // violation.
    if (sweep > kMaxSweeps) {
      status = kNotFeasible;
      break;
    }
    if (violation <= tolerance) break;
  }

  if (sweeps != nullptr) *sweeps = sweep;
  return status;
}

// Copying the stored value along spares a new evaluation, provided n covers all the move
// variables; coordinates past n keep their old values.
void CopyVertex(ControllerCommon& cc, int from, int to, int n) {
  for (int k = 1; k <= n; ++k) cc.VERTEX_X(to, k) = cc.VERTEX_X(from, k);
  cc.VERTEX_F(to) = cc.VERTEX_F(from);
}

}  // namespace torve::library
