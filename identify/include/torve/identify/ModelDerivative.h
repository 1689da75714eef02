#pragma once
// One Jacobian column of the full-model fit: the change of the model at the fit points when one
// parameter moves, computed from the one input the parameter belongs to.
#include "torve/identify/FitWorkspace.h"
#include "torve/identify/IdentTables.h"
#include "torve/identify/SearchProgress.h"

namespace torve::identify {

// W(1..K) holds the parameters with W(j) already moved by delta; W is unchanged on return.
// change(1..FitPointCount) receives the model change at each fit point. At the first parameter of
// an input's group the unperturbed step table is built into StepResponse; later parameters of the
// group reuse it, so columns must be requested in ascending order with no MODEL_RESPONSE between
// the parameters of one group. Overwrites ModelSeries. Allocates nothing.
void MODEL_DERIVATIVE(IdentTables& t, FitWorkspace& ws, float* W, int j, float delta,
                      double* change, SearchProgress& progress);

}  // namespace torve::identify
