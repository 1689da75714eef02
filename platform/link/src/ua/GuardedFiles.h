#pragma once
// Files that hold secrets or trust, as a computer shared with others may leave them: a secret is
// read only from a plain file of this user that nobody else may read, never through a symbolic
// link; a file is written afresh beside its place and renamed over it, never through a link or
// into a file an earlier run left.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace torve::link::ua {

// What was read of a secret file; its text is wiped when dropped.
struct SecretFile {
  bool missing = false;  // there is no such file
  std::string refusal;   // why it may not be used ("may be read by others", ...); empty: read
  std::string text;      // the file's text

  ~SecretFile();
};

// The largest secret file read: a file of keys or of a password per server is far smaller.
inline constexpr std::uintmax_t kMaxSecretFileBytes = 8 << 20;

// Reads the secret in `file` into one text of the file's size; a file larger than
// kMaxSecretFileBytes is refused. `file` lies below `folder`, the folder of the settings it
// belongs to: the way from there is walked one part at a time, and a symbolic link on it, the
// file's own name included, is refused.
SecretFile ReadSecretFile(const std::filesystem::path& folder, const std::filesystem::path& file);

// Writes `file` whole or not at all, readable by its owner only when `secret`; makes its folder
// when missing. Throws std::runtime_error with the reason when it cannot.
void WriteAfresh(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                 bool secret);

}  // namespace torve::link::ua
