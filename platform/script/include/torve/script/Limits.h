#pragma once
// The bounds every script run is held to. Each overrun is a positioned error of the script,
// never a crash.

#include <chrono>
#include <cstddef>

namespace torve::script {

// The time a run of AddCode or ExecuteStatement may take, measured on the monotonic clock
// without the time spent inside host calls.
inline constexpr std::chrono::milliseconds kRunBudget{2000};
// Script procedure calls active at once.
inline constexpr int kMaxCallDepth = 200;
// Nested brackets, operators and blocks as the parser sees them: the height of an expression's
// tree and the depth of nested blocks.
inline constexpr int kMaxNesting = 200;
// Nested evaluation steps of a run (expressions, blocks and calls together): bounds the stack the
// interpreter uses however calls and nesting combine.
inline constexpr int kMaxEvaluationDepth = 1000;
// Elements of one array and bytes of one string.
inline constexpr std::size_t kMaxArrayElements = 100'000;
inline constexpr std::size_t kMaxStringBytes = 1 << 20;
// String and array storage one run may make, kept or not: bounds the memory a run can take
// however many strings and arrays it fills.
inline constexpr std::size_t kMaxRunStorage = 64 << 20;

// The bounds an engine's owner may set: only the time budget (tests and checks of many scripts
// run with a smaller one).
struct Limits {
  std::chrono::milliseconds runBudget = kRunBudget;
};

}  // namespace torve::script
