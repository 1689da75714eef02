/*
 * Reads and writes a table of keys and values kept in a note section of an ELF file.
 * ReadVersionNote goes from the file header to the section table, finds the section by its name
 * and hands its bytes to ParseNote, which builds the VersionTable. Numbers are read in the file's
 * own byte order, and the table remembers it because a translation is stored as binary numbers.
 * EncodeVersionNote makes the same layout the other way, in little-endian order only.
 */
#include "torve/sys/VersionNote.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace torve::sys {
namespace {

// The length is given because the null belongs to the name: taken from the literal alone, the view
// would stop after 5 characters and match no note.
constexpr std::string_view NoteName{"TORVE\0", 6};
constexpr std::uint32_t NoteType = 1;
constexpr std::size_t NoteHeaderSize = 12;
constexpr std::uint32_t NoBitsSection = 8;  // a section that takes no room in the file

// Rounds up to a multiple of four: 6 gives 8, and 8 stays 8.
std::uint64_t Pad4(std::uint64_t n) {
  return (n + 3) / 4 * 4;
}

// The unsigned number of `width` bytes at `at`; the caller has checked that they are there.
std::uint64_t Number(std::string_view bytes, std::size_t at, std::size_t width, bool bigEndian) {
  std::uint64_t n = 0;
  for (std::size_t i = 0; i < width; ++i) {
    // The most significant byte is taken first, from the front in big-endian order and from the
    // back otherwise: the bytes 34 12 read as little-endian give 0x1234. The cast keeps bytes
    // above 0x7F from turning negative.
    const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : width - 1 - i)]);
    n = (n << 8) | byte;
  }
  return n;
}

void PutLittleEndian(std::string& out, std::uint64_t n, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

// The byte offsets of the header fields used here, for 32-bit and 64-bit files.
struct ElfLayout {
  std::size_t headerSize;
  std::size_t shoffAt, shoffWidth, shentsizeAt, shnumAt, shstrndxAt;
  // sectionSize is the least an entry may take; the step between entries comes from the file.
  // addressWidth is the width of both the offset and the size of a section.
  std::size_t sectionSize, offsetAt, sizeAt, addressWidth;
};
constexpr ElfLayout Elf32{52, 32, 4, 46, 48, 50, 40, 16, 20, 4};
constexpr ElfLayout Elf64{64, 40, 8, 58, 60, 62, 64, 24, 32, 8};

struct Section {
  std::uint64_t name, type, offset, size;
};

// Reads pieces of a file within the size it had at construction. open() must have returned true
// before size() or ReadAt is called, since both use size_ unchecked.
class ElfReader {
 public:
  explicit ElfReader(const std::filesystem::path& file) : in_(file, std::ios::binary) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (!error) size_ = size;
  }
  bool open() const { return in_.is_open() && size_.has_value(); }
  std::uint64_t size() const { return *size_; }

  // `length` bytes at `offset`; nothing when they reach past the end of the file.
  std::optional<std::string> ReadAt(std::uint64_t offset, std::uint64_t length) {
    // Compares with what is left rather than adding, as offset + length could overflow. In a file
    // of 100 bytes, 20 at offset 90 are refused because 20 > 10. This also bounds the memory taken
    // below by the file's size.
    if (offset > *size_ || length > *size_ - offset) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    // An earlier read that failed would otherwise make this one fail too.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    if (!in_.read(bytes.data(), static_cast<std::streamsize>(length))) return std::nullopt;
    return bytes;
  }

 private:
  std::ifstream in_;
  std::optional<std::uint64_t> size_;
};

