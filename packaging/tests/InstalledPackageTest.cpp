// The installation holds the six deliverables side by side with the shipped files, and its
// programs and computation library run from the installed folder.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "FixtureFolder.h"
#include "InstalledFolder.h"
#include "TestFiles.h"
#include "torve/ProductVersion.h"

namespace torve::packaging::testing {
namespace {

TEST(InstalledFolder, HoldsTheDeliverablesAndTheShippedFiles) {
  const std::filesystem::path& folder = InstalledFolder();
  for (const char* program : {"torve", "torve1", "torvewiz", "torveid"}) {
    struct stat info {};
    ASSERT_EQ(::stat((folder / program).c_str(), &info), 0) << program;
    EXPECT_NE(info.st_mode & S_IXUSR, 0u) << program << " is not executable";
  }
  for (const char* file : {"libtorventx.so", "libtorvelnk.so", "SHELL.T1V", "SHELL.T2V",
                           "SHELL.T3V", "SHELL.T4V", "torvedbs.tvy", "chimes.wav"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << file;
  }
}

TEST(InstalledFolder, IdentificationProgramAnswersItsVersion) {
  fs::testing::TempFolder folder;
  const ProgramRun run = RunInstalled("torveid", {"--version"}, folder.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, std::string("torveid ") + ProductVersion + "\n");
}

// The installed computation library runs a controller: one MV stepped from 20 to 22 into a
// first-order CV, whose new setpoint is the step's end.
TEST(InstalledFolder, ComputationLibraryRunsAController) {
  void* library = ::dlopen((InstalledFolder() / "libtorventx.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  const auto call =
      reinterpret_cast<library::testing::TorventxFunction>(::dlsym(library, "TORVENTX"));
  ASSERT_NE(call, nullptr);
  fs::testing::TempFolder controller;
  for (const auto& file : std::filesystem::directory_iterator(TORVE_LIBRARY_FIXTURE)) {
    std::filesystem::copy_file(file.path(), controller / file.path().filename());
  }
  const library::testing::CallResult result =
      library::testing::CallIn(call, controller.path(), {.name = "FO11"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.Mv(1, 1), 22.0f);
  EXPECT_TRUE(std::filesystem::exists(controller / "FO11.tvo"));
  ::dlclose(library);
}

}  // namespace
}  // namespace torve::packaging::testing
