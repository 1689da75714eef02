#pragma once
// The first-order parameter view: gain, time constant and dead time of every CV-input pair of the
// model matrix as one table, which can be copied.

#include <filesystem>
#include <functional>
#include <string>

#include "torve/common/ModelData.h"
#include "torve/common/TagTable.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"

namespace torve::identification {

class FirstOrderTable : public forms::Form {
 public:
  // `tags` and `model` outlive the view, which reads the model once when it loads. Screen
  // images go to `controllerFolder`. `onClosed` runs when it unloads.
  FirstOrderTable(const std::string& controllerName, const common::TagTable& tags,
                  const common::ModelData& model, std::filesystem::path controllerFolder,
                  std::filesystem::path helpFile, std::function<void()> onClosed);

  forms::Label controllerLabel{*this, "controllerLabel"};
  forms::Label titleLabel{*this, "titleLabel"};
  forms::Grid parametersGrid{*this, "parametersGrid"};
  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu PSetup{mnuFile, "PSetup", "&Printer Setup..."};
  forms::Menu PrintScreen{mnuFile, "PrintScreen", "Print Sc&reen"};
  forms::Menu PrintFile{mnuFile, "PrintFile", "Print to &File"};
  forms::Menu mnuFileSep{mnuFile, "mnuFileSep", "-"};
  forms::Menu mnuReturn{mnuFile, "mnuReturn", "&Return"};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "Copy"};
  forms::Menu mnuEditSep{mnuEdit, "mnuEditSep", "-"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  void Form_Load();
  void Form_Unload(int& cancel);
  void parametersGrid_MouseUp(int button, int shift, float x, float y);
  void mnuCopy_Click();
  void PSetup_Click();
  void PrintScreen_Click();
  void PrintFile_Click();
  void mnuHelp_Click();
  void mnuReturn_Click();

 private:
  void FillFirstOrderGrid();

  std::string controllerName_;
  const common::TagTable& tags_;
  const common::ModelData& model_;
  std::filesystem::path controllerFolder_;
  std::filesystem::path helpFile_;
  std::function<void()> onClosed_;
};

}  // namespace torve::identification
