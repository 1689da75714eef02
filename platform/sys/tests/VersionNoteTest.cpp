// The version note reader over crafted ELF files: well-formed ones of both classes and byte
// orders, and files whose headers, section table or note do not fit.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ElfImage.h"
#include "TestFiles.h"
#include "torve/sys/VersionNote.h"

namespace torve::sys {
namespace {

using testing::Bytes;
using testing::ElfFile;
using testing::Entries;
using testing::Note;

const Translation English{0x0409, 0x04B0};

// The translation value is two numbers of two bytes each in the file's byte order, so `big` must
// agree with the note and the file the entries go into.
Entries ProductEntries(bool big = false) {
  Bytes pair{big, {}};
  pair.Put(English.language, 2);
  pair.Put(English.codePage, 2);
  return {{std::string(TranslationKey), pair.data},
          {VersionTextKey(English, "ProductName"), "LinkProg"},
          {VersionTextKey(English, "ProductVersion"), "2.3.1"}};
}

// Class and byte order stay at the defaults of ElfFile; a test that needs others sets the fields
// itself before Build.
ElfFile WithNote(std::string note) {
  ElfFile f;
  f.note = std::move(note);
  return f.Build();
}

// Created on first use and shared by the tests of this process, then removed when the static
// object is destroyed at exit.
fs::testing::TempFolder& Folder() {
  static fs::testing::TempFolder folder;
  return folder;
}

// Each call writes and reads the same name, lib.so, so two calls must not overlap.
VersionRead ReadBytes(const std::string& bytes) {
  Folder().Put("lib.so", bytes);
  return ReadVersionNote(Folder() / "lib.so");
}

TEST(VersionNote, ReadsTheTableOfEachClassAndByteOrder) {
  for (const bool elf32 : {false, true}) {
    for (const bool big : {false, true}) {
      ElfFile f;
      f.elf32 = elf32;
      f.big = big;
      // The byte order goes to three places that must agree: the file, the note's own numbers and
      // the translation value inside it.
      f.note = Note(ProductEntries(big), big);
      const VersionRead read = ReadBytes(f.Build().bytes);
      // Fatal, because the checks below use the table, which is only meaningful after a successful
      // read. The message shows the class flag first, then the byte order flag.
      ASSERT_EQ(read.status, VersionReadStatus::Read) << elf32 << big;
      const std::optional<Translation> block = read.table.FirstTranslation();
      ASSERT_TRUE(block.has_value());
      EXPECT_EQ(block->language, 0x0409);
      EXPECT_EQ(block->codePage, 0x04B0);
      EXPECT_EQ(read.table.Text(VersionTextKey(*block, "ProductName")), "LinkProg");
      EXPECT_EQ(read.table.Text(VersionTextKey(*block, "ProductVersion")), "2.3.1");
    }
  }
}

TEST(VersionNote, WrittenNotesReadBack) {
  const Entries entries = {{std::string(TranslationKey), TranslationValue({0x0407, 0x04E4})},
                           {VersionTextKey({0x0407, 0x04E4}, "ProductName"), "Verbindung"}};
  const std::optional<std::string> note = EncodeVersionNote(entries);
  ASSERT_TRUE(note.has_value());
  // The encoder must give byte for byte what the test's own builder gives in little-endian order,
  // so the crafted notes in the other tests have the same layout as written ones.
  EXPECT_EQ(*note, Note(entries, false));
  const VersionRead read = ReadBytes(WithNote(*note).bytes);
  ASSERT_EQ(read.status, VersionReadStatus::Read);
  // Language and code page are written as four hexadecimal digits each, leading zeros included:
  // 0x0407 and 0x04E4 give 040704E4.
  EXPECT_EQ(VersionTextKey(*read.table.FirstTranslation(), "ProductName"),
            "\\StringFileInfo\\040704E4\\ProductName");
  EXPECT_EQ(read.table.Text("\\StringFileInfo\\040704E4\\ProductName"), "Verbindung");
  // An entry stores its lengths in two bytes, at most 65535, so a key of 70000 characters cannot
  // be written and the encoder returns nothing.
  EXPECT_FALSE(EncodeVersionNote({{std::string(70000, 'k'), "v"}}).has_value());
}

// `bytes` is a function, so a file is built when its test runs and not when the cases are listed.
struct FileCase {
  const char* label;
  std::function<std::string()> bytes;
  VersionReadStatus expected;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const FileCase& c) {
  return os << c.label;
}

// A well-formed file with one field changed afterwards.
std::function<std::string()> Spoiled(std::function<void(ElfFile&)> spoil) {
  // The change is made after Build, so no size or offset is recomputed to match it. Each call
  // builds a fresh file, and no change carries over to another case.
  return [spoil] {
    ElfFile f = WithNote(Note(ProductEntries(), false));
    spoil(f);
    return f.bytes;
  };
}

// A file whose note is `note` instead of the version note.
std::function<std::string()> NoteOf(std::function<std::string()> note) {
  // The ELF file around the note is well formed, so the status depends on the note alone.
  return [note] { return WithNote(note()).bytes; };
}

class VersionNoteFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(VersionNoteFiles, GiveTheirStatus) {
  EXPECT_EQ(ReadBytes(GetParam().bytes()).status, GetParam().expected);
}

using S = VersionReadStatus;
// The cases draw the line between the two failures: a file that is not ELF, or has no version
// section, is NotAvailable; one that starts as ELF but whose parts do not fit is Malformed. The
// labels contain blanks, so they are printed with the case and not used as test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionNoteFiles,
    ::testing::Values(
        FileCase{"empty file", [] { return std::string(); }, S::NotAvailable},
        FileCase{"text file", [] { return std::string("LINKPRG started\n"); }, S::NotAvailable},
        FileCase{"no version section", [] { return ElfFile().Build().bytes; }, S::NotAvailable},
        FileCase{"no section table", Spoiled([](ElfFile& f) { f.Poke(f.ShnumAt(), 0, 2); }),
                 S::NotAvailable},
        FileCase{"magic only",
                 [] {
                   // The literal is split after \x7F because a hexadecimal escape takes every hex
                   // digit that follows, and the E of "ELF" is one. The six bytes are the magic,
                   // the class and the byte order, with no header behind them.
                   return std::string(
                       "\x7F"
                       "ELF\2\1",
                       6);
                 },
                 S::Malformed},
        FileCase{"truncated header", Spoiled([](ElfFile& f) { f.bytes.resize(40); }), S::Malformed},
        FileCase{"unknown class", Spoiled([](ElfFile& f) { f.bytes[4] = 3; }), S::Malformed},
        FileCase{"unknown byte order", Spoiled([](ElfFile& f) { f.bytes[5] = 0; }), S::Malformed},
        FileCase{"section table past end",
                 Spoiled([](ElfFile& f) { f.Poke(f.ShoffAt(), f.bytes.size() - 8, 8); }),
                 S::Malformed},
        FileCase{"section table offset wraps",
                 Spoiled([](ElfFile& f) { f.Poke(f.ShoffAt(), ~std::uint64_t{0} - 8, 8); }),
                 S::Malformed},
        FileCase{"more sections than the file holds",
                 Spoiled([](ElfFile& f) { f.Poke(f.ShnumAt(), 9, 2); }), S::Malformed},
        FileCase{"section entries too small",
                 Spoiled([](ElfFile& f) { f.Poke(f.ShentsizeAt(), 16, 2); }), S::Malformed},
        FileCase{"name section out of range",
                 Spoiled([](ElfFile& f) { f.Poke(f.ShstrndxAt(), 4, 2); }), S::Malformed},
        FileCase{"section name past the names",
                 Spoiled([](ElfFile& f) { f.Poke(f.noteHeaderAt, 500, 4); }), S::Malformed},
        FileCase{"names without an ending NUL", Spoiled([](ElfFile& f) {
                   // Cuts the section of names to 10 bytes and starts the note section's name at
                   // byte 2, so the name begins inside the section but finds no NUL before its
                   // end.
                   f.Poke(f.sectionTableAt + f.SectionSize() + f.SizeField(), 10, 8);
                   f.Poke(f.noteHeaderAt, 2, 4);
                 }),
                 S::Malformed},
        FileCase{"version section past end", Spoiled([](ElfFile& f) {
                   f.Poke(f.noteHeaderAt + f.OffsetField(), f.bytes.size() + 4, 8);
                 }),
                 S::Malformed},
        FileCase{"version section longer than the file", Spoiled([](ElfFile& f) {
                   // The size alone equals the file's, but the section does not start at byte 0,
                   // so its end lies beyond the file.
                   f.Poke(f.noteHeaderAt + f.SizeField(), f.bytes.size(), 8);
                 }),
                 S::Malformed},
        FileCase{"version section without bytes",
                 Spoiled([](ElfFile& f) { f.Poke(f.noteHeaderAt + 4, 8, 4); }), S::Malformed},
        FileCase{"note shorter than its header", NoteOf([] { return std::string(8, '\0'); }),
                 S::Malformed},
        FileCase{"table longer than the section", NoteOf([] {
                   std::string note = Note(ProductEntries(), false);
                   // Byte 4 is the low byte of the table's length: the note now claims 64 bytes
                   // more than the section holds.
                   note[4] = static_cast<char>(note[4] + 64);
                   return note;
                 }),
                 S::Malformed},
        FileCase{"name length wrong", NoteOf([] {
                   std::string note = Note(ProductEntries(), false);
                   note[0] = static_cast<char>(200);
                   return note;
                 }),
                 S::Malformed},
        FileCase{"another note", NoteOf([] {
                   std::string note = Note(ProductEntries(), false);
                   // The name follows three 4-byte numbers, hence position 12. Five characters
                   // replace five, so the lengths still fit and only the name differs.
                   note.replace(12, 5, "OTHER");
                   return note;
                 }),
                 S::Malformed},
        FileCase{"entry longer than the table", NoteOf([] {
                   std::string note = Note(ProductEntries(), false);
                   // The value holds 4 bytes but now claims 240, which runs past the end of the
                   // table.
                   note[22] = static_cast<char>(0xF0);  // the first value's length
                   return note;
                 }),
                 S::Malformed},
        FileCase{"entry cut inside its lengths", NoteOf([] {
                   std::string note = Note(ProductEntries(), false);
                   // The two extra bytes are too few for the two 2-byte lengths that start an
                   // entry. The zeros appended below keep the section longer than the table, so
                   // the fault lies in the entry and not in the table's length.
                   note[4] = static_cast<char>(note[4] + 2);  // two bytes more than the entries
                   note += std::string(4, '\0');
                   return note;
                 }),
                 S::Malformed}));

TEST(VersionNote, AMissingFileOrAFolderIsNotAvailable) {
  EXPECT_EQ(ReadVersionNote(Folder() / "absent").status, VersionReadStatus::NotAvailable);
  EXPECT_EQ(ReadVersionNote(Folder().path()).status, VersionReadStatus::NotAvailable);
}

TEST(VersionTable, AnswersItsQueries) {
  const std::string longText(300, 'v');
  // The literal with a NUL inside needs its count of 8, since a std::string made from the bare
  // literal would end at "2.3".
  const VersionTable table({{"\\StringFileInfo\\040904B0\\Long", longText},
                            {"\\StringFileInfo\\040904B0\\Cut", std::string("2.3\0junk", 8)},
                            {"\\StringFileInfo\\040904B0\\Cut", "second"}},
                           false);
  EXPECT_FALSE(table.FirstTranslation().has_value());
  EXPECT_EQ(table.Text("\\StringFileInfo\\040904B0\\Long"), std::string(VersionTextLimit, 'v'));
  // Two rules in one check: the first of two entries with the same key wins, and its text ends at
  // the first NUL.
  EXPECT_EQ(table.Text("\\StringFileInfo\\040904B0\\Cut"), "2.3");
  EXPECT_FALSE(table.Text("\\StringFileInfo\\040904B0\\Missing").has_value());

  // Two bytes hold only the language of the pair, so there is no translation to return.
  const VersionTable shortPair({{std::string(TranslationKey), std::string("\x09\x04", 2)}}, false);
  EXPECT_FALSE(shortPair.FirstTranslation().has_value());
}

}  // namespace
}  // namespace torve::sys
