/*
 * Checks the lookup of files and folders by names whose case may differ from the spelling on disk.
 * Each ResolveCase runs in a fresh folder filled by Lay: the query goes to the function its Lookup
 * value selects, and the path returned is compared with the expected spelling. Separate tests
 * cover relative names, which depend on the current folder of the process, and names that hold a
 * NUL byte or are empty. SameNameCase drives the comparison of two names by itself, without any
 * files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>

#include "TestFiles.h"
#include "torve/fs/Resolve.h"

namespace torve::fs {
namespace {

using std::filesystem::path;
using testing::TempFolder;

enum class Lookup { File, Folder, ForWriting };

struct ResolveCase {
  const char* label;
  Lookup lookup;
  std::string query;                    // relative to the test folder
  std::optional<std::string> expected;  // relative to the test folder; nothing = not found
};

// Names the case in test output.
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const ResolveCase& c) {
  return os << c.label;
}

// The layout every case looks into.
void Lay(const TempFolder& folder) {
  folder.Put("abc.tv8", "1");
  folder.Put("Data/Sub/x.TXT", "2");
  // Three files that differ only in case, which needs a file system that tells case apart. In byte
  // order DUP.txt comes before Dup.TXT and dup.txt, because capitals have the lower codes, so
  // dUP.TXT, which matches none exactly, gives DUP.txt.
  folder.Put("dup.txt", "3");
  folder.Put("DUP.txt", "4");
  folder.Put("Dup.TXT", "5");
  std::filesystem::create_directory(folder / "Controllers");
  std::filesystem::create_directory(folder / "PU01");
  folder.Put("Both", "file");  // a file and, in other case, a folder of the same name
  std::filesystem::create_directory(folder / "both");
  std::filesystem::create_symlink("abc.tv8", folder / "Link.tv8");
}

class ResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, FindsTheSpellingOnDisk) {
  const ResolveCase& c = GetParam();
  TempFolder folder;
  Lay(folder);
  const path query = folder / c.query;
  std::optional<path> found;
  switch (c.lookup) {
    case Lookup::File:
      found = FindFile(query);
      EXPECT_EQ(FileExists(query), found.has_value());
      break;
    case Lookup::Folder:
      found = FindFolder(query);
      EXPECT_EQ(FolderExists(query), found.has_value());
      break;
    case Lookup::ForWriting:
      // NameForWriting gives a path whether or not the file exists, so the cases for it all carry
      // an expected name.
      found = NameForWriting(query);
      break;
  }
  if (c.expected) {
    ASSERT_TRUE(found.has_value());
    // Paths are compared by their text, element by element, not by the file they reach:
    // Data/../abc.tv8 and abc.tv8 would not be equal.
    EXPECT_EQ(*found, folder / *c.expected);
  } else {
    EXPECT_FALSE(found.has_value()) << *found;
  }
}

// Each label becomes part of a test name, so it has to be unique and made of letters, digits and
// underscores. For CONTROLLERS/PU02/A.B the first folder takes its spelling from disk, and the
// rest stays as given because there is no PU02.
INSTANTIATE_TEST_SUITE_P(
    Names, ResolveTest,
    ::testing::Values(
        ResolveCase{"upper_finds_lower", Lookup::File, "ABC.TV8", "abc.tv8"},
        ResolveCase{"exact", Lookup::File, "abc.tv8", "abc.tv8"},
        ResolveCase{"mixed", Lookup::File, "aBc.Tv8", "abc.tv8"},
        ResolveCase{"every_folder_too", Lookup::File, "DATA/SUB/X.txt", "Data/Sub/x.TXT"},
        ResolveCase{"other_name", Lookup::File, "abd.tv8", std::nullopt},
        ResolveCase{"longer_name", Lookup::File, "abc.tv88", std::nullopt},
        ResolveCase{"a_folder_is_no_file", Lookup::File, "data", std::nullopt},
        ResolveCase{"trailing_slash_is_no_file", Lookup::File, "abc.tv8/", std::nullopt},
        ResolveCase{"exact_spelling_wins", Lookup::File, "dup.txt", "dup.txt"},
        ResolveCase{"first_in_byte_order", Lookup::File, "dUP.TXT", "DUP.txt"},
        ResolveCase{"dot_dot_kept", Lookup::File, "DATA/../ABC.tv8", "Data/../abc.tv8"},
        ResolveCase{"missing_folder_on_the_way", Lookup::File, "Nope/abc.tv8", std::nullopt},
        ResolveCase{"file_on_the_way", Lookup::File, "abc.tv8/x", std::nullopt},
        ResolveCase{"file_beside_folder", Lookup::File, "BOTH", "Both"},
        ResolveCase{"link_to_file", Lookup::File, "LINK.TV8", "Link.tv8"},
        ResolveCase{"folder", Lookup::Folder, "data/sub", "Data/Sub"},
        ResolveCase{"controller_folder", Lookup::Folder, "pu01", "PU01"},
        ResolveCase{"folder_beside_file", Lookup::Folder, "BOTH", "both"},
        ResolveCase{"a_file_is_no_folder", Lookup::Folder, "ABC.TV8", std::nullopt},
        ResolveCase{"writer_reuses_spelling", Lookup::ForWriting, "ABC.TV8", "abc.tv8"},
        ResolveCase{"writer_new_name_as_given", Lookup::ForWriting, "NEW.TV8", "NEW.TV8"},
        ResolveCase{"writer_new_name_in_folder", Lookup::ForWriting, "DATA/SUB/New.x",
                    "Data/Sub/New.x"},
        ResolveCase{"writer_missing_folder_as_given", Lookup::ForWriting, "CONTROLLERS/PU02/A.B",
                    "Controllers/PU02/A.B"},
        ResolveCase{"writer_takes_a_folder_name", Lookup::ForWriting, "DATA", "Data"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Resolve, RelativeNamesLookInTheCurrentFolder) {
  TempFolder folder;
  folder.Put("Mixed.TV1", "x");
  const path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const std::optional<path> found = FindFile("MIXED.tv1");
  const path written = NameForWriting("mixed.TV1");
  // The current folder belongs to the whole process, so it is put back before the checks and
  // before the temporary folder is removed.
  std::filesystem::current_path(before);
  EXPECT_EQ(found, std::optional<path>("Mixed.TV1"));
  EXPECT_EQ(written, path("Mixed.TV1"));
}

TEST(Resolve, NamesHoldingANulFindNothing) {
  TempFolder folder;
  folder.Put("abc", "x");
  // A system call that takes a C string would stop at the NUL and reach abc, which exists, so
  // finding nothing shows that the bytes after the NUL count.
  const path withNul = (folder / "abc").string() + std::string(1, '\0') + "def";
  EXPECT_FALSE(FindFile(withNul).has_value());
  EXPECT_FALSE(FindFile("").has_value());
}

struct SameNameCase {
  std::string a;
  std::string b;
  bool same;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const SameNameCase& c) {
  return os << ::testing::PrintToString(c.a) << " and " << ::testing::PrintToString(c.b);
}

class SameName : public ::testing::TestWithParam<SameNameCase> {};

TEST_P(SameName, ComparesAsciiLettersWithoutCase) {
  EXPECT_EQ(SameNameIgnoringCase(GetParam().a, GetParam().b), GetParam().same);
}

// Capital and small ASCII letters differ by 0x20, as A 0x41 and a 0x61 do. The pairs [ 0x5B and {
// 0x7B, and 0xC9 and 0xE9, are that far apart as well but must stay different, so ignoring that
// one bit in every byte would fail here.
INSTANTIATE_TEST_SUITE_P(Letters, SameName,
                         ::testing::Values(SameNameCase{"ABC.TV8", "abc.tv8", true},
                                           SameNameCase{"abc", "abcd", false},
                                           SameNameCase{"a_b", "A_B", true},
                                           SameNameCase{"@", "`", false},  // 0x40 vs 0x60
                                           SameNameCase{"[", "{", false},
                                           SameNameCase{"\xC9", "\xE9", false},  // É é: exact
                                           SameNameCase{"", "", true}));

}  // namespace
}  // namespace torve::fs
