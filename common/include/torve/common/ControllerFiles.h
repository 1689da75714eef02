#pragma once
// What every reader and writer of a controller's files works with: the controller's folder and
// name, the dialogs through which it asks and reports, and the clock that dates what it writes.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "torve/ui/Clock.h"
#include "torve/ui/Dialogs.h"

namespace torve::common {

struct ControllerFiles {
  std::filesystem::path folder;  // <OfflineDir>/<NAME>
  std::string name;              // the active controller, 8 characters, blank-padded
  ::torve::ui::Dialogs& dialogs;
  ::torve::ui::Clock& clock;

  // The controller's file with this extension (".tv1"): the existing file whatever the case of its
  // name, else the name as the writer creates it.
  std::filesystem::path PathOf(std::string_view extension) const;
};

// Date ("yyyy/mm/dd") and time ("hh:mm:ss") of the controller file last read or written.
struct FileStamp {
  std::string FileDate;
  std::string FileTime;
  bool operator==(const FileStamp&) const = default;
};

enum class ReadResult {
  Read,             // read (a missing file has been created empty where the reader does so)
  Missing,          // the file does not exist and the reader does not create it
  Failed,           // the file could not be read (already reported): it could be neither created
                    // nor opened, or a tag file of the previous layout was not whole enough to
                    // be upgraded
  NameMismatch,     // the file belongs to another controller (reported); the workbench ends
  UpgradeDeclined,  // the user refused to upgrade a tag file of the previous layout; it ends too
};

// The lines of `path`, ended by CR LF or LF; a missing file is created empty first and gives no
// lines. Throws FileError when the file can be neither read nor created.
std::vector<std::string> ReadOrCreateLines(const std::filesystem::path& path);

// Replaces `path` by `lines`, each ended by CR LF, through a file written beside it and renamed
// over it, so that a failed write leaves the old file. Throws FileError on failure.
void ReplaceLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// The three header lines of a file the controller writes now; sets `stamp` to that date and time.
std::vector<std::string> NewHeader(const ControllerFiles& files, FileStamp& stamp);

}  // namespace torve::common
