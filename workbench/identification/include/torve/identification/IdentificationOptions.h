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

  forms::Label Label2{*this, "Label2"};
  forms::Label Label4{*this, "Label4"};
  forms::Label Label3{*this, "Label3"};
  forms::Grid Grid1{*this, "Grid1"};
  forms::Label Label5{*this, "Label5"};
  forms::Grid MSHFlexGrid2{*this, "MSHFlexGrid2"};
  forms::Label Label6{*this, "Label6"};
  forms::Menu File1{*this, "File1", "&File"};
  forms::Menu Okay1{File1, "Okay1", "&Update and Return"};
  forms::Menu Help1{*this, "Help1", "&Help"};

  void Form_Load();
  void Grid1_Click();
  void Grid1_KeyPress(int& keyAscii);
  void MSHFlexGrid2_Click();
  void MSHFlexGrid2_KeyPress(int& keyAscii);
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
