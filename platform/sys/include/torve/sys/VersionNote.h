#pragma once
// The version information of a program or library file, kept in its ELF file and read without
// running or loading the file.
//
// Layout. The file carries a section named ".note.torve.version" that begins with one ELF note:
//   namesz  4 bytes   6
//   descsz  4 bytes   length of the table that follows the name
//   type    4 bytes   1
//   name    "TORVE" and a NUL, padded with NULs to 8 bytes
//   desc    descsz bytes: the version table
// The version table is a run of entries, one after the other, with no padding between them:
//   key length    2 bytes
//   value length  2 bytes
//   key           the key's bytes, no NUL
//   value         the value's bytes
// Every number is unsigned and in the byte order of the ELF file. The keys are paths:
//   "\VarFileInfo\Translation": pairs of 16-bit numbers, language then code page, 4 bytes each;
//     the first pair names the block of texts.
//   "\StringFileInfo\<block>\<name>": a text, <block> being the language and the code page as
//     8 hexadecimal digits in capitals (040904B0). A text ends at its first NUL or with its value.
// The first entry of a key counts.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torve::sys {

inline constexpr std::string_view VersionNoteSection = ".note.torve.version";
inline constexpr std::string_view TranslationKey = "\\VarFileInfo\\Translation";
// A text value is cut after this many characters.
inline constexpr std::size_t VersionTextLimit = 255;

struct Translation {
  std::uint16_t language = 0;
  std::uint16_t codePage = 0;
};

class VersionTable {
 public:
  VersionTable() = default;
  // The entries as read; `bigEndian` gives the byte order of the numbers inside values.
  VersionTable(std::vector<std::pair<std::string, std::string>> entries, bool bigEndian)
      : entries_(std::move(entries)), bigEndian_(bigEndian) {}

  // The bytes of the first entry of `key`; nothing when the table has no such entry.
  std::optional<std::string_view> Value(std::string_view key) const;
  // The first pair of the translation entry; nothing when there is none or it is shorter than a
  // pair.
  std::optional<Translation> FirstTranslation() const;
  // The text of `key` up to its first NUL, at most VersionTextLimit characters.
  std::optional<std::string> Text(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
  bool bigEndian_ = false;
};

enum class VersionReadStatus {
  Read,          // the table was read
  NotAvailable,  // no such file, not an ELF file, or an ELF file without the version section
  Malformed,     // an ELF file whose headers, section table or version note do not fit the file
};

struct VersionRead {
  VersionReadStatus status = VersionReadStatus::NotAvailable;
  VersionTable table;  // when status is Read
};

// Reads the version table of `file`. Every offset and length is checked against the file before
// anything is read, so no file can make the reader read outside it.
VersionRead ReadVersionNote(const std::filesystem::path& file);

// The key of text `name` in the block of `translation` ("\StringFileInfo\040904B0\ProductName").
std::string VersionTextKey(Translation translation, std::string_view name);

// The note's bytes, little-endian, for the version section of a file: the entries in order.
// Keys and values longer than 65535 bytes are refused (nothing).
std::optional<std::string> EncodeVersionNote(
    const std::vector<std::pair<std::string, std::string>>& entries);
// The value of the translation entry for one pair, little-endian.
std::string TranslationValue(Translation translation);

}  // namespace torve::sys
