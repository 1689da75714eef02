#pragma once
// Where each factor of the move-plan objective sits in OBJ_WEIGHTS (indexed from 1). With
// N = NMV x NM move variables and b = NCV x NP CV point rows the vector has four blocks:
//   cost        1 .. N                  element k: cost weight of move variable k (signed)
//   CV points   N + 1 .. N + 2b         row m: N + 2m - 1 below the low target, N + 2m above the high
//   moves       N + 2b + 1 .. 3N + 2b   variable k: N + 2b + 2k - 1 downward, N + 2b + 2k upward
//   rest points 3N + 2b + 1 .. + NMV    MV i: weight of its distance from its rest value

#include "torve/library/ControllerCommon.h"

namespace torve::library {

struct WeightLayout {
  int N;  // move variables
  int b;  // CV point rows

  explicit WeightLayout(const ControllerCommon& cc) : N(cc.NMV * cc.NM), b(cc.NCV * cc.NP) {}

  int Cost(int k) const { return k; }
  int BelowLow(int m) const { return N + 2 * m - 1; }
  int AboveHigh(int m) const { return N + 2 * m; }
  int MoveDown(int k) const { return N + 2 * b + 2 * k - 1; }
  int MoveUp(int k) const { return N + 2 * b + 2 * k; }
  int Rest(int i) const { return 3 * N + 2 * b + i; }
  int RestBlockStart() const { return 3 * N + 2 * b + 1; }
  int CvBlockFirst() const { return N + 1; }
  int CvBlockLast() const { return N + 2 * b; }
};

}  // namespace torve::library
