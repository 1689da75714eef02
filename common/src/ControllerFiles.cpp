/*
 * Builds the paths of a controller's files, reads and replaces such files as whole lists of lines,
 * and makes the header for a new one. A failed read or write in the fs layer is thrown as a
 * FileError by way of ToFileError.
 */
#include "torve/common/ControllerFiles.h"

#include "torve/common/FsErrors.h"
#include "torve/common/ControllerName.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/Lines.h"

namespace torve::common {

std::filesystem::path ControllerFiles::PathOf(std::string_view extension) const {
  return fs::NameForWriting(folder / ControllerFileName(name, extension));
}

std::vector<std::string> ReadOrCreateLines(const std::filesystem::path& path) {
  // A missing file is created on disk before the empty list is returned, so even this read can
  // fail on a folder that refuses writing.
  if (!fs::FileExists(path)) {
    if (const auto created = fs::ReplaceFile(path, ""); !created) throw ToFileError(created.error());
    return {};
  }
  auto bytes = fs::ReadFile(path);
  if (!bytes) throw ToFileError(bytes.error());
  return textio::SplitLines(bytes.value());
}

void ReplaceLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  if (const auto written = fs::ReplaceFile(path, textio::JoinLines(lines)); !written) {
    throw ToFileError(written.error());
  }
}

std::vector<std::string> NewHeader(const ControllerFiles& files, FileStamp& stamp) {
  // The clock is read once for both stamp and header, so the two agree even when a second passes
  // in between.
  const textio::DateTimeFields now = textio::LocalFields(files.clock.Now());
  stamp.FileDate = textio::FormatDate(now);
  stamp.FileTime = textio::FormatTime(now);
  return textio::ControllerFileHeader(files.name, now);
}

}  // namespace torve::common
