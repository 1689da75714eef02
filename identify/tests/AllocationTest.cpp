// The fit's hot loops allocate no memory: the model prediction, the derivative columns and the
// Marquardt iterations work in tables allocated before the search.
//
// The replaced operator new takes its memory from malloc, so freeing it is right; g++ cannot see
// that through the inlined allocator calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "TablesBuilder.h"
#include "torve/identify/MarquardtStep.h"
#include "torve/identify/ModelDerivative.h"
#include "torve/identify/PatternSearch.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace torve::identify {
namespace {

TEST(HotLoops, AllocateNothing) {
  auto t = testing::make_tables(1200, 2, 30);
  for (int j = 1; j <= 2; ++j)
    for (int k = 20 * j; k < 1200; k += 37) testing::set_move(*t, j, k, (k % 2) ? 1.0f : -1.0f);
  testing::set_segments(*t, {{1, 600}, {650, 1199}});
  for (int k = 1; k <= 1200; ++k) t->CvSeries[k] = 5.0f + 0.001f * k;
  FitWorkspace ws;
  SearchProgress quiet;
  FitContext c{*t, ws, quiet};
  MarquardtArgs a = start_fit(c, ' ');

  const long probeBefore = allocations;
  auto probe = std::make_unique<int>(1);
  ASSERT_EQ(allocations - probeBefore, 1);  // the counting itself works

  const long before = allocations;
  MODEL_RESPONSE(*t, 18, &ws.IdentParams[1]);
  ws.TrialParams = ws.IdentParams;
  ws.TrialParams[4] += 0.5f;
  MODEL_DERIVATIVE(*t, ws, ws.TrialParams.data(), 1, 0.0f, ws.Change.data(), quiet);
  MODEL_DERIVATIVE(*t, ws, ws.TrialParams.data(), 4, 0.5f, ws.Change.data(), quiet);
  for (int call = 0; call < 4; ++call) MARQUARDT_STEP(c, a);
  EXPECT_EQ(allocations - before, 0);
  EXPECT_EQ(a.callCount, 4);
}

}  // namespace
}  // namespace torve::identify
