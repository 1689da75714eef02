#pragma once
// Several files replaced together, each as ReplaceFile replaces one, but with one wait for the
// disk instead of one per file. Add writes a file's bytes into a new file beside its target at
// once; Commit starts writing all of them to disk, waits for each, renames each over its target
// and then flushes each folder once. A target keeps its old content until its new file is wholly
// on disk, so neither a failed write nor a crash leaves half a file under the target's name.
// Files added under the same name (letters compared without case) replace each other in the order
// they were added. Each new file stays open until Commit: one descriptor per file added.

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "torve/fs/Result.h"

namespace torve::fs {

class BesideFile;

class ReplaceBatch {
 public:
  ReplaceBatch();
  ~ReplaceBatch();  // files added but not committed are removed; their targets stay as they were
  ReplaceBatch(const ReplaceBatch&) = delete;
  ReplaceBatch& operator=(const ReplaceBatch&) = delete;

  // Writes `bytes` into a new file beside `path`. A failure here is also the file's entry in
  // Commit's answer, and its target is left alone.
  Status Add(const std::filesystem::path& path, std::string_view bytes);

  // Places every file added: one status per Add, in the order of the calls.
  std::vector<Status> Commit();

 private:
  struct Pending;
  std::vector<Status> results_;
  std::vector<Pending> pending_;
};

}  // namespace torve::fs
