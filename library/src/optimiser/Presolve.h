#pragma once
// The pre-solve's reduced problem: one variable per MV, its total move over all its moves, valued
// at each CV's last trajectory point against the CV's soft and hard limits, plus the linear cost
// of the first move.

#include <span>
#include <vector>

#include "torve/library/ControllerCommon.h"

namespace torve::library {

// PRESOLVE_OBJECTIVE as a value object: the columns and rows it needs are gathered once from the
// data area (after the bounds and margins are set), so that an evaluation reads contiguous
// arrays. Evaluating allocates nothing.
class PresolveObjective {
 public:
  explicit PresolveObjective(const ControllerCommon& cc);

  // The value of the total moves x (NMV values). y, S and the four distances are 32-bit floats;
  // each product of a total move with a matrix entry or a weight, and its addition to the sum, is
  // formed in double precision before the sum is rounded back to 32 bits. The value is S x
  // OBJ_SCALE in 32 bits, widened.
  double operator()(std::span<const double> x) const;

  // The factor applied to every value (OBJ_SCALE as the pre-solve sets it).
  void SetScale(float scale) { scale_ = scale; }

 private:
  int ncv_;
  int nmv_;
  std::vector<float> effect_;  // (i, c): MATRIX_A at CV c's last point for MV i's first move
  std::vector<float> low_, high_, llMargin_, hhMargin_, llFactor_, hhFactor_;
  std::vector<float> belowWeight_, aboveWeight_;  // weights of each CV's first point row
  std::vector<float> cost_;                       // cost weight of each MV's first move
  float scale_ = 1.0f;
  mutable std::vector<float> y_;
  mutable std::vector<float> term_;
};

// The front-loaded split of a total move over NM moves of at most |size| each: the remainder
// goes into the moves in order, each taking min(|size|, |remainder|) with the sign of the total
// (a total of 0 gives +0 moves). What the NM moves cannot hold is dropped.
void SplitTotalMove(double total, float size, std::span<float> moves);

}  // namespace torve::library
