#pragma once
// The controllers list opened from the main menu of a workbench in a fresh folder.

#include <stdexcept>
#include <string>
#include <vector>

#include "ScreenTestHelpers.h"
#include "WorkbenchFixture.h"
#include "torve/common/Messages.h"
#include "torve/workbench/ControllersList.h"
#include "torve/workbench/MainMenuScreen.h"

namespace torve::workbench::testing {

class ControllersListTest : public WorkbenchTest {
 protected:
  // The main menu of a workbench whose database names `active` and lists `listed`, then the
  // controllers list opened from it in `mode`.
  ControllersList& OpenList(const std::string& active, const std::vector<std::string>& listed,
                            std::int16_t mode = kSelectController) {
    PutDatabase(0, active, listed);
    workbench->state.OfflineDir = offline;
    workbench->state.OnlineDir = online;
    std::filesystem::create_directories(online);
    MainMenuScreen& menu = workbench->MainMenu();
    menu.Show();
    if (mode == kExportController) {
      forms::testing::ChooseMenu(menu.mnuEXPORT);
    } else if (mode == kImportController) {
      forms::testing::ChooseMenu(menu.mnuIMPORT);
    } else {
      forms::testing::Click(menu.CmdCntlName);
    }
    auto* list = dynamic_cast<ControllersList*>(forms::FindLoadedForm(ControllersCaption));
    if (list == nullptr) throw std::logic_error("the controllers list did not open");
    return *list;
  }
  std::vector<std::string> Shown(const ControllersList& list) const {
    std::vector<std::string> names;
    for (int k = 0; k < list.Names.ListCount(); ++k) names.push_back(list.Names.List(k));
    return names;
  }
  int Position(const ControllersList& list, const std::string& name) const {
    for (int k = 0; k < list.Names.ListCount(); ++k) {
      if (list.Names.List(k) == name) return k;
    }
    throw std::logic_error("not listed: " + name);
  }
  void Tick() { env.Advance(ui::Milliseconds(300)); }
  void PutQueue(const std::string& text) { folder.Put("home/torveon/torvedbs.que", text); }
  std::string Queue() const { return folder.Get("home/torveon/torvedbs.que"); }
};

}  // namespace torve::workbench::testing
