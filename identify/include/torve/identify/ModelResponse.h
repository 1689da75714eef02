#pragma once
// The model of one dependent: per input three first-order-plus-dead-time terms, stored in groups of
// nine (K1, T1, D1, K2, T2, D2, K3, T3, D3); its step-response tables, its prediction over the used
// overall segments, and the two fit measures. None of these routines allocates memory. Data,
// parameters and predictions are single precision; the sums (the convolution at each point and
// the sums of the fit measures) are formed in double precision and rounded once to single.
#include <array>

#include "torve/identify/IdentTables.h"

namespace torve::identify {

// Work record ordered by kind: K1, K2, K3, T1, T2, T3, D1, D2, D3.
using WorkRecord = std::array<float, PARAMS_PER_INPUT>;
WorkRecord work_record(const float* group);

// Response at sample k to a unit step at sample 0 (dead times and time constants floored at
// 0.00001; a term counts as settled after five time constants).
float STEP_RESPONSE_POINT(const WorkRecord& w, int k);

// Horizon of the model's step table: max(1, trunc(5 T + D) of each term), at most 480, at least 15.
int model_horizon(const float* group);

// Fills table(1..480) for one input: zeros up to the smallest dead time, the step response up to
// horizon ns, the value at ns repeated after it.
void fill_step_table(const float* group, int ns, float* table);

// True when overall segment m is long enough to be modelled (length above the response time).
bool segment_used(const IdentTables& t, int m);

// Adds, for input j and every used segment, the change of the prediction caused by the input's
// moves through the differences of table(1..ns) to series(k0 + 1..SegEnd). Zero moves are skipped
// through MoveGap; the sum per point is formed in double precision.
void convolve_moves(const IdentTables& t, int j, const float* table, int ns, float* series);

// Prediction of the dependent for paramCount / 9 inputs: fills ModelSeries(1..PointsUsed) and
// leaves the last input's step table in StepResponse.
void MODEL_RESPONSE(IdentTables& t, int paramCount, const float* params);

// Sum over the fit points of (model - data)^2 / |model + 0.00001|; a term whose divisor is 0
// counts as 0 and a result that is not finite is returned as UNIDENTIFIED_CHI_SQUARE (not fitted).
float CHI_SQUARE(const IdentTables& t);

// 1 - SSE / SST over the fit points (absolute deviations when AbsoluteFitFlag is 1), with one mean
// per segment; 0 when negative, when the data have no spread, or when not finite.
float R_SQUARE(const IdentTables& t);

}  // namespace torve::identify
