// Every program answers on its command line from the installed folder, with or without a display:
// --help and --version, a refused option or argument, and the one line of a missing display.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InstalledFolder.h"
#include "TestFiles.h"
#include "torve/ProductVersion.h"

namespace torve::packaging::testing {
namespace {

enum class Stream { Out, Err };

struct CommandLineCase {
  const char* what;
  const char* program;
  std::vector<std::string> arguments;
  int exitCode;
  Stream stream;           // where the answer is written
  std::string startsWith;  // the answer's beginning
  std::string holds;       // a text the answer holds further on, or nothing
};

// A valid command line of the online program: ten fields, the warm-boot flag 0.
const std::string OnlineFields = "!!Version 6.1.1!!/nowhere!!!!!0";

const std::string NoDisplay = ": no display to open windows on";

std::string Version(const char* program) {
  return std::string(program) + " " + ProductVersion + "\n";
}

void PrintTo(const CommandLineCase& c, std::ostream* out) {
  *out << c.what;
}

class ProgramCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ProgramCommandLine, Answers) {
  const CommandLineCase& c = GetParam();
  fs::testing::TempFolder folder;
  const ProgramRun run = RunInstalled(c.program, c.arguments, folder.path());
  EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
  const std::string& answer = c.stream == Stream::Out ? run.out : run.err;
  const std::string& other = c.stream == Stream::Out ? run.err : run.out;
  EXPECT_TRUE(answer.starts_with(c.startsWith)) << answer;
  EXPECT_NE(answer.find(c.holds), std::string::npos) << answer;
  EXPECT_EQ(other, "");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramCommandLine,
    ::testing::Values(
        CommandLineCase{"torve_help",
                        "torve",
                        {"--help"},
                        0,
                        Stream::Out,
                        Version("torve"),
                        "Usage: torve [HAND-OVER]\n"},
        CommandLineCase{"torve1_help",
                        "torve1",
                        {"--help"},
                        0,
                        Stream::Out,
                        Version("torve1"),
                        "Usage: torve1 'F1!F2!VERSION!F4!OFFLINE-FOLDER!F6!F7!F8!F9!WARM-BOOT'\n"},
        CommandLineCase{"torvewiz_help",
                        "torvewiz",
                        {"--help"},
                        0,
                        Stream::Out,
                        Version("torvewiz"),
                        "Usage: torvewiz ['F1!F2!VERSION!F4!WORKBENCH-FOLDER']\n"},
        CommandLineCase{"torveid_help",
                        "torveid",
                        {"--help"},
                        0,
                        Stream::Out,
                        Version("torveid"),
                        "Usage: torveid NAME [--answer=Y|--answer=N]\n"},
        CommandLineCase{
            "torve_version", "torve", {"--version"}, 0, Stream::Out, Version("torve"), ""},
        CommandLineCase{
            "torve1_version", "torve1", {"--version"}, 0, Stream::Out, Version("torve1"), ""},
        CommandLineCase{
            "torvewiz_version", "torvewiz", {"--version"}, 0, Stream::Out, Version("torvewiz"), ""},
        CommandLineCase{
            "torveid_version", "torveid", {"--version"}, 0, Stream::Out, Version("torveid"), ""},
        CommandLineCase{"torve_unknown_option",
                        "torve",
                        {"--bogus"},
                        2,
                        Stream::Err,
                        "torve: unknown option --bogus\nUsage: torve [HAND-OVER]\n",
                        ""},
        CommandLineCase{"torvewiz_unknown_option",
                        "torvewiz",
                        {"-1", "--bogus"},
                        2,
                        Stream::Err,
                        "torvewiz: unknown option --bogus\nUsage: torvewiz",
                        ""},
        CommandLineCase{"torveid_unknown_option",
                        "torveid",
                        {"PLANT", "--bogus"},
                        2,
                        Stream::Err,
                        "torveid: unknown option --bogus\nUsage: torveid NAME",
                        ""},
        CommandLineCase{"torve1_malformed",
                        "torve1",
                        {"NOSUCH"},
                        2,
                        Stream::Err,
                        "torve1: the command line does not hold the ten fields\nUsage: torve1 ",
                        "The workbench starts it"},
        CommandLineCase{"torve1_flag_not_a_digit",
                        "torve1",
                        {"!!!!/x!!!!!x"},
                        2,
                        Stream::Err,
                        "torve1: the command line does not hold the ten fields\n",
                        ""},
        CommandLineCase{"torve_no_display",
                        "torve",
                        {},
                        1,
                        Stream::Err,
                        "torve" + NoDisplay,
                        "xvfb-run torve\n"},
        CommandLineCase{"torve1_no_display",
                        "torve1",
                        {OnlineFields},
                        1,
                        Stream::Err,
                        "torve1" + NoDisplay,
                        ""},
        CommandLineCase{
            "torvewiz_no_display", "torvewiz", {}, 1, Stream::Err, "torvewiz" + NoDisplay, ""}),
    [](const auto& info) { return std::string(info.param.what); });

// The message of a missing display is one line, and nothing else is written.
TEST(MissingDisplay, IsSaidInOneLine) {
  fs::testing::TempFolder folder;
  for (const char* program : {"torve", "torvewiz"}) {
    const ProgramRun run = RunInstalled(program, {}, folder.path());
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
  }
}

}  // namespace
}  // namespace torve::packaging::testing
