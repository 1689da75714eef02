#include "OnlineReading.h"

#include "AcrossPrograms.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/TagModelFiles.h"
#include "torve/testing/TestDataFolder.h"

namespace torve::library::testing {
namespace {

// The installed services with `dialogs` in place of the environment's scripted ones, which would
// throw at a message no test can foresee.
forms::Services WithDialogs(ui::Dialogs& dialogs) {
  forms::Services services = forms::Env();
  services.dialogs = &dialogs;
  return services;
}

}  // namespace

OnlineReading::OnlineReading() : env_(AnyTime()), services_(WithDialogs(dialogs_)) {
  {
    auto values = state.StartUp();
    values.OnlineDir = temp_ / "online";
    values.OfflineDir = temp_ / "offline";
    state.TakeStartUp(values);
  }
  std::filesystem::create_directories(state.StartUp().OfflineDir);
  std::filesystem::create_directories(state.StartUp().OnlineDir / "TEST");
  for (const auto& entry : std::filesystem::directory_iterator(torve::testing::TestDataFolder())) {
    if (entry.path().stem() == "test") {
      std::filesystem::copy_file(entry.path(),
                                 state.StartUp().OnlineDir / "TEST" / entry.path().filename());
    }
  }
  context = online::MakeContext(state.StartUp().OnlineDir, "TEST", 1);
}

OnlineReading::Reader OnlineReading::ReaderOf(const std::string& ext) {
  if (ext == "tv1") return online::ReadTagFile;
  if (ext == "tv2") return online::ReadModelFile;
  if (ext == "tv3") return online::ReadTuningFile;
  return online::ReadProcessDataFile;
}

void OnlineReading::Put(const std::string& ext, const std::string& bytes) {
  temp_.Put(std::filesystem::path("online/TEST") / ("test." + ext), bytes);
}

std::vector<ui::Message> OnlineReading::Read(Reader read) {
  context.Gates = online::FileGates();
  context.TuningForeign = context.ProcessForeign = context.ModelRefused = false;
  dialogs_.shown.clear();
  read(state, context);
  return dialogs_.shown;
}

}  // namespace torve::library::testing
