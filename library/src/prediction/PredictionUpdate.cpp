#include "prediction/PredictionUpdate.h"

#include <algorithm>

#include "torve/library/Transforms.h"
#include "torve/textio/Rounding.h"

namespace torve::library {
namespace {

bool IsRamp(const ControllerCommon& cc, int c) {
  return cc.CV_RAMP(c) == 1;
}

bool OnComputerControl(const ControllerCommon& cc, int i) {
  return cc.MV_STATUS(i) == "ON  " && cc.MV_QUALITY(i) == "GOOD" && cc.MV_MODE(i) == "COMP";
}

// When no CV has an initialised prediction, every prediction becomes flat at the present
// value; returns whether it did so.
bool InitialiseWhenFresh(ControllerCommon& cc) {
  for (int c = 1; c <= cc.NCV; ++c) {
    if (cc.FREE_PRED(c, 1) > -999999.0f) return false;
  }
  for (int c = 1; c <= cc.NCV; ++c) {
    for (int k = 1; k <= cc.MAXSS; ++k) cc.FREE_PRED(c, k) = cc.CV_PV(c);
  }
  return true;
}

// The effect of the MV and feedforward changes since the previous execution. An MV that
// acts on a CV only as a disturbance is predicted like any other.
void AddInputChanges(ControllerCommon& cc) {
  for (int c = 1; c <= cc.NCV; ++c) {
    for (int i = 1; i <= cc.NMV; ++i) {
      if (cc.MV_STATUS(i) == "OFF ") continue;
      const float d = cc.MV_SP(i) - cc.MV_HOLD(i);
      for (int k = 1; k <= cc.MAXSS; ++k) cc.FREE_PRED(c, k) += cc.STEP_RESPONSES(c, i, k) * d;
    }
    for (int f = 1; f <= cc.NFF; ++f) {
      if (!(cc.FF_STATUS(f) == "ON  ")) continue;
      const float d = cc.FF_PV(f) - cc.FF_HOLD(f);
      const int j = ModelInputOfFeedforward(cc, f);
      for (int k = 1; k <= cc.MAXSS; ++k) cc.FREE_PRED(c, k) += cc.STEP_RESPONSES(c, j, k) * d;
    }
  }
}

// The bias between the measured value and the prediction for now. An integrating CV takes
// it as a growing ramp held within the CV's validity limits. The validity limits are kept in plant
// units, so they are brought into model units here before they bound a prediction.
void AddBias(ControllerCommon& cc, int c) {
  cc.CV_BIAS(c) = 0.0f;
  if (!(cc.FREE_PRED(c, 1) > -1.0E6f) || !(cc.CV_STATUS(c) == "ON  ")) return;
  const float bias = cc.CV_PV(c) - cc.FREE_PRED(c, 1);
  cc.CV_BIAS(c) = bias;
  if (IsRamp(cc, c)) {
    const int tag = TagOfCv(cc, c);
    const float hi = ModelValue(cc, tag, cc.CV_VALID_HI(c));
    const float lo = ModelValue(cc, tag, cc.CV_VALID_LO(c));
    for (int k = 1; k <= cc.MAXSS; ++k) {
      float v = cc.FREE_PRED(c, k) + static_cast<float>(k) * bias;
      v = std::min(v, hi);
      cc.FREE_PRED(c, k) = std::max(v, lo);
    }
  } else {
    for (int k = 1; k <= cc.MAXSS; ++k) cc.FREE_PRED(c, k) += bias;
  }
}

// One interval forward; an integrating CV continues its last slope at the horizon.
void Shift(ControllerCommon& cc, int c) {
  const int n = cc.MAXSS;
  for (int k = 1; k < n; ++k) cc.FREE_PRED(c, k) = cc.FREE_PRED(c, k + 1);
  if (IsRamp(cc, c) && n >= 3) {
    cc.FREE_PRED(c, n) = cc.FREE_PRED(c, n) + (cc.FREE_PRED(c, n - 1) - cc.FREE_PRED(c, n - 2));
  }
}

// For every trajectory point the range of change that brings the CV into its target window,
// bounded by the largest correction asked of it.
void FillPointRows(ControllerCommon& cc) {
  for (int c = 1; c <= cc.NCV; ++c) {
    for (int p = 1; p <= cc.NP; ++p) {
      const int t = cc.TRAJEC(c, p);
      const int r = TrajectoryRow(cc, c, p);
      float hi = cc.CV_HI(c);
      float lo = cc.CV_LO(c);
      if (IsRamp(cc, c)) {
        const float widening = cc.CV_PEN_RAMP(c) * static_cast<float>(t);
        hi = std::min(cc.CV_PV(c) + widening, cc.CV_HI(c));
        lo = std::max(cc.CV_PV(c) - widening, cc.CV_LO(c));
        if (lo > hi) hi = std::min(lo + widening, cc.CV_HI(c));
        if (lo > hi) lo = std::max(hi - widening, cc.CV_LO(c));
      }
      cc.RHS_HIGH(r) = std::max(hi - cc.FREE_PRED(c, t), -cc.CV_MAXDEV_HI(c));
      cc.RHS_LOW(r) = std::min(lo - cc.FREE_PRED(c, t), cc.CV_MAXDEV_LO(c));
    }
  }
}

// Anti-windup narrows the limits of a held MV; an MV off computer control is frozen
// at its setpoint.
void AdjustMvLimits(ControllerCommon& cc) {
  for (int i = 1; i <= cc.NMV; ++i) {
    if (cc.MV_ATW(i) == 0 || !OnComputerControl(cc, i)) continue;
    const std::int32_t a = cc.MV_ATW(i) * cc.MV_ACTION(i);
    if (a == 1 && cc.MV_SP(i) < cc.MV_HI(i)) cc.MV_HI(i) = cc.MV_SP(i);
    if (a == -1 && cc.MV_SP(i) > cc.MV_LO(i)) cc.MV_LO(i) = cc.MV_SP(i);
    if (cc.MV_LO(i) > cc.MV_HI(i)) cc.MV_HI(i) = cc.MV_LO(i);
  }
  for (int i = 1; i <= cc.NMV; ++i) {
    if (!(cc.MV_MODE(i) == "COMP")) cc.MV_HI(i) = cc.MV_LO(i) = cc.MV_SP(i);
  }
}

// An MV outside its limits is asked to return by at most j move sizes after j moves.
void FillPositionRows(ControllerCommon& cc, int b) {
  for (int i = 1; i <= cc.NMV; ++i) {
    if (!OnComputerControl(cc, i)) continue;
    const float dlo = cc.MV_LO(i) - cc.MV_SP(i);
    const float dhi = cc.MV_HI(i) - cc.MV_SP(i);
    const float s = cc.MV_MOVE_SIZE(i);
    for (int j = 1; j <= cc.NM; ++j) {
      const int r = b + MoveVariable(cc, i, j);
      const float reach = s * static_cast<float>(j);
      float low = dlo;
      if (dlo < 0.0f)
        low = std::max(dlo, -reach);
      else if (dlo > 0.0f)
        low = std::min(dlo, reach);
      float high = dhi;
      if (dhi > 0.0f)
        high = std::min(dhi, reach);
      else if (dhi < 0.0f)
        high = std::max(dhi, -reach);
      cc.RHS_LOW(r) = low;
      cc.RHS_HIGH(r) = high;
    }
  }
}

// The single-move rows and the rest rows.
void FillMoveAndRestRows(ControllerCommon& cc, int b, int n) {
  for (int i = 1; i <= cc.NMV; ++i) {
    if (!OnComputerControl(cc, i)) cc.MV_MOVE_SIZE(i) = 0.0f;
    for (int j = 1; j <= cc.NM; ++j) {
      const int r = b + 2 * n + MoveVariable(cc, i, j);
      cc.RHS_LOW(r) = -cc.MV_MOVE_SIZE(i);
      cc.RHS_HIGH(r) = cc.MV_MOVE_SIZE(i);
    }
  }
  for (int i = 1; i <= cc.NMV; ++i) {
    const int r = b + 3 * n + i;
    cc.RHS_LOW(r) = 0.0f;
    if (cc.MV_STATUS(i) == "ON  " && cc.MV_MODE(i) == "COMP" && cc.MV_REST_POINT(i) == "YES ") {
      cc.RHS_LOW(r) = cc.RHS_HIGH(r) = cc.MV_REST_VALUE(i) - cc.MV_SP(i);
    }
  }
}

}  // namespace

void CALC_RHS(ControllerCommon& cc, std::int32_t passNo, std::int32_t mode, const Name8& startMode,
              std::int32_t keepValues) {
  const int b = cc.NCV * cc.NP;
  const int n = cc.NMV * cc.NM;

  const bool initialised = InitialiseWhenFresh(cc);

  for (int r = b + 1; r <= b + 3 * n; ++r) {
    cc.RHS_LOW(r) = -0.0f;
    cc.RHS_HIGH(r) = 0.0f;
  }

  AddInputChanges(cc);

  if (!initialised) {
    const bool continuesOwnPrediction =
        keepValues == 0 && mode == -1 && !(startMode == "START   ") && passNo == 1;
    for (int c = 1; c <= cc.NCV; ++c) {
      if (continuesOwnPrediction) cc.CV_PV(c) = cc.FREE_PRED(c, 1);
      AddBias(cc, c);
      Shift(cc, c);
    }
  }

  for (int c = 1; c <= cc.NCV; ++c) {
    for (int k = 1; k <= cc.MAXSS; ++k) cc.FREE_PRED(c, k) = textio::RoundTo1e5(cc.FREE_PRED(c, k));
  }

  FillPointRows(cc);
  AdjustMvLimits(cc);
  FillPositionRows(cc, b);
  FillMoveAndRestRows(cc, b, n);

  for (int r = 1; r <= b; ++r) {
    cc.RHS_LOW(r) = textio::RoundTo1e5(cc.RHS_LOW(r));
    cc.RHS_HIGH(r) = textio::RoundTo1e5(cc.RHS_HIGH(r));
  }
}

}  // namespace torve::library
