#pragma once
// Giving a tag a new name in the controller's files. A name stands in these files as a field of
// 16 blank-padded characters between two apostrophes or two double quotes; only such a field is
// rewritten, so a description or units text that happens to hold the name stays as it is.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/TagTable.h"

namespace torve::workbench {

// Replaces, in each line of `bytes`, the first name field holding `oldName` (16 characters,
// compared ignoring case) by `newName` (16 characters). Every other byte, line ends included, stays
// as it was. Returns the new bytes.
std::string RenameInText(const std::string& bytes, const std::string& oldName,
                         const std::string& newName);

// Why the new name of tag `row` is refused, as the message to show; nothing when it is accepted.
// `newName` is the answer cut to 16 characters, not empty.
std::optional<std::string> NewTagNameProblem(const std::string& newName,
                                             const common::TagTable& table, int row);

struct RenameFiles {
  // The controller's offline files in the order they are rewritten; missing ones are skipped.
  std::vector<std::filesystem::path> offline;
  // The online interface file, skipped when missing.
  std::filesystem::path online;
};

// Called before (`done` false) and after (`done` true) each file that exists is rewritten.
using RenameProgress = std::function<void(const std::filesystem::path& file, bool done)>;

struct RenameOutcome {
  // False when the offline files keep the old name: one of them could not be read or written; the
  // files already rewritten have been put back.
  bool offlineRenamed = false;
  // The message naming the file that failed (offline or online), empty when none did.
  std::string failure;
};

// Reads every offline file that exists, then rewrites each one with the new name (RenameInText)
// through a file written beside it and renamed over it. When one cannot be read, nothing is
// written; when one cannot be written, those already rewritten get their old bytes back. Only once
// the offline files carry the new name is the online file rewritten; its failure is reported alone.
RenameOutcome RenameTagInControllerFiles(const RenameFiles& files, const std::string& oldName,
                                         const std::string& newName,
                                         const RenameProgress& progress);

}  // namespace torve::workbench
