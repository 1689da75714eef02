#pragma once
// Test helpers: a fresh folder per test, removed with everything in it afterwards, with ways to lay
// out and inspect files in it; a lowered file-size limit; a program kept running.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace torve::fs::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return root_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const {
    return root_ / relative;
  }

  // Writes `bytes` to the relative path, creating its folders.
  void Put(const std::filesystem::path& relative, const std::string& bytes) const;
  // The bytes of the relative path, read with the standard library.
  std::string Get(const std::filesystem::path& relative) const;
  // The names of every entry below the root, relative to it, folders included.
  std::set<std::string> Listing() const;

 private:
  std::filesystem::path root_;
};

// Makes the file permission bits bind this process while the object lives, also when it runs as
// root (as CI does): the capabilities that pass every permission check are dropped from the
// effective set and put back afterwards. Fails the test when they cannot be dropped.
class PermissionChecks {
 public:
  PermissionChecks();
  ~PermissionChecks();
  PermissionChecks(const PermissionChecks&) = delete;
  PermissionChecks& operator=(const PermissionChecks&) = delete;

 private:
  bool dropped_ = false;
};

// Faults of a folder a program works in, each made now and taken away by the function returned:
// the folder made read-only (binding root too only under PermissionChecks), and the folder moved
// away from its place (renamed beside it).
std::function<void()> MakeReadOnly(const std::filesystem::path& folder);
std::function<void()> MoveAway(const std::filesystem::path& folder);

// The status of the file (links followed); fails the test when there is none.
struct stat StatOf(const std::filesystem::path& path);

// Lowers the largest file this process may write while the object lives, so that a write runs
// into the limit midway. The signal the system sends then is ignored: the write fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// A copy of /bin/sleep at `program`, started and kept running until the object goes away. The
// constructor returns once the program runs under its own name.
class RunningSleeper {
 public:
  explicit RunningSleeper(const std::filesystem::path& program);
  ~RunningSleeper();
  RunningSleeper(const RunningSleeper&) = delete;
  RunningSleeper& operator=(const RunningSleeper&) = delete;

  bool IsAlive() const;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = 0;
};

}  // namespace torve::fs::testing
