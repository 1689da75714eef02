#include "torve/fs/Retry.h"

#include "torve/fs/Files.h"

namespace torve::fs {

Result<std::string> ReadFileWithRetries(const std::filesystem::path& path, const RetryPlan& plan,
                                        const WaitFunction& wait) {
  return WithRetries(plan, wait, [&] { return ReadFile(path); });
}

Status ReplaceFileWithRetries(const std::filesystem::path& path, std::string_view bytes,
                              const RetryPlan& plan, const WaitFunction& wait) {
  return WithRetries(plan, wait, [&] { return ReplaceFile(path, bytes); });
}

}  // namespace torve::fs