// The version table of a note section's bytes; nothing when the note does not fit its section or
// is not the version note.
std::optional<VersionTable> ParseNote(std::string_view note, bool big) {
  if (note.size() < NoteHeaderSize) return std::nullopt;
  const std::uint64_t nameSize = Number(note, 0, 4, big);
  const std::uint64_t descSize = Number(note, 4, 4, big);
  const std::uint64_t type = Number(note, 8, 4, big);
  // The name is padded, so its 6 bytes take 8 and the descriptor starts at 12 + 8 = 20.
  const std::uint64_t descAt = NoteHeaderSize + Pad4(nameSize);
  // The order matters: descAt is known to lie within the note before it is subtracted from the
  // note's size.
  if (nameSize != NoteName.size() || type != NoteType || descAt > note.size() ||
      descSize > note.size() - descAt || note.substr(NoteHeaderSize, nameSize) != NoteName) {
    return std::nullopt;
  }
  const std::string_view desc =
      note.substr(static_cast<std::size_t>(descAt), static_cast<std::size_t>(descSize));
  std::vector<std::pair<std::string, std::string>> entries;
  // Each entry is two 2-byte lengths, then the key and the value with no padding: a key of 3 and a
  // value of 5 move `at` by 12. One entry cut short rejects the whole table; an empty descriptor
  // gives an empty table.
  for (std::size_t at = 0; at < desc.size();) {
    if (desc.size() - at < 4) return std::nullopt;
    const std::size_t keyLength = Number(desc, at, 2, big);
    const std::size_t valueLength = Number(desc, at + 2, 2, big);
    at += 4;
    if (keyLength + valueLength > desc.size() - at) return std::nullopt;
    entries.emplace_back(desc.substr(at, keyLength), desc.substr(at + keyLength, valueLength));
    at += keyLength + valueLength;
  }
  return VersionTable(std::move(entries), big);
}

VersionRead Malformed() {
  return {VersionReadStatus::Malformed, {}};
}

}  // namespace

// With duplicate keys the first entry wins. The view points into the table's entry, so it must not
// outlive the table.
std::optional<std::string_view> VersionTable::Value(std::string_view key) const {
  for (const auto& [k, v] : entries_) {
    if (k == key) return std::string_view(v);
  }
  return std::nullopt;
}

std::optional<Translation> VersionTable::FirstTranslation() const {
  const std::optional<std::string_view> value = Value(TranslationKey);
  // The value is binary, two 2-byte numbers; bytes after the first four are ignored.
  if (!value || value->size() < 4) return std::nullopt;
  return Translation{static_cast<std::uint16_t>(Number(*value, 0, 2, bigEndian_)),
                     static_cast<std::uint16_t>(Number(*value, 2, 2, bigEndian_))};
}

std::optional<std::string> VersionTable::Text(std::string_view key) const {
  const std::optional<std::string_view> value = Value(key);
  if (!value) return std::nullopt;
  // The text ends at the first null, if there is one, and is then cut to the limit, counted in
  // bytes.
  std::string_view text = value->substr(0, value->find('\0'));
  return std::string(text.substr(0, VersionTextLimit));
}

