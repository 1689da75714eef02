/*
 * Checks the table that pairs Windows file names with Linux ones, by single lookups and as a
 * whole, and that ProgramFolder finds the folder of the running test program.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "torve/sys/ProgramNames.h"

namespace torve::sys {
namespace {

// An empty linuxName means that the lookup must find nothing.
struct NameCase {
  std::string windowsName;
  std::optional<std::string> linuxName;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const NameCase& c) {
  return os << ::testing::PrintToString(c.windowsName);
}

class Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Names, MapWindowsFileNamesWithoutCase) {
  const std::optional<std::string_view> found = LinuxFileName(GetParam().windowsName);
  if (GetParam().linuxName) {
    ASSERT_TRUE(found.has_value()) << GetParam().windowsName;
    EXPECT_EQ(*found, *GetParam().linuxName);
  } else {
    // The message is evaluated only when the check fails, which is when there is a name to show.
    EXPECT_FALSE(found.has_value()) << *found;
  }
}

// The names without a match are near misses: no extension, a further suffix after .exe, a program
// outside the table, and the empty name.
INSTANTIATE_TEST_SUITE_P(
    Table, Names,
    ::testing::Values(NameCase{"torve.exe", "torve"}, NameCase{"torve1.exe", "torve1"},
                      NameCase{"TORVE1.EXE", "torve1"}, NameCase{"torventx.dll", "libtorventx.so"},
                      NameCase{"TORVENTX.DLL", "libtorventx.so"},
                      NameCase{"TORVELNK.dll", "libtorvelnk.so"},
                      NameCase{"torveid.exe", "torveid"}, NameCase{"TORVEID.EXE", "torveid"},
                      NameCase{"torvewiz.exe", "torvewiz"}, NameCase{"TORVEDDE.exe", "torvedde"},
                      NameCase{"VEDevuro.dll", "libvedevuro.so"},
                      NameCase{"rtpopcda.DLL", "librtpopcda.so"}, NameCase{"torve1", std::nullopt},
                      NameCase{"torve1.exe.bak", std::nullopt}, NameCase{"WRITE.EXE", std::nullopt},
                      NameCase{"", std::nullopt}));

// Each row's Windows name must lead back to its own Linux name. As the Linux names all differ, a
// Windows name in two rows would give one answer for both and fail in one of them.
TEST(ProgramNames, EveryWindowsNameOnceAndEveryLinuxNameDistinct) {
  const auto names = ProgramNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(LinuxFileName(names[i].windowsName), names[i].linuxName);
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      EXPECT_NE(names[i].linuxName, names[j].linuxName);
    }
  }
}

TEST(ProgramFolder, HoldsThisTestProgram) {
  fs::Result<std::filesystem::path> folder = ProgramFolder();
  ASSERT_TRUE(folder.ok()) << folder.error().Describe();
  EXPECT_TRUE(folder.value().is_absolute());
  // Holds only while the test program is built under this file name.
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.value() / "torve_sys_tests"));
}

}  // namespace
}  // namespace torve::sys
