#pragma once
// The move-plan problem that the pre-solve and the complex method search. A candidate plan is a
// vertex of VERTEX_X: one 32-bit float per move variable k = (i - 1) x NM + j (move j of MV i), in
// model units. This file gives its variable bounds, the margins of the hard CV limits, the term
// lists, the objective EVAL_OBJECTIVE and the feasibility correction MAKE_FEASIBLE.
//
// The search maximises the stored value VERTEX_F = -S x OBJ_SCALE, where S is the weighted penalty
// sum: a larger stored value is a better plan.

#include <cstdint>
#include <vector>

#include "optimiser/CvRowBlocks.h"
#include "torve/library/ControllerCommon.h"

namespace torve::library {

// The inputs and value of one move-suppression term, kept so that a term whose inputs are
// unchanged (bit for bit) since the last evaluation is not formed again: its exponential is the
// dearest part of an evaluation that changes only a few moves.
struct MoveTermMemo {
  float move, low, down, up, type;
  float term;
};

// Working data of one optimisation, sized for the counts of the data area when it is made. This
// is the only allocation of BOX_OPTIMIZE; the search loops reuse these arrays.
struct MovePlanWork {
  explicit MovePlanWork(const ControllerCommon& cc);

  int N;    // move variables, NMV x NM
  int b;    // CV point rows, NCV x NP
  int nmv;  // MVs
  int nm;   // moves per MV

  // Variables whose down or up suppression weight is non-zero, and those whose cost weight is
  // non-zero, 1-based and rising (MOVE_TERM_LIST, COST_TERM_LIST).
  std::vector<int> moveTerms;
  std::vector<int> costTerms;
  std::vector<MoveTermMemo> moveTermMemo;  // per variable
  // Per CV, 1 when some point row of the CV has a non-zero weight. The row sums of the other CVs
  // are not formed (their terms are zero whatever the sums); their sums are 0.
  std::vector<unsigned char> cvWeighted;
  bool cvTermsWeighted = false;  // some CV is weighted

  // The CV point rows of the dynamic matrix, from its sparse row copy.
  CvRowBlocks rows;

  // Scratch of one evaluation: the row terms (b).
  std::vector<float> rowTerm;

  // Set by the optimisation passes before their first complex run of a step; that run computes
  // OBJ_SCALE and clears it.
  bool firstRun = true;
};

// Status words of MAKE_FEASIBLE.
inline constexpr std::int32_t kFeasible = 0;
inline constexpr std::int32_t kNotFeasible = 2;

// VAR_LOW / VAR_HIGH rows 1..N from the single-move bound rows of RHS_LOW / RHS_HIGH and rows
// N + 1..2N from the cumulative-position rows, with an exact 0 widened to -/+1e-7 and a range of
// at most 1e-7 opened to 2e-7 below its upper bound.
void SetVariableBounds(ControllerCommon& cc);

// LL_MARGIN, HH_MARGIN, LL_FACTOR, HH_FACTOR for every CV point row (all points of a CV alike).
void SET_LIMIT_MARGINS(ControllerCommon& cc);

// Rebuilds the term lists and the CV-weight flag from OBJ_WEIGHTS; run whenever the weights change.
void BuildTermLists(const ControllerCommon& cc, MovePlanWork& work);

// Loads the CV point rows of the sparse row copy (MATRIX_A_VAL, MATRIX_A_IDX) into work.rows.
void LoadDynamicMatrixRows(const ControllerCommon& cc, MovePlanWork& work);

// Stores the value of vertex I in VERTEX_F(I). The CV row sums run over the columns in rising
// order and take exactly the entries of the sparse row copy; every sum and term is a 32-bit float.
void EVAL_OBJECTIVE(ControllerCommon& cc, MovePlanWork& work, int I);

// Corrects vertex I in place by sweeps of clamping to the single-move bounds and pushing each
// cumulative position onto its violated bound. Returns kFeasible, or kNotFeasible when 2000
// sweeps leave the cumulative violations above N x 1e-4 x 1.01 (the last sweep's corrections
// stay in the vertex). `sweeps`, when given, receives the number of sweeps made.
std::int32_t MAKE_FEASIBLE(ControllerCommon& cc, MovePlanWork& work, int I, int* sweeps = nullptr);

// Copies vertex `from` to vertex `to` (coordinates and stored value).
void CopyVertex(ControllerCommon& cc, int from, int to, int n);

}  // namespace torve::library
