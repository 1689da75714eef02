#pragma once
// The controller's files as the run driver names and writes them: "<NAME>.<ext>" in the
// controller's folder, NAME being the controller name up to its first blank. The result files are
// replaced whole, so a reader never sees half of one and a failed write leaves the old file.

#include <optional>
#include <string>
#include <string_view>

#include "results/ResultFiles.h"
#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"

namespace torve::library {

class ControllerFiles {
 public:
  // Nothing when the name cannot name a file in the folder: empty before its first blank, "." or
  // "..", or holding a path separator or a NUL character.
  static std::optional<ControllerFiles> ForName(const Name8& name);

  // "<NAME>.<extension>", e.g. Name("tv8").
  std::string Name(std::string_view extension) const { return base_ + "." + std::string(extension); }

 private:
  explicit ControllerFiles(std::string base) : base_(std::move(base)) {}
  std::string base_;
};

// Replaces <NAME>.tv8 by the error report of `number`, stamped with the clock's present reading.
void WriteErrorReport(const LibraryContext& ctx, const ControllerFiles& files, const Name8& name,
                      std::int32_t number);

// Replaces <NAME>.tv8 by the input echo of the run.
void WriteInputEcho(const ControllerCommon& cc, const LibraryContext& ctx,
                    const ControllerFiles& files);

// Replaces <NAME>.tv9 by the solution collected so far.
void WriteSolution(const LibraryContext& ctx, const ControllerFiles& files,
                   const SolutionFile& solution);

// Deletes <NAME>.tvo and writes it anew from the result blocks. False when it could not be
// written; no stale file is then left behind, and <NAME>.tv8 notes the failure.
bool WriteFinalValues(const ControllerCommon& cc, const LibraryContext& ctx,
                      const ControllerFiles& files);

}  // namespace torve::library
