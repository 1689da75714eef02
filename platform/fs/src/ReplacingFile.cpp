#include "torve/fs/ReplacingFile.h"

#include "BesideFile.h"
#include "Names.h"
#include "torve/fs/Resolve.h"

namespace torve::fs {
namespace {

// Pieces are gathered up to this size before they are written.
constexpr std::size_t kBufferBytes = 1 << 16;

}  // namespace

Result<ReplacingFile> ReplacingFile::Create(const std::filesystem::path& path) {
  if (auto bad = CheckName(path, "writing")) return *bad;
  Result<BesideFile> file = BesideFile::Create(NameForWriting(path));
  if (!file) return file.error();
  return ReplacingFile(std::make_unique<BesideFile>(std::move(file).value()));
}

ReplacingFile::ReplacingFile(std::unique_ptr<BesideFile> file) : file_(std::move(file)) {
  buffer_.reserve(kBufferBytes);
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept = default;
ReplacingFile::~ReplacingFile() = default;

Status ReplacingFile::Flush() {
  if (!failed_) return failed_;
  failed_ = file_->Write(buffer_);
  buffer_.clear();
  return failed_;
}

Status ReplacingFile::Write(std::string_view bytes) {
  if (!failed_) return failed_;
  buffer_.append(bytes);
  if (buffer_.size() < kBufferBytes) return {};
  return Flush();
}

Status ReplacingFile::Commit() {
  if (Status flushed = Flush(); !flushed) return flushed;
  std::optional<mode_t> mode;
  if (file_->existing()) mode = file_->existing()->st_mode & 0777;
  return file_->Commit(mode, std::nullopt);
}

}  // namespace torve::fs
