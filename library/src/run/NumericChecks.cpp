/*
 * Scans the tables of the data area for NaN and infinity, stopping at the first one found. The
 * controller's own counts bound each scan, so unused entries do not matter and a count of zero
 * passes.
 */
#include "run/NumericChecks.h"

#include <algorithm>
#include <cmath>

namespace torve::library {
namespace {

bool Finite(float v) {
  return std::isfinite(v);
}

// Values 1..count of each column 1..columns of a table whose columns are contiguous.
template <typename Table>
bool ColumnsFinite(const Table& table, int count, int columns) {
  for (int j = 1; j <= columns; ++j) {
    // Value 1 of the column is column[0], so `count` must not exceed the length of a column.
    const float* column = table.Column(j);
    if (!std::all_of(column, column + count, Finite)) return false;
  }
  return true;
}

}  // namespace

bool PredictionAndPlanFinite(const ControllerCommon& cc) {
  const float* plan = cc.MOVE_PLAN.data();
  // The plan is one flat run of values, MoveVariableCount long, so it needs no walk by columns.
  return ColumnsFinite(cc.FREE_PRED, cc.NCV, cc.MAXSS) &&
         std::all_of(plan, plan + MoveVariableCount(cc), Finite);
}

bool PassValuesFinite(const ControllerCommon& cc) {
  return ColumnsFinite(cc.CV_FORECAST, cc.NCV, cc.MAXSS) &&
         std::all_of(cc.CV_PV.data(), cc.CV_PV.data() + cc.NCV, Finite) &&
         std::all_of(cc.MV_SP.data(), cc.MV_SP.data() + cc.NMV, Finite) &&
         std::all_of(cc.FF_PV.data(), cc.FF_PV.data() + cc.NFF, Finite);
}

bool ResultBlocksFinite(const ControllerCommon& cc) {
  // Each column holds the three result values of one MV or CV.
  return ColumnsFinite(cc.MV_RESULT_BLOCK, cc.NMV, 3) &&
         ColumnsFinite(cc.CV_RESULT_BLOCK, cc.NCV, 3);
}

}  // namespace torve::library
