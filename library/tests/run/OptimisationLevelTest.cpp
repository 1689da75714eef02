// The library built with -O0 and with -O3 writes the same bytes for the same fixtures: results do
// not depend on the optimisation level. Only the date and time lines of each file's header may
// differ between two runs.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixtureFolder.h"

namespace torve::library {
namespace {

using testing::CallArguments;
using testing::FixtureFolder;
using testing::TorventxFunction;

TorventxFunction Load(const char* file) {
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  return reinterpret_cast<TorventxFunction>(dlsym(handle, "TORVENTX"));
}

// The file with the date and time lines of its header (lines 2 and 3) left out.
std::vector<std::string> WithoutStamp(const FixtureFolder& folder, const std::string& file) {
  std::vector<std::string> lines = folder.Lines(file);
  if (lines.size() >= 3) lines.erase(lines.begin() + 1, lines.begin() + 3);
  return lines;
}

struct FixtureRun {
  const char* fixture;
  const char* noise;  // replacement of line 8 of the process-data file, or nullptr
  std::vector<CallArguments> calls;
};

TEST(OptimisationLevel, SameBytesFromO0AndO3) {
  const TorventxFunction o0 = Load(TORVENTX_O0_FILE);
  const TorventxFunction o3 = Load(TORVENTX_O3_FILE);
  ASSERT_NE(o0, nullptr) << dlerror();
  ASSERT_NE(o3, nullptr) << dlerror();
  const std::vector<FixtureRun> runs = {
      {"FO11", nullptr, {{.name = "FO11"}, {.name = "FO11", .startMode = "CONTINUE"}}},
      {"MIX22", nullptr, {{.name = "MIX22"}}},
      {"MIX22", "60,0.1,0.2,60", {{.name = "MIX22"}, {.name = "MIX22", .startMode = "CONTINUE"}}},
  };
  for (const FixtureRun& run : runs) {
    FixtureFolder a(run.fixture);
    FixtureFolder b(run.fixture);
    if (run.noise != nullptr) {
      a.ReplaceLine(std::string(run.fixture) + ".tv4", 8, run.noise);
      b.ReplaceLine(std::string(run.fixture) + ".tv4", 8, run.noise);
    }
    for (const CallArguments& call : run.calls) {
      const testing::CallResult ra = testing::CallIn(o0, a.path(), call);
      const testing::CallResult rb = testing::CallIn(o3, b.path(), call);
      ASSERT_EQ(ra.status, 0) << run.fixture;
      EXPECT_EQ(ra.status, rb.status);
      EXPECT_EQ(ra.mv, rb.mv) << run.fixture;
      EXPECT_EQ(ra.cv, rb.cv) << run.fixture;
      for (const char* ext : {".tv8", ".tv9", ".tvo", ".tvs"}) {
        const std::string file = std::string(run.fixture) + ext;
        EXPECT_EQ(WithoutStamp(a, file), WithoutStamp(b, file)) << file;
      }
    }
  }
}

}  // namespace
}  // namespace torve::library
