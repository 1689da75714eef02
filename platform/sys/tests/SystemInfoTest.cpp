/*
 * Checks the system information reader against the running Linux kernel, and its text parsers
 * against fixed inputs. The live test takes its expected values from files under /proc, so it
 * holds no machine-specific constants. The parameterised suites pass literal texts to ParseRelease
 * and PrettyName and compare the whole result, and their stream operators make a failing case show
 * its input text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>

#include "SystemInfoParsing.h"
#include "torve/sys/SystemInfo.h"

namespace torve::sys {
namespace {

// getline drops the newline that ends the /proc entry, so the result compares directly with a
// field; a file that cannot be opened gives an empty text.
std::string FirstLineOf(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

TEST(SystemInfo, AgreesWithWhatTheKernelShows) {
  const SystemInfo info = ReadSystemInfo();
  EXPECT_EQ(info.computerName, FirstLineOf("/proc/sys/kernel/hostname"));
  EXPECT_EQ(info.osName, FirstLineOf("/proc/sys/kernel/ostype"));
  EXPECT_EQ(info.osRelease, FirstLineOf("/proc/sys/kernel/osrelease"));
  EXPECT_EQ((ReleaseNumbers{info.majorVersion, info.minorVersion, info.build}),
            ParseRelease(info.osRelease));
  EXPECT_GT(info.majorVersion, 0);
  EXPECT_FALSE(info.userName.empty());
  EXPECT_FALSE(info.osProductName.empty());
  EXPECT_FALSE(info.processorType.empty());
  EXPECT_GE(info.processorCount, 1);
}

struct ReleaseCase {
  std::string release;
  ReleaseNumbers numbers;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const ReleaseCase& c) {
  return os << ::testing::PrintToString(c.release);
}

class Releases : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(Releases, GiveTheirLeadingNumbers) {
  EXPECT_EQ(ParseRelease(GetParam().release), GetParam().numbers);
}

// Parsing stops at the first part that is not a number and the rest stay 0: "4.x.7" gives 4, 0, 0,
// so the 7 is not taken.
INSTANTIATE_TEST_SUITE_P(
    Kernels, Releases,
    ::testing::Values(ReleaseCase{"6.1.0-18-amd64", {6, 1, 0}},
                      ReleaseCase{"6.18.44-fc-v1607", {6, 18, 44}}, ReleaseCase{"5.10", {5, 10, 0}},
                      ReleaseCase{"4", {4, 0, 0}}, ReleaseCase{"4.x.7", {4, 0, 0}},
                      ReleaseCase{"unknown", {0, 0, 0}}, ReleaseCase{"", {0, 0, 0}}));

struct OsReleaseCase {
  std::string text;
  std::string name;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const OsReleaseCase& c) {
  return os << ::testing::PrintToString(c.text);
}

class OsReleases : public ::testing::TestWithParam<OsReleaseCase> {};

TEST_P(OsReleases, GiveThePrettyName) {
  EXPECT_EQ(PrettyName(GetParam().text), GetParam().name);
}

// The key must match from the start of its line: NOT_PRETTY_NAME contains PRETTY_NAME but gives an
// empty name. A carriage return before the line end is dropped.
INSTANTIATE_TEST_SUITE_P(
    Files, OsReleases,
    ::testing::Values(
        OsReleaseCase{"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
                      "Debian GNU/Linux 12 (bookworm)"},
        OsReleaseCase{"PRETTY_NAME=Plain\r\nID=x", "Plain"},
        OsReleaseCase{"PRETTY_NAME='Single \\'q\\''", "Single 'q'"},
        OsReleaseCase{"NOT_PRETTY_NAME=\"x\"\nID=debian\n", ""}, OsReleaseCase{"", ""}));

TEST(FullName, IsTheCommentUpToItsFirstComma) {
  EXPECT_EQ(FullNameOf("Plant Operator,Room 2,,"), "Plant Operator");
  EXPECT_EQ(FullNameOf("root"), "root");
  EXPECT_EQ(FullNameOf(""), "");
}

}  // namespace
}  // namespace torve::sys
