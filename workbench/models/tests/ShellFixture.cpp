#include "ShellFixture.h"

#include "WorkbenchFixture.h"
#include "torve/workbench/OpenController.h"

namespace torve::models::testing {

ShellTest::ShellTest() {
  offline = folder.path() / "torve";
  std::filesystem::create_directories(ControllerFolder());
  for (int n = 1; n <= 4; ++n) {
    std::filesystem::copy_file(
        std::filesystem::path(TORVE_SHIPPED_DIR) / ("SHELL.T" + std::to_string(n) + "V"),
        ControllerFolder() / ("SHELL.tv" + std::to_string(n)));
  }
  // The main menu that a closing screen shows again reads the controller database.
  folder.Put("torve/torvedbs.tvx", "0\r\n'SHELL   '\r\n'SHELL   '\r\n");
  workbench = std::make_unique<workbench::Workbench>();
  workbench->state.OfflineDir = offline;
  workbench->state.Database.ControllerNames[0] = "SHELL   ";
  EXPECT_TRUE(workbench::OpenControllerFiles(*workbench, workbench::ControllerFilesUpTo::ModelFile,
                                             workbench->controller));
}

ShellTest::~ShellTest() {
  for (forms::Form* form : forms::LoadedForms()) form->Dismiss();
  workbench.reset();
}

void ShellTest::Put(const std::string& fileName, const std::string& bytes) {
  folder.Put(std::filesystem::path("torve") / "SHELL" / fileName, bytes);
}

bool ShellTest::Exists(const std::string& fileName) const {
  return std::filesystem::exists(ControllerFolder() / fileName);
}

bool ShellTest::SaveScreen(forms::Form& form, const std::string& file) {
  std::filesystem::create_directories(workbench::testing::ScreenshotFolder());
  return forms::testing::SavePng(form, workbench::testing::ScreenshotFolder() / file);
}

}  // namespace torve::models::testing
