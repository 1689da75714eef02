/*
 * Reduces a tabulated step response to one gain, time constant and dead time by least squares
 * without analytic derivatives. FIRST_ORDER_FIT supplies start and bounds; PowellFit then
 * estimates by differences how the residuals react to each parameter, and repeatedly solves for a
 * correction, searches along it with LINE_MINIMUM and replaces one direction by what the search
 * learned. Parameters, residuals, their sum of squares and the direction pairs are shared between
 * these steps and must stay in accord. One evaluation budget covers the whole run.
 */
#include "torve/identify/FirstOrderFit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "torve/identify/Limits.h"

namespace torve::identify {

// The response is zero up to and including the dead time. With K = 2, T = 5, D = 3, sample 8 gives
// 2 (1 - exp(-1)), about 1.26. The small addend turns T = 0 into a practically immediate step
// instead of a division by zero.
float first_order_point(const FirstOrder& x, int b) {
  const float t = static_cast<float>(b) - x.D;
  if (!(t > 0.0f)) return 0.0f;
  return x.K * (1.0f - std::exp(-t / (x.T + 0.00001f)));
}

// Reports only why the search ended; the callback must remember the best point itself. Trials are
// kept sorted by step, starting from step 0 with value f0, and the callback ends the search by
// returning false.
LineSearchEnd LINE_MINIMUM(float f0, float firstStep, int maxTrials, float absAcc, float relAcc,
                           const std::function<bool(float, float&)>& value) {
  struct Point {
    float step, f;
  };
  std::array<Point, 16> pts{};
  int n = 0;
  pts[n++] = {0.0f, f0};
  maxTrials = std::min(maxTrials, static_cast<int>(pts.size()) - 1);
  float increment = 2.0f * firstStep;
  float next = firstStep;
  for (int trial = 0; trial < maxTrials; ++trial) {
    for (int i = 0; i < n; ++i) {
      if (pts[i].step == next) return LineSearchEnd::kBracketCannotShrink;
    }
    float f = 0.0f;
    if (!value(next, f)) return LineSearchEnd::kBudgetSpent;
    const float last = next;
    pts[n++] = {last, f};
    std::sort(pts.begin(), pts.begin() + n,
              [](const Point& a, const Point& b) { return a.step < b.step; });
    int best = 0;
    for (int i = 1; i < n; ++i) {
      if (pts[i].f < pts[best].f) best = i;
    }
    if (n == 2 && !(f < f0)) {
      next = -firstStep;  // higher on the first side: try the mirror image
      continue;
    }
    if (best == 0 || best == n - 1) {
      // Still falling at an end: extrapolate further along the falling side.
      const float dir = best == 0 ? -1.0f : 1.0f;
      // The stride doubles each time: a first step of -0.5 that keeps falling leads to -1.5 and
      // then -3.5.
      next = pts[best].step + dir * std::fabs(increment);
      increment *= 2.0f;
      continue;
    }
    // Bracketed: quadratic through the best point and its neighbours.
    const Point& a = pts[best - 1];
    const Point& b = pts[best];
    const Point& c = pts[best + 1];
    auto nz = [](float d) { return d == 0.0f ? 0.00001f : d; };
    const float fab = (b.f - a.f) / nz(b.step - a.step);
    const float fbc = (c.f - b.f) / nz(c.step - b.step);
    const float curvature = (fbc - fab) / nz(c.step - a.step) + 0.00001f;
    // Vertex of the parabola through the three points. Steps 0, 1, 2 with values 1, 0, 3 give
    // slopes -1 and 3, curvature 2 and a minimum at 0.75.
    const float predicted = 0.5f * (a.step + b.step) - fab / (2.0f * curvature);
    if (std::fabs(predicted - last) <= absAcc ||
        std::fabs(predicted - last) <= relAcc * std::fabs(predicted)) {
      return LineSearchEnd::kDone;
    }
    // A prediction outside the bracket (rounding, or the added curvature on a nearly flat line)
    // gives way to the middle of the bracket's wider half, so the bracket still shrinks; when
    // that middle is one of the points already seen, it cannot shrink any more.
    next = predicted;
    if (!(predicted > a.step && predicted < c.step)) {
      next =
          (c.step - b.step > b.step - a.step) ? 0.5f * (b.step + c.step) : 0.5f * (a.step + b.step);
    }
  }
  return LineSearchEnd::kBudgetSpent;
}

namespace {

constexpr int DIM = 3;
constexpr int BUDGET = 100;
constexpr float STEP_SCALE = 1000.0f;
// Accuracies wanted for gain, time constant and dead time; corrections are measured in these
// units.
constexpr std::array<float, DIM> ACCURACY = {0.0001f, 0.1f, 0.1f};

using Vec = std::array<float, DIM>;
using Residuals = std::array<float, STEP_TABLE_SIZE + 1>;

class PowellFit {
 public:
  PowellFit(const float* S, int NH) : S_(S), NH_(NH) {}

  void set_bounds(const Vec& lo, const Vec& hi) {
    lo_ = lo;
    hi_ = hi;
  }

