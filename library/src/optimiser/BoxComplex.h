#pragma once
// BOX_COMPLEX: one search of Box's complex method, with Nelder-Mead style expansion, contraction
// and shrink steps, over the vertices of VERTEX_X. It maximises the stored value VERTEX_F.

#include <cstdint>
#include <vector>

#include "optimiser/MovePlanProblem.h"
#include "torve/library/ControllerCommon.h"

namespace torve::library {

struct ComplexSettings {
  int vertices;       // K, the size of the complex (2N)
  int maxIterations;  // ITMAX
  float alpha;        // reflection coefficient
  float relTolerance; // spread tolerance relative to the worst value
  float absTolerance; // absolute spread tolerance
  int gamma;          // convergence count
};

struct ComplexResult {
  int iterations = 1;  // IT; above maxIterations when the limit ended the run
  int best = 1;        // IBEST, the best vertex of the final complex
  std::int32_t status = kFeasible;  // the latest MAKE_FEASIBLE status (0 or 2)
};

// Scratch of the complex method, sized for K vertices of N variables with NM moves per MV. Made
// once per optimisation; a run allocates nothing.
struct ComplexWork {
  ComplexWork(int vertices, int n, int nm);
  std::vector<float> draws;        // the run's (K - 3) sets of NM uniform numbers
  std::vector<double> vertexSum;   // sum of all vertices, per variable
  std::vector<float> centroid;     // XC
  std::vector<float> saved;        // the reflected point while it is expanded or contracted
};

// Runs one search. On entry vertices 1..4 hold the caller's starting plans (already corrected);
// vertices 5..K are drawn anew between the variable bounds. On return VERTEX_X / VERTEX_F hold
// the final complex. When work.firstRun is set, the run scales every value so that the largest
// initial magnitude is 100 (OBJ_SCALE) and clears the flag.
ComplexResult BOX_COMPLEX(ControllerCommon& cc, MovePlanWork& work, ComplexWork& scratch,
                          const ComplexSettings& settings);

}  // namespace torve::library
