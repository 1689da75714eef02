#include "torve/fs/ReplaceBatch.h"

#include <sys/stat.h>

#include <optional>
#include <set>
#include <utility>

#include "BesideFile.h"
#include "Names.h"
#include "torve/fs/Resolve.h"

namespace torve::fs {

using std::filesystem::path;

struct ReplaceBatch::Pending {
  std::size_t result;  // index into results_
  path name;           // the name written, as NameForWriting spells it
  BesideFile file;
};

ReplaceBatch::ReplaceBatch() = default;
ReplaceBatch::~ReplaceBatch() = default;

Status ReplaceBatch::Add(const path& p, std::string_view bytes) {
  Status status = [&]() -> Status {
    if (auto bad = CheckName(p, "writing")) return *bad;
    path name = NameForWriting(p);
    // A file of this batch that is not placed yet is not on disk to be found by name.
    for (const Pending& earlier : pending_) {
      if (earlier.name.parent_path() == name.parent_path() &&
          SameNameIgnoringCase(earlier.name.filename().native(), name.filename().native())) {
        name = earlier.name;
        break;
      }
    }
    Result<BesideFile> file = BesideFile::Create(name);
    if (!file) return file.error();
    if (Status written = file.value().Write(bytes); !written) return written;
    pending_.push_back(Pending{results_.size(), std::move(name), std::move(file.value())});
    return {};
  }();
  results_.push_back(status);
  return status;
}

std::vector<Status> ReplaceBatch::Commit() {
  std::vector<Pending*> sealed;
  for (Pending& pending : pending_) {
    std::optional<mode_t> mode;
    if (pending.file.existing()) mode = pending.file.existing()->st_mode & 0777;
    Status status = pending.file.Seal(mode, std::nullopt);
    if (status) {
      sealed.push_back(&pending);
    } else {
      results_[pending.result] = std::move(status);
    }
  }
  std::set<path> folders;
  for (Pending* pending : sealed) {
    Status placed = pending->file.Place();
    if (placed) folders.insert(pending->file.target().parent_path());
    results_[pending->result] = std::move(placed);
  }
  for (const path& folder : folders) SyncFolder(folder);
  pending_.clear();  // removes the new files that were not placed
  return std::exchange(results_, {});
}

}  // namespace torve::fs
