#pragma once
// Opening shared files with retries. The programs retry an open that fails because another program
// is writing the file at that moment, waiting between tries. The wait is a parameter, so that
// window code can let events run while it waits and tests need not sleep.

#include <chrono>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "torve/fs/Result.h"

namespace torve::fs {

struct RetryPlan {
  int attempts = 1;                    // tries in all; fewer than 1 counts as 1
  std::chrono::milliseconds pause{0};  // the wait after a failed try
  bool pauseAfterLastFailure = false;  // whether the last failed try is followed by a wait too
  // Whether a failure that waiting cannot mend (WaitingMayMend) ends the tries at once, without a
  // wait; otherwise every failure is tried again.
  bool stopWhenWaitingCannotMend = false;
};

// Whether a failed open or write may succeed when tried again a moment later: a file or folder
// missing now may be made meanwhile, a busy file freed. No right to the file or its folder, a
// read-only or full file system, a file grown past its limit and a name that cannot name a file
// stay as they are until someone mends them.
bool WaitingMayMend(const Error& error);

// Called for every wait with its length. Wrap a Clock's Wait (letting events run) or record calls;
// a caller that notes each failed try does so in this function, before or after waiting.
using WaitFunction = std::function<void(std::chrono::milliseconds)>;

// Calls `attempt` (returning a Result) until it succeeds or the plan's tries are used up, calling
// `wait(plan.pause)` after each failed try but the last (and after the last too when the plan says
// so). Returns the first success or the last failure. Every error counts as worth retrying (a file
// missing now may be written a moment later), unless the plan stops at one that waiting cannot
// mend: that failure is returned at once.
template <class Attempt>
auto WithRetries(const RetryPlan& plan, const WaitFunction& wait, Attempt&& attempt)
    -> decltype(attempt()) {
  const int attempts = plan.attempts < 1 ? 1 : plan.attempts;
  for (int n = 1;; ++n) {
    auto result = attempt();
    if (result.ok()) return result;
    if (plan.stopWhenWaitingCannotMend && !WaitingMayMend(result.error())) return result;
    if (n < attempts || plan.pauseAfterLastFailure) wait(plan.pause);
    if (n >= attempts) return result;
  }
}

// ReadFile with retries.
Result<std::string> ReadFileWithRetries(const std::filesystem::path& path, const RetryPlan& plan,
                                        const WaitFunction& wait);

// ReplaceFile with retries.
Status ReplaceFileWithRetries(const std::filesystem::path& path, std::string_view bytes,
                              const RetryPlan& plan, const WaitFunction& wait);

// One file of ReplaceFilesWithRetries: its name and its new bytes.
struct FileReplacement {
  std::filesystem::path path;
  std::string_view bytes;
};

// The files replaced together as a ReplaceBatch replaces them, every file with the tries of
// ReplaceFileWithRetries: the files that failed are tried again together after each wait, until
// all are placed or the plan's tries are used up. One status per file, in the order given.
std::vector<Status> ReplaceFilesWithRetries(std::span<const FileReplacement> files,
                                            const RetryPlan& plan, const WaitFunction& wait);

}  // namespace torve::fs
