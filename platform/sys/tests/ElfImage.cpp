/*
 * Builds small ELF files in memory, in 32-bit or 64-bit form and either byte order, laid out as
 * ReadVersionNote expects. Build writes the contents, then the section table, and fills in the
 * file header last, when the table's place and count are known. It leaves the positions of the
 * table and of the note's entry in the object.
 */
#include "ElfImage.h"

#include "torve/sys/VersionNote.h"

namespace torve::sys::testing {

void Bytes::Put(std::uint64_t n, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    // For 0x1234 in two bytes, big-endian order shifts by 8 and then 0, giving 12 34;
    // little-endian gives 34 12.
    const std::size_t shift = 8 * (big ? width - 1 - i : i);
    data.push_back(static_cast<char>((n >> shift) & 0xFF));
  }
}

std::string Note(const Entries& entries, bool big) {
  Bytes desc{big, {}};
  for (const auto& [key, value] : entries) {
    desc.Put(key.size(), 2);
    desc.Put(value.size(), 2);
    desc.data += key + value;
  }
  Bytes note{big, {}};
  // The size counts the name's one null but not the two that pad it to 8 bytes.
  note.Put(6, 4);
  note.Put(desc.data.size(), 4);
  note.Put(1, 4);
  note.data += std::string("TORVE\0\0\0", 8);
  note.data += desc.data;
  note.PadTo4();
  return note.data;
}

void ElfFile::Poke(std::size_t at, std::uint64_t n, std::size_t width) {
  Bytes b{big, {}};
  b.Put(n, width);
  // Replaces exactly `width` bytes, so everything after them keeps its offset.
  bytes.replace(at, width, b.data);
}

ElfFile& ElfFile::Build() {
  // The explicit length keeps the leading null. The names start at offsets 1, 11 and 17, the
  // numbers the section entries below use.
  const std::string names = std::string("\0.shstrtab\0.text\0", 17) +
                            std::string(VersionNoteSection) + std::string(1, '\0');
  Bytes file{big, std::string(HeaderSize(), '\0')};
  const std::size_t namesAt = file.data.size();
  file.data += names;
  file.PadTo4();
  const std::size_t textAt = file.data.size();
  file.data += "code";
  const std::size_t noteAt = file.data.size();
  if (note) file.data += *note;
  while (file.data.size() % 8 != 0) file.data.push_back('\0');
  sectionTableAt = file.data.size();
  struct Header {
    std::size_t name, type, offset, size;
  };
  std::vector<Header> sections = {{0, 0, 0, 0}, {1, 3, namesAt, names.size()}, {11, 1, textAt, 4}};
  if (note) sections.push_back({17, 7, noteAt, note->size()});
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Header& s = sections[i];
    // Entry 3 exists only when there is a note.
    if (i == 3) noteHeaderAt = file.data.size();
    file.Put(s.name, 4);
    file.Put(s.type, 4);
    file.Put(0, Word());  // flags
    file.Put(0, Word());  // address
    file.Put(s.offset, Word());
    file.Put(s.size, Word());
    // Zeroes the fields not written, so that each entry takes its full size.
    file.data.resize(sectionTableAt + (i + 1) * SectionSize(), '\0');
  }
  bytes = file.data;
  bytes.replace(0, 7,
                std::string("\x7F"
                            "ELF") +
                    char(elf32 ? 1 : 2) + char(big ? 2 : 1) + '\1');
  Poke(16, 3, 2);  // a shared object
  Poke(ShoffAt(), sectionTableAt, Word());
  Poke(ShentsizeAt(), SectionSize(), 2);
  Poke(ShnumAt(), sections.size(), 2);
  Poke(ShstrndxAt(), 1, 2);
  return *this;
}

std::string ElfWithVersion(const Entries& entries) {
  ElfFile file;
  file.note = Note(entries, false);
  return file.Build().bytes;
}

}  // namespace torve::sys::testing
