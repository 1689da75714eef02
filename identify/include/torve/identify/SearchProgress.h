#pragma once
// What the fitting routines tell the console while they work. Each call is made at the moment the
// corresponding progress line is due; the implementation decides from the clock whether to show it.

namespace torve::identify {

class SearchProgress {
 public:
  virtual ~SearchProgress() = default;
  virtual void search_started() {}
  // After each model evaluation of the search.
  virtual void evaluated() {}
  // After each Jacobian column.
  virtual void derivative_done() {}
  // After each row of the normal equations.
  virtual void row_solved() {}
  virtual void pattern_done(int /*pattern*/, float /*chiSquare*/, float /*rSquare*/,
                            float /*improvement*/) {}
};

}  // namespace torve::identify
