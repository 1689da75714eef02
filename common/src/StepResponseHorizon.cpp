#include "torve/common/FsErrors.h"
#include "ItemReading.h"
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/ModelHorizon.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/Lines.h"
#include "torve/textio/ListLine.h"

namespace torve::common {

std::optional<int> ReadStepResponseHorizon(const std::filesystem::path& path) {
  const auto found = fs::FindFile(path);
  if (!found) return std::nullopt;
  const auto bytes = fs::ReadFile(*found);
  if (!bytes) throw ToFileError(bytes.error());
  ItemReader reader(textio::SplitLines(bytes.value()));
  for (int skipped = 0; skipped < 3; ++skipped) reader.Line();
  return reader.Int16();
}

void ComputeModelHorizon(ModelData& model, const TagTable& tags, const ModelFileSelection& selected,
                         const std::filesystem::path& folder, std::string_view name) {
  ComputeModelHorizon(model, tags, selected, [&](int digit) {
    const std::string extension = ".TW" + std::to_string(digit);
    return ReadStepResponseHorizon(folder / ControllerFileName(name, extension));
  });
}

}  // namespace torve::common