  Vec run(const Vec& start) {
    x_ = start;
    phi_ = evaluate(x_, F_);
    for (;;) {
      if (!difference_stage()) return x_;
      const float stagePhi = phi_;
      // A stage ends the fit early once a correction is within the accuracies. After the third
      // iteration the directions are rebuilt if the stage lowered the sum of squares; otherwise
      // the fit ends.
      for (int iter = 1;; ++iter) {
        float dmax = 0.0f;
        if (!iterate(dmax)) return x_;
        if (iter == 3) {
          if (phi_ < stagePhi) break;  // new difference stage
          return x_;
        }
        if (dmax <= 1.0f) return x_;
      }
    }
  }

 private:
  float dot(const Residuals& a, const Residuals& b) const {
    float s = 0.0f;
    for (int k = 1; k <= NH_; ++k) s += a[k] * b[k];
    return s;
  }

  float evaluate(const Vec& x, Residuals& r) {
    ++evals_;
    const FirstOrder f{x[0], x[1], x[2]};
    float phi = 0.0f;
    for (int b = 1; b <= NH_; ++b) {
      r[b] = first_order_point(f, b) - S_[b];
      phi += r[b] * r[b];
    }
    return phi;
  }

  // Adds pair (d, g) as the last one, extending H by bordering.
  void add_pair(const Vec& d, const Residuals& g) {
    const int m = pairs_;
    d_[m] = d;
    g_[m] = g;
    Vec w{}, v{};
    for (int j = 0; j < m; ++j) w[j] = dot(g_[j], g);
    for (int i = 0; i < m; ++i) {
      v[i] = 0.0f;
      for (int j = 0; j < m; ++j) v[i] += H_[i][j] * w[j];
    }
    float wv = 0.0f;
    for (int j = 0; j < m; ++j) wv += w[j] * v[j];
    // H stays the inverse of the matrix of dot products between the g vectors. The bordering takes
    // g to have unit length, hence the 1; the addend guards the division when g nearly depends on
    // the other vectors.
    const float s = 1.0f / (1.0f - wv + 0.00001f);
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < m; ++j) H_[i][j] += s * v[i] * v[j];
      H_[i][m] = -s * v[i];
      H_[m][i] = -s * v[i];
    }
    H_[m][m] = s;
    pairs_ = m + 1;
  }

