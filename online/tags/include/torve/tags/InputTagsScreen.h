#pragma once
// The input tags screen: the DCS tag of every link attribute of the current controller's CVs, MVs
// and DVs, the nine switch tags, the loop handshake and the watchdog option. It edits the process
// link's configuration in memory; Save writes the interface file and reads it back.

#include <memory>
#include <optional>
#include <string>

#include "torve/forms/CheckBox.h"
#include "torve/forms/Form.h"
#include "torve/forms/FormSlot.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"
#include "torve/forms/PictureBox.h"
#include "torve/forms/TextBox.h"
#include "torve/tags/TagGridEditing.h"
#include "torve/tags/TagSetup.h"

namespace torve::tags {

class TagAttributesScreen;
class MiscHistoryTagsScreen;

class InputTagsScreen : public forms::Form {
 public:
  explicit InputTagsScreen(TagSetup& setup);
  ~InputTagsScreen() override;

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuPrinterSetup{mnuFile, "mnuPrinterSetup", "&Printer Setup..."};
  forms::Menu mnuPrintScreen{mnuFile, "mnuPrintScreen", "Print Sc&reen"};
  forms::Menu mnuPrintFile{mnuFile, "mnuPrintFile", "Print to &File"};
  forms::Menu mnuSave{mnuFile, "mnuSave", "&Save"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy"};
  forms::Menu mnuAttributes{*this, "mnuAttributes", "&Attributes"};
  forms::Menu mnuWatchDog{*this, "mnuWatchDog", "&WatchDog"};
  forms::Menu mnuMiscTags{*this, "mnuMiscTags", "Misc&Tags"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  forms::Label lblName{*this, "lblName"};
  forms::Label lblDefault{*this, "lblDefault"};
  forms::Grid cvGrid{*this, "cvGrid"};          // CVs
  forms::Grid mvGrid{*this, "mvGrid"};          // MVs
  forms::Grid dvGrid{*this, "dvGrid"};          // DVs
  forms::Grid switchGrid{*this, "switchGrid"};  // switches
  forms::TextBox txtEdit1{*this, "txtEdit1"};
  forms::TextBox txtEdit2{*this, "txtEdit2"};
  forms::TextBox txtEdit3{*this, "txtEdit3"};
  forms::TextBox txtEdit4{*this, "txtEdit4"};
  forms::CheckBox handshakeCheck{*this, "handshakeCheck"};
  forms::Label lblHandshake{*this, "lblHandshake"};
  forms::PictureBox PictureS{*this, "PictureS"};

  TagGridEditing editing{*this, mnuEdit};
  // The watchdog option as shown here; WatchdogOption takes it at Save.
  bool AlternatingWatchdog = false;

  void Form_Load();
  void Form_QueryUnload(int& cancel, int mode);
  void Form_Unload(int& cancel);
  void Form_Resize();
  void handshakeCheck_Click();
  void mnuPrinterSetup_Click();
  void mnuPrintScreen_Click();
  void mnuPrintFile_Click();
  void mnuSave_Click();
  void mnuExit_Click();
  void mnuCopy_Click();
  void mnuAttributes_Click();
  void mnuWatchDog_Click();
  void mnuMiscTags_Click();
  void mnuHelp_Click();

  // Fills the cells from the configuration; the handshake box from LoopHandshake.
  void LoadTagGrids();
  // The Save entry: every cell checked, link off, cells into the configuration, the file written
  // and read back.
  void SaveInputTags();
  // Asks to save when the data changed, and saves on Yes.
  void ConfirmSaveTagData();

  TagAttributesScreen& Attributes();
  MiscHistoryTagsScreen& MiscTags();

 private:
  void Layout();
  void SetupTagGrids();
  void ShowHandshake();
  // The editing of a grid whose data cells hold DCS tag names or nothing: a cell's text is checked
  // when it is left, blanks around it cut, and may be emptied by Delete or Backspace.
  screens::CellEditRules TagCellRules(forms::Grid& grid);
  // The message that refuses `text` (blanks around it cut) in cell (row, col) of `grid`, naming
  // the cell, or nothing when the cell may hold it.
  std::optional<std::string> CellRefusal(const forms::Grid& grid, int row, int col,
                                         const std::string& text) const;
  // Checks every data cell; the first refused is reported and made current. True when all pass.
  bool CheckedCells();

  TagSetup& setup_;
  // Set while the controls are filled, whose events then change nothing.
  bool filling_ = false;
  std::unique_ptr<forms::FormSlot<TagAttributesScreen>> attributes_;
  std::unique_ptr<forms::FormSlot<MiscHistoryTagsScreen>> miscTags_;
};

}  // namespace torve::tags
