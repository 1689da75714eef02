#pragma once
// The tag attributes screen: the DCS tag suffix of each controller attribute, the prediction
// points, the link details and interface kind, the codes exchanged with the DCS and the version
// tags. The interface kind, the ATW option and the two code fields act on the configuration at
// once; the grids go into it at Save.

#include <optional>
#include <string>

#include "torve/forms/CheckBox.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/TextBox.h"
#include "torve/tags/TagGridEditing.h"
#include "torve/tags/TagSetup.h"

namespace torve::tags {

class TagAttributesScreen : public forms::Form {
 public:
  // `inputTags` is shown again when this screen closes.
  TagAttributesScreen(TagSetup& setup, forms::Form& inputTags);

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuSave{mnuFile, "mnuSave", "&Save"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};
  forms::Menu mnuHlpAttributes{mnuHelp, "mnuHlpAttributes", "Help &Attributes"};
  forms::Menu mnuHelpTopic{mnuHelp, "mnuHelpTopic", "Help &Link Topic"};

  forms::Frame attributesFrame{*this, "attributesFrame"};
  forms::Grid attributesGrid{attributesFrame, "attributesGrid"};  // attributes
  forms::TextBox txtEdit1{attributesFrame, "txtEdit1"};
  forms::Label dcsValueLabel{attributesFrame, "dcsValueLabel"};
  forms::ControlArray<forms::TextBox> valueBoxes{attributesFrame, "valueBoxes", 4};
  forms::CheckBox atwCheck{attributesFrame, "atwCheck"};
  forms::Frame predictionsFrame{*this, "predictionsFrame"};
  forms::Grid predictionsGrid{predictionsFrame, "predictionsGrid"};  // prediction points
  forms::TextBox txtEdit2{predictionsFrame, "txtEdit2"};
  forms::Label predictionsNoteLabel{*this, "predictionsNoteLabel"};
  forms::Label safetyNoteLabel{*this, "safetyNoteLabel"};
  forms::Label downloadFlagNoteLabel{*this, "downloadFlagNoteLabel"};
  forms::Frame linkDetailsFrame{*this, "linkDetailsFrame"};
  forms::Grid linkDetailsGrid{linkDetailsFrame, "linkDetailsGrid"};  // link details
  forms::TextBox txtEdit3{linkDetailsFrame, "txtEdit3"};
  forms::Frame interfaceFrame{*this, "interfaceFrame"};
  forms::ControlArray<forms::OptionButton> interfaceOptions{interfaceFrame, "interfaceOptions", 3};
  forms::Label linkTopicHintLabel{*this, "linkTopicHintLabel"};
  forms::Frame codesFrame{*this, "codesFrame"};
  forms::Grid codesGrid{codesFrame, "codesGrid"};  // DCS codes
  forms::TextBox txtEdit4{codesFrame, "txtEdit4"};
  forms::Label codesNoteLabel{*this, "codesNoteLabel"};
  forms::Frame versionFrame{*this, "versionFrame"};
  forms::Grid versionGrid{versionFrame, "versionGrid"};  // version tags
  forms::TextBox txtEdit5{versionFrame, "txtEdit5"};

  TagGridEditing editing{*this, mnuEdit};

  void Form_Load();
  void Form_QueryUnload(int& cancel, int mode);
  void Form_Unload(int& cancel);
  void atwCheck_Click();
  void interfaceOptions_Click(int index);
  void valueBoxes_LostFocus(int index);
  void mnuSave_Click();
  void mnuExit_Click();
  void mnuCopy_Click();
  void mnuHlpAttributes_Click();
  void mnuHelpTopic_Click();

  // Save: the grids into the configuration and the interface file written. Refuses a time or a
  // DCS code cell the configuration cannot hold (message, that cell made current, nothing stored).
  // Returns false when refused or cancelled.
  bool SaveAttributes();
  // Whether the interface version cell is locked (grey) now.
  bool VersionCellLocked() const;

 private:
  void Layout();
  // Places and sizes the frames, grids and value controls for the window's stretch.
  void Arrange(double scaleX, double scaleY);
  void LoadControls();
  void ShowAtwOption();
  void ShowLinkLabels();
  void PaintVersionCell();
  // The message that refuses `text` (blanks around it cut) as the suffix of row `row` of the
  // attributes or prediction points grid, naming the row, or nothing when the row may hold it:
  // a suffix is nothing or what a DCS tag name may be.
  std::optional<std::string> SuffixRefusal(const forms::Grid& grid, int row,
                                           const std::string& text) const;
  // The suffix cells' check when an edit ends: a refused text is reported and the cell keeps
  // what it held.
  bool CheckedSuffix(forms::Grid& grid, int row, int col, std::string& text);
  // Checks the suffixes, the prediction times and the codes; the first refused is reported and
  // made current. True when all pass.
  bool CheckedCells();
  void AskSaveAndClose();

  TagSetup& setup_;
  forms::Form& inputTags_;
  // Set while the controls are filled, whose events then change nothing.
  bool filling_ = false;
};

}  // namespace torve::tags
