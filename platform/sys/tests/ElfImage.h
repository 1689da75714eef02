#pragma once
// Test helper: small ELF files built byte by byte, with or without a version note, in either class
// and byte order, with the offsets of their parts kept so that a test can spoil one field.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace torve::sys::testing {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes numbers in a chosen byte order.
struct Bytes {
  bool big = false;
  std::string data;

  void Put(std::uint64_t n, std::size_t width);
  void PadTo4() { data.resize((data.size() + 3) / 4 * 4, '\0'); }
};

// The version note of `entries` in the given byte order.
std::string Note(const Entries& entries, bool big);

// An ELF file whose section table holds the empty section, the section names, a text section and,
// when `note` is given, the version section (the fourth).
struct ElfFile {
  bool elf32 = false;
  bool big = false;
  std::optional<std::string> note;

  // Set by Build.
  std::string bytes;
  std::size_t sectionTableAt = 0, noteHeaderAt = 0;

  ElfFile& Build();

  // Writes the number at a byte offset in the file's order.
  void Poke(std::size_t at, std::uint64_t n, std::size_t width);
  std::size_t HeaderSize() const { return elf32 ? 52 : 64; }
  std::size_t SectionSize() const { return elf32 ? 40 : 64; }
  std::size_t Word() const { return elf32 ? 4 : 8; }
  // Offsets of header fields, and of fields inside a section header.
  std::size_t ShoffAt() const { return elf32 ? 32 : 40; }
  std::size_t ShentsizeAt() const { return elf32 ? 46 : 58; }
  std::size_t ShnumAt() const { return elf32 ? 48 : 60; }
  std::size_t ShstrndxAt() const { return elf32 ? 50 : 62; }
  std::size_t OffsetField() const { return elf32 ? 16 : 24; }
  std::size_t SizeField() const { return elf32 ? 20 : 32; }
};

// A 64-bit little-endian file with the version note of `entries`.
std::string ElfWithVersion(const Entries& entries);

}  // namespace torve::sys::testing