// Tells two failures apart. A file that is not regular, cannot be opened, is not ELF or has no
// version section gives the default result; an ELF file whose headers, names or note do not hold
// together gives Malformed.
VersionRead ReadVersionNote(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return {};
  ElfReader elf(file);
  if (!elf.open()) return {};
  const std::optional<std::string> magic = elf.ReadAt(0, 4);
  if (!magic || *magic !=
                    "\x7F"
                    "ELF") {
    return {};
  }
  const std::optional<std::string> ident = elf.ReadAt(0, 16);
  if (!ident) return Malformed();
  const char fileClass = (*ident)[4];
  const char byteOrder = (*ident)[5];
  if ((fileClass != 1 && fileClass != 2) || (byteOrder != 1 && byteOrder != 2)) return Malformed();
  const ElfLayout& layout = fileClass == 1 ? Elf32 : Elf64;
  const bool big = byteOrder == 2;
  const std::optional<std::string> header = elf.ReadAt(0, layout.headerSize);
  if (!header) return Malformed();

  const std::uint64_t tableAt = Number(*header, layout.shoffAt, layout.shoffWidth, big);
  const std::uint64_t entrySize = Number(*header, layout.shentsizeAt, 2, big);
  const std::uint64_t count = Number(*header, layout.shnumAt, 2, big);
  const std::uint64_t namesIndex = Number(*header, layout.shstrndxAt, 2, big);
  if (count == 0) return {};  // no section table: no version section
  // sectionAt below relies on this check: an entry at least sectionSize long keeps its reads
  // inside the table. Both entrySize and count are 16-bit numbers, so their product cannot
  // overflow.
  if (entrySize < layout.sectionSize || namesIndex >= count) return Malformed();
  const std::optional<std::string> table = elf.ReadAt(tableAt, entrySize * count);
  if (!table) return Malformed();

  const auto sectionAt = [&](std::uint64_t index) {
    const std::size_t at = static_cast<std::size_t>(index * entrySize);
    return Section{Number(*table, at, 4, big), Number(*table, at + 4, 4, big),
                   Number(*table, at + layout.offsetAt, layout.addressWidth, big),
                   Number(*table, at + layout.sizeAt, layout.addressWidth, big)};
  };
  const Section namesSection = sectionAt(namesIndex);
  if (namesSection.type == NoBitsSection) return Malformed();
  const std::optional<std::string> names = elf.ReadAt(namesSection.offset, namesSection.size);
  if (!names) return Malformed();

  for (std::uint64_t i = 0; i < count; ++i) {
    const Section section = sectionAt(i);
    // A section's name is an offset into the names, and must end in a null there. A bad name met
    // before the version section makes the file malformed, even though that section is not the one
    // sought.
    if (section.name >= names->size()) return Malformed();
    const std::size_t nameEnd = names->find('\0', static_cast<std::size_t>(section.name));
    if (nameEnd == std::string::npos) return Malformed();
    if (std::string_view(*names).substr(section.name, nameEnd - section.name) !=
        VersionNoteSection) {
      continue;
    }
    // Such a section has no bytes in the file, so its offset and size point at nothing to read.
    if (section.type == NoBitsSection) return Malformed();
    const std::optional<std::string> note = elf.ReadAt(section.offset, section.size);
    if (!note) return Malformed();
    std::optional<VersionTable> versions = ParseNote(*note, big);
    if (!versions) return Malformed();
    return {VersionReadStatus::Read, std::move(*versions)};
  }
  return {};
}

std::string VersionTextKey(Translation translation, std::string_view name) {
  // Eight hexadecimal digits and the null: language 0x0409 with code page 1200 gives "040904B0".
  char block[9];
  std::snprintf(block, sizeof block, "%04X%04X", translation.language, translation.codePage);
  return "\\StringFileInfo\\" + std::string(block) + "\\" + std::string(name);
}

std::optional<std::string> EncodeVersionNote(
    const std::vector<std::pair<std::string, std::string>>& entries) {
  constexpr std::size_t Largest = 0xFFFF;
  std::string desc;
  for (const auto& [key, value] : entries) {
    // Lengths are stored in two bytes, so a longer key or value is refused rather than cut.
    if (key.size() > Largest || value.size() > Largest) return std::nullopt;
    PutLittleEndian(desc, key.size(), 2);
    PutLittleEndian(desc, value.size(), 2);
    desc += key;
    desc += value;
  }
  if (desc.size() > 0xFFFFFFFFu) return std::nullopt;
  std::string note;
  PutLittleEndian(note, NoteName.size(), 4);
  // The size leaves out the padding added at the end, so ParseNote does not take that padding for
  // another entry. A key of 3 and a value of 5 give 12 here and a note of 20 + 12 = 32 bytes.
  PutLittleEndian(note, desc.size(), 4);
  PutLittleEndian(note, NoteType, 4);
  note += NoteName;
  note.resize(static_cast<std::size_t>(NoteHeaderSize + Pad4(NoteName.size())), '\0');
  note += desc;
  note.resize(static_cast<std::size_t>(Pad4(note.size())), '\0');
  return note;
}

// Always little-endian, to match EncodeVersionNote: language 0x0409 is stored as 09 04.
std::string TranslationValue(Translation translation) {
  std::string value;
  PutLittleEndian(value, translation.language, 2);
  PutLittleEndian(value, translation.codePage, 2);
  return value;
}

}  // namespace torve::sys
