#include "torve/fs/Retry.h"

#include <cerrno>
#include <utility>

#include "torve/fs/Files.h"
#include "torve/fs/ReplaceBatch.h"

namespace torve::fs {

bool WaitingMayMend(const Error& error) {
  switch (error.kind) {
    case ErrorKind::PermissionDenied:  // also a read-only file system
    case ErrorKind::BadName:
      return false;
    default:
      return error.code != ENOSPC && error.code != EDQUOT && error.code != EFBIG;
  }
}

Result<std::string> ReadFileWithRetries(const std::filesystem::path& path, const RetryPlan& plan,
                                        const WaitFunction& wait) {
  return WithRetries(plan, wait, [&] { return ReadFile(path); });
}

Status ReplaceFileWithRetries(const std::filesystem::path& path, std::string_view bytes,
                              const RetryPlan& plan, const WaitFunction& wait) {
  return WithRetries(plan, wait, [&] { return ReplaceFile(path, bytes); });
}

std::vector<Status> ReplaceFilesWithRetries(std::span<const FileReplacement> files,
                                            const RetryPlan& plan, const WaitFunction& wait) {
  std::vector<Status> results(files.size());
  std::vector<std::size_t> unplaced(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) unplaced[i] = i;
  // One try places every file not yet placed; it fails while any of them is left.
  const auto tryUnplaced = [&]() -> Status {
    ReplaceBatch batch;
    for (const std::size_t i : unplaced) (void)batch.Add(files[i].path, files[i].bytes);
    const std::vector<Status> placed = batch.Commit();
    std::vector<std::size_t> left;
    for (std::size_t n = 0; n < unplaced.size(); ++n) {
      results[unplaced[n]] = placed[n];
      if (!placed[n].ok()) left.push_back(unplaced[n]);
    }
    unplaced = std::move(left);
    return unplaced.empty() ? Status{} : results[unplaced.front()];
  };
  (void)WithRetries(plan, wait, tryUnplaced);
  return results;
}

}  // namespace torve::fs
