#pragma once
// The identification options dialog: per CV the model type, detrending, filter, whether it is
// identified and whether its model is saved; per input whether it takes part. Every click writes
// straight into the workbench's IdentChoices, and so does Return, Space or a typed character on
// the current cell; the dialog has no cancel, and closing it keeps every choice.

#include <filesystem>
#include <string>

#include "torve/common/TagTable.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"
#include "torve/identification/IdentOptions.h"

namespace torve::identification {

class IdentificationOptions : public forms::Form {
 public:
  // `choices` and `tags` outlive the dialog; `helpFile` is opened by "&Help".
  IdentificationOptions(const std::string& controllerName, const common::TagTable& tags,
                        IdentChoices& choices, std::filesystem::path helpFile);

  forms::Label controllerLabel{*this, "controllerLabel"};
  forms::Label gainLimitNoteLabel{*this, "gainLimitNoteLabel"};
  forms::Label clickHintLabel{*this, "clickHintLabel"};
  forms::Grid optionsGrid{*this, "optionsGrid"};
  forms::Label exclusionPromptLabel{*this, "exclusionPromptLabel"};
  forms::Grid exclusionGrid{*this, "exclusionGrid"};
  forms::Label exclusionNoteLabel{*this, "exclusionNoteLabel"};
  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu Okay1{mnuFile, "Okay1", "&Update and Return"};
  forms::Menu Help1{*this, "Help1", "&Help"};

  void Form_Load();
  void optionsGrid_Click();
  void optionsGrid_KeyPress(int& keyAscii);
  void exclusionGrid_Click();
  void exclusionGrid_KeyPress(int& keyAscii);
  void Okay1_Click();
  void Help1_Click();

 private:
  void FillIdentOptionsGrid();
  // What a click on cell (row, col) of the options grid, or of the inputs grid, does.
  void ChangeOption(int row, int col);
  void ChangeInclusion(int row, int col);
  void SizeOptionsGrid();
  void SizeInputsGrid();
  int NumCv() const;
  int NumInputs() const;

  std::string controllerName_;
  const common::TagTable& tags_;
  IdentChoices& choices_;
  std::filesystem::path helpFile_;
};

}  // namespace torve::identification
