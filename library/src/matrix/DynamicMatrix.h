#pragma once
// MAKE_MATRIX_A: the dynamic matrix of the move-plan problem, dense and as a row-indexed sparse
// copy. With b = NCV * NP, N = NMV * NM and n = b + N:
//   row (c - 1) * NP + p     CV c at its trajectory point p (step TRAJEC(c, p))
//   row b + (i - 1) * NM + j MV i after its first j moves (ones in columns of moves 1..j)
//   column (i - 1) * NM + j  move j of MV i, made at step MOVE_TIMES(j)
// MATRIX_A is stored column by column (column stride 1500); only rows 1..n, columns 1..N are used.
//
// Sparse copy: MATRIX_A_IDX(1) = n + 2; the entries of row r occupy positions MATRIX_A_IDX(r) ..
// MATRIX_A_IDX(r + 1) - 1, MATRIX_A_VAL holding the value and MATRIX_A_IDX the column, columns in
// order. Entries below 0.000001 in magnitude are left out.
//
// The build cannot fail and allocates nothing.

#include "torve/library/ControllerCommon.h"

namespace torve::library {

void MAKE_MATRIX_A(ControllerCommon& cc);

}  // namespace torve::library