  // Removes pair r: the last pair takes its place and H shrinks accordingly.
  void remove_pair(int r) {
    const int m = pairs_;
    const float hrr = H_[r][r];
    // Inverse of the dot-product matrix without pair r, obtained from H itself rather than by a
    // new inversion.
    std::array<std::array<float, DIM>, DIM> reduced{};
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j)
        reduced[i][j] = (hrr != 0.0f) ? H_[i][j] - H_[i][r] * H_[r][j] / hrr : H_[i][j];
    const int last = m - 1;
    // Removing pair 0 of three puts old pair 2 into slot 0 and leaves pair 1 in place.
    auto src = [&](int i) { return i == r ? last : i; };  // new index i holds old pair src(i)
    for (int i = 0; i < last; ++i)
      for (int j = 0; j < last; ++j) H_[i][j] = reduced[src(i)][src(j)];
    d_[r] = d_[last];
    g_[r] = g_[last];
    pairs_ = last;
  }

  bool difference_stage() {
    pairs_ = 0;
    Residuals trial{};
    for (int i = 0; i < DIM; ++i) {
      // The accuracy keeps the step non-zero for a parameter at 0. The step doubles until the
      // residuals visibly change; if they never do, the stage fails and the search ends with its
      // current parameters.
      float h = std::fabs(x_[i]) + ACCURACY[i];
      float size = 0.0f;
      Residuals delta{};
      for (int tries = 0; tries < 15; ++tries) {
        if (evals_ >= BUDGET) return false;
        Vec xt = x_;
        xt[i] += h;
        evaluate(xt, trial);
        size = 0.0f;
        for (int k = 1; k <= NH_; ++k) {
          delta[k] = trial[k] - F_[k];
          size += delta[k] * delta[k];
        }
        if (size > 1e-12f * phi_) break;
        h *= 2.0f;
      }
      if (!(size > 1e-12f * phi_) || !std::isfinite(size)) return false;
      // Scales the pair so that moving by d changes the residuals by about the unit vector g, as
      // add_pair expects.
      const float sigma = 1.0f / std::sqrt(size);
      for (int k = 1; k <= NH_; ++k) delta[k] *= sigma;
      Vec d{};
      d[i] = sigma * h;
      add_pair(d, delta);
    }
    return true;
  }

  Vec clamp(Vec x) const {
    for (int i = 0; i < DIM; ++i) {
      x[i] = std::max(x[i], lo_[i]);
      x[i] = std::min(x[i], hi_[i]);
    }
    return x;
  }

  // One iteration: correction, line search, pair replacement. False ends the search.
  bool iterate(float& dmax) {
    Vec w{}, c{}, p{};
    for (int i = 0; i < DIM; ++i) w[i] = dot(g_[i], F_);
    for (int i = 0; i < DIM; ++i)
      for (int j = 0; j < DIM; ++j) c[i] += H_[i][j] * w[j];
    // The residuals fall along -p, which is why the line search is given a negative first step.
    for (int i = 0; i < DIM; ++i)
      for (int j = 0; j < DIM; ++j) p[j] += c[i] * d_[i][j];
    int chosen = -1;
    float largest = 0.0f;
    // The pair contributing most to the predicted reduction is the one replaced after the search.
    for (int i = 0; i < DIM; ++i) {
      const float prod = std::fabs(w[i] * c[i]);
      if (prod > largest) {
        largest = prod;
        chosen = i;
      }
    }
    // Residuals already orthogonal to every pair: nothing further can be gained.
    if (chosen < 0) return false;
    dmax = 0.0f;
    // Largest correction in units of accuracy. It also limits the first trial, to 0.5 or 1000 /
    // dmax: dmax = 4000 gives a step of 0.25.
    for (int j = 0; j < DIM; ++j) dmax = std::max(dmax, std::fabs(p[j]) / ACCURACY[j]);
    if (!(dmax > 0.0f) || !std::isfinite(dmax)) return false;

    // Best and second-best points of the line search; the current point counts.
    Vec bestX = x_, secondX = x_;
    Residuals bestF = F_, secondF = F_;
    float bestPhi = phi_, secondPhi = INFINITY;
    Vec trialX = x_;
    float trialStep = 0.0f;
    Residuals r{};
    bool budgetOut = false;
    auto value = [&](float step, float& f) {
      if (evals_ + 1 > BUDGET) {
        budgetOut = true;
        return false;
      }
      for (int j = 0; j < DIM; ++j) trialX[j] += p[j] * (step - trialStep);
      trialX = clamp(trialX);
      trialStep = step;
      f = evaluate(trialX, r);
      // NaN would defeat the comparisons here and in the line search, so it counts as the worst
      // value.
      if (!std::isfinite(f)) f = INFINITY;
      if (f < bestPhi) {
        secondX = bestX, secondF = bestF, secondPhi = bestPhi;
        bestX = trialX, bestF = r, bestPhi = f;
      } else if (f < secondPhi) {
        secondX = trialX, secondF = r, secondPhi = f;
      }
      return true;
    };
    (void)LINE_MINIMUM(phi_, -std::min(0.5f, STEP_SCALE / dmax), 6, 0.1f / dmax, 0.1f, value);
    x_ = bestX;
    F_ = bestF;
    phi_ = bestPhi;
    // A new pair needs two finite points, and the projection below divides by phi_.
    if (budgetOut || !std::isfinite(secondPhi) || !(phi_ > 0.0f)) return false;

    Vec dx{};
    Residuals df{};
    for (int j = 0; j < DIM; ++j) dx[j] = bestX[j] - secondX[j];
    float fdf = 0.0f, dfdf = 0.0f;
    for (int k = 1; k <= NH_; ++k) {
      df[k] = bestF[k] - secondF[k];
      fdf += F_[k] * df[k];
      dfdf += df[k] * df[k];
    }
    // Removes from df its part along the residuals at the new best point, so the new g is
    // orthogonal to them; sigma then brings it to nearly unit length.
    const float t = -fdf / phi_;
    const float sigma = 1.0f / (std::sqrt(std::max(0.0f, dfdf - fdf * fdf / phi_)) + 0.00001f);
    Vec d{};
    Residuals g{};
    for (int j = 0; j < DIM; ++j) d[j] = sigma * dx[j];
    for (int k = 1; k <= NH_; ++k) g[k] = sigma * (df[k] + t * F_[k]);
    remove_pair(chosen);
    add_pair(d, g);
    return true;
  }

  const float* S_;
  int NH_;
  Vec lo_{}, hi_{};
  Vec x_{};
  Residuals F_{};
  float phi_ = 0.0f;
  // Counts every evaluation, difference trials included, and is not reset between stages.
  int evals_ = 0;
  int pairs_ = 0;
  std::array<Vec, DIM> d_{};
  std::array<Residuals, DIM> g_{};
  std::array<std::array<float, DIM>, DIM> H_{};
};

float finite_or(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}

}  // namespace

FirstOrder FIRST_ORDER_FIT(const float* S, int D0, int NH) {
  NH = std::clamp(NH, 1, STEP_TABLE_SIZE);
  const float nh = static_cast<float>(NH);
  // Starts from the last response value as gain, a fifth of the span after D0 as time constant,
  // and D0 as dead time: NH = 30 and D0 = 5 give T = 5.
  const Vec start = {S[NH], 0.2f * static_cast<float>(NH - D0), static_cast<float>(D0)};
  float largest = 0.0f;
  for (int b = 1; b <= NH; ++b) largest = std::max(largest, std::fabs(S[b]));
  PowellFit fit(S, NH);
  fit.set_bounds({-10.0f * largest, 0.0f, 0.0f}, {10.0f * largest, 5.0f * nh, nh});
  const Vec x = fit.run(start);
  // A parameter that is not finite falls back to its own starting value.
  return {finite_or(x[0], start[0]), finite_or(x[1], start[1]), finite_or(x[2], start[2])};
}

}  // namespace torve::identify
