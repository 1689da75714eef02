/*
 * Fetches model horizons from step-response files for the ComputeModelHorizon overload that takes
 * a lookup. A file that is not found gives no horizon, while one that cannot be read or is refused
 * throws, so a damaged file is not mistaken for an absent one.
 */
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/FsErrors.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelHorizon.h"
#include "torve/common/StepResponseFile.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"

namespace torve::common {

std::optional<int> ReadStepResponseHorizon(const std::filesystem::path& path) {
  const auto found = fs::FindFile(path);
  if (!found) return std::nullopt;
  const auto bytes = fs::ReadFile(*found);
  if (!bytes) throw ToFileError(bytes.error());
  const StepResponseRead read = ReadStepResponseFile(bytes.value(), NameColumns::Quoted);
  if (!read.Complete) {
    throw FileError(ErrTypeMismatch,
                    ReadOnlyPrefix + found->string() + ", " + read.Refusal + NotReadText);
  }
  return read.Data.Horizon;
}

void ComputeModelHorizon(ModelData& model, const TagTable& tags, const ModelFileSelection& selected,
                         const std::filesystem::path& folder, std::string_view name) {
  // The lookup gets a digit and turns it into the extension: 3 reads the controller's ".TW3" file
  // in `folder`.
  ComputeModelHorizon(model, tags, selected, [&](int digit) {
    const std::string extension = ".TW" + std::to_string(digit);
    return ReadStepResponseHorizon(folder / ControllerFileName(name, extension));
  });
}

}  // namespace torve::common
