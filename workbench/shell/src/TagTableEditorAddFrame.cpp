// The add/change frame of the tag table editor: entering a tag, the rules that tie its flags
// together, the checks of its fields and the storing of the entry.

#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"
#include "torve/workbench/TagTableEditor.h"
#include "torve/workbench/Workbench.h"

namespace torve::workbench {
namespace {

constexpr const char* kScalePattern = "###0.0##";
// These captions of the transform button double as the stored value: cmdAddOK_Click copies the
// caption into TagTransform. Both are four characters long.
constexpr const char* kNone = "NONE";
constexpr const char* kLog = "LOG ";
constexpr double kScaleLow = -999.99;
constexpr double kScaleHigh = 1000.00;

ui::Answer Tell(const std::string& text, ui::Buttons buttons, ui::Icon icon) {
  return ui::MsgBox(forms::Env().Dialogs(), text, buttons, icon, common::WorkbenchTitle);
}

void Warn(const std::string& text) {
  Tell(text, ui::Buttons::OK, ui::Icon::Exclamation);
}

void WarnOkCancel(const std::string& text) {
  Tell(text, ui::Buttons::OKCancel, ui::Icon::Exclamation);
}

char FlagOf(const forms::CheckBox& box) {
  return box.Value() == 1 ? 'X' : ' ';
}

// Gives nothing for text that is no number, for a value outside the limits, or for zero where
// `nonZero` is set. The limits themselves are allowed: 1000 passes and -1000 does not.
std::optional<double> ScaleValue(const std::string& text, bool nonZero) {
  const auto value = textio::ParseDouble(text);
  if (!value || *value < kScaleLow || *value > kScaleHigh || (nonZero && *value == 0)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// Locks the grid and the file menu while an entry is open. Form_QueryUnload reads the enabled
// state of fraGrid, so this also keeps the window from closing.
void TagTableEditor::ShowAddFrame(forms::Control* opener) {
  addFrameOpener_ = opener;
  fraGrid.SetEnabled(false);
  mnuFile.SetEnabled(false);
  mnuSave.SetEnabled(false);
  mnuExit.SetEnabled(false);
  AddInfo.SetVisible(true);
  AddInfo.ZOrder(0);
}

// The name is disabled while an existing tag is changed, so the focus then goes to the
// description.
void TagTableEditor::FocusFirstEntry() {
  if (AddName.Enabled()) {
    AddName.SetFocus();
  } else {
    AddDesc.SetFocus();
  }
}

void TagTableEditor::HideAddFrame() {
  fraGrid.SetEnabled(true);
  mnuFile.SetEnabled(true);
  mnuSave.SetEnabled(true);
  mnuExit.SetEnabled(true);
  AddInfo.SetVisible(false);
  // Focus returns to the button that opened the frame, after the controls have been enabled again.
  if (addFrameOpener_ != nullptr) addFrameOpener_->SetFocus();
  addFrameOpener_ = nullptr;
}

// The values are given by position, in the order sp, dv, ramp, analyzer, safety, quality, econ.
TagFlags TagTableEditor::Boxes() const {
  return {AddSP.Value() == 1,   AddDV.Value() == 1,   AddIntg.Value() == 1, AddAnaly.Value() == 1,
          AddSafe.Value() == 1, AddQual.Value() == 1, AddEcon.Value() == 1};
}

// Sets a box from code without running the rules meant for a user's click: the click handlers
// return at once while settingBoxes_ is true. The former value is put back, not false, so that a
// call made inside another does not lift the guard too early.
void TagTableEditor::SetBox(forms::CheckBox& box, bool ticked) {
  const bool before = settingBoxes_;
  settingBoxes_ = true;
  box.SetValue(ticked ? 1 : 0);
  settingBoxes_ = before;
}

void TagTableEditor::cmdVarAdd_Click() {
  ShowAddFrame(&cmdVarAdd);
  AddName.SetText("");
  AddDesc.SetText("");
  for (forms::CheckBox* box : {&AddSP, &AddDV, &AddIntg, &AddAnaly, &AddSafe, &AddQual, &AddEcon}) {
    SetBox(*box, false);
    box->SetVisible(true);
  }
  for (forms::Label* label :
       {&lblSP, &lblDV, &lblIntg, &lblAnaly, &lblSafe, &lblQual, &lblEcon, &lblGoalsLimits}) {
    label->SetVisible(true);
  }
  scaleAddBox.SetText("0.0");
  scaleMultBox.SetText("1.0");
  transformButton.SetCaption(kNone);
  lblXform.SetVisible(true);
  transformButton.SetVisible(true);
  unitsBox.SetText("");
  // Zero marks a new tag, as tags count from 1. RoomForRole and cmdAddOK_Click tell adding from
  // changing by it.
  EditRow = 0;
  controller_.DataChanged = true;
  FocusFirstEntry();
}

// Unlike deleting, this accepts any column of a tag row.
void TagTableEditor::cmdVarChange_Click() {
  const int row = tagGrid.Row();
  if (row < 2 || row - 1 > controller_.tags.NumTags) {
    Warn("Select Variable Name To Change");
    return;
  }
  ShowAddFrame(&cmdVarChange);
  EditRow = row - 1;
  LoadFrameFrom(controller_.tags.Tags[EditRow]);
  // Needs the boxes already loaded, because the choices follow from the SP and DV boxes.
  ShowAttributeChoices();
  controller_.DataChanged = true;
  FocusFirstEntry();
}

// Fills the frame from a stored tag, dropping the padding of its name and description. The boxes
// go through SetBox, so no rule is applied to a half-loaded set of flags.
void TagTableEditor::LoadFrameFrom(const common::Tag& tag) {
  AddName.SetText(common::TrimRight(tag.TagName));
  AddName.SetEnabled(false);
  AddDesc.SetText(common::TrimRight(tag.TagDesc));
  SetBox(AddSP, tag.TagSpFlag == 'X');
  SetBox(AddDV, tag.TagDvFlag == 'X');
  SetBox(AddIntg, tag.TagRampFlag == 'X');
  SetBox(AddAnaly, tag.TagAnalyzerFlag == 'X');
  SetBox(AddSafe, tag.TagSafetyFlag == 'X');
  SetBox(AddQual, tag.TagQualityFlag == 'X');
  SetBox(AddEcon, tag.TagEconFlag == 'X');
  scaleAddBox.SetText(textio::FormatNumber(tag.TagScaleAdd, kScalePattern));
  scaleMultBox.SetText(textio::FormatNumber(tag.TagScaleMult, kScalePattern));
  transformButton.SetCaption(tag.TagTransform);
  unitsBox.SetText(tag.TagUnits);
  const bool setpoint = tag.TagSpFlag == 'X';
  lblXform.SetVisible(!setpoint);
  transformButton.SetVisible(!setpoint);
}

// Shows only the boxes that the SP and DV ticks allow, and applies the defaults that come with
// them.
void TagTableEditor::ShowAttributeChoices() {
  const AttributeChoices c = ChoicesFor(AddSP.Value() == 1, AddDV.Value() == 1);
  const struct {
    forms::CheckBox& box;
    forms::Label& label;
    bool shown;
  } boxes[] = {{AddIntg, lblIntg, c.ramp},
               {AddAnaly, lblAnaly, c.analyzer},
               {AddSafe, lblSafe, c.safety},
               {AddQual, lblQual, c.quality},
               {AddEcon, lblEcon, c.econ}};
  for (const auto& b : boxes) {
    b.box.SetVisible(b.shown);
    b.label.SetVisible(b.shown);
    // A hidden box is cleared as well, because Boxes and cmdAddOK_Click read the value whether or
    // not the box can be seen.
    if (!b.shown) SetBox(b.box, false);
  }
  lblGoalsLimits.SetVisible(c.goalsHeading);
  // Comes after the loop, which could otherwise clear the tick again.
  if (c.tickQuality) SetBox(AddQual, true);
  if (c.transformNone) transformButton.SetCaption(kNone);
}

void TagTableEditor::AddSP_Click() {
  // Without a name, the click leaves the choices as they are; RoleAccepted checks the flags again
  // on OK.
  if (!settingBoxes_ && !AddName.Text().empty()) ShowAttributeChoices();
}

void TagTableEditor::AddDV_Click() {
  if (!settingBoxes_ && !AddName.Text().empty()) ShowAttributeChoices();
}

// Tests a box the user has just ticked against the others. Unticking is not tested. When a rule is
// broken, each message is shown and the tick is taken back through SetBox, which does not start
// the check again.
void TagTableEditor::CheckTickedBox(forms::CheckBox& checkBox, FlagBox box) {
  if (settingBoxes_ || checkBox.Value() != 1) return;
  const auto messages =
      FlagRuleMessages(box, Boxes(), AddName.Text().empty(), transformButton.Caption());
  for (const std::string& message : messages) Warn(message);
  if (!messages.empty()) SetBox(checkBox, false);
}

void TagTableEditor::AddIntg_Click() {
  CheckTickedBox(AddIntg, FlagBox::Ramp);
}

void TagTableEditor::AddAnaly_Click() {
  CheckTickedBox(AddAnaly, FlagBox::Analyzer);
}

void TagTableEditor::AddSafe_Click() {
  if (settingBoxes_) return;
  CheckTickedBox(AddSafe, FlagBox::Safety);
  // Read after the check, which may have taken the tick back. A refused tick thus leaves the
  // transform button in view.
  const bool safety = AddSafe.Value() == 1;
  if (!safety) transformButton.SetCaption(kNone);
  lblXform.SetVisible(!safety);
  transformButton.SetVisible(!safety);
}

void TagTableEditor::AddQual_Click() {
  CheckTickedBox(AddQual, FlagBox::Quality);
}

void TagTableEditor::AddEcon_Click() {
  CheckTickedBox(AddEcon, FlagBox::Economic);
}

void TagTableEditor::transformButton_Click() {
  if (settingBoxes_) return;
  // The control is a check box used as a button, so its tick is removed at once. SetBox keeps that
  // from coming back here as a second click and switching the caption twice.
  SetBox(transformButton, false);
  if (AddSafe.Value() == 1) {
    Warn("Transformation Not Allowed For A Safety Variable");
    transformButton.SetCaption(kNone);
    return;
  }
  // Any caption other than NONE turns into NONE, so repeated clicks switch between the two values.
  transformButton.SetCaption(transformButton.Caption() == kNone ? kLog : kNone);
}

// Only warns here and leaves the text as typed; NameAndFieldsAccepted is what keeps such a name
// out of the table.
void TagTableEditor::AddName_LostFocus() {
  for (const std::string& message : TagNameCharacterProblems(AddName.Text())) {
    WarnOkCancel(message);
  }
}

void TagTableEditor::scaleAddBox_LostFocus() {
  cmdAddOK.SetFocus();
  const auto value = ScaleValue(scaleAddBox.Text(), false);
  if (!value) {
    Tell("Scale Add Factor Should Be Between -999.99 And 1000.00", ui::Buttons::OK, ui::Icon::Stop);
    // A refused entry is replaced with a neutral factor, 0 for adding and 1 in the multiplication
    // box, so the box holds a number again when OK reads it.
    scaleAddBox.SetText("0");
    return;
  }
  scaleAddBox.SetText(textio::FormatNumber(*value, kScalePattern));
}

void TagTableEditor::scaleMultBox_LostFocus() {
  cmdAddOK.SetFocus();
  // Zero is refused here, though the add factor may be zero.
  const auto value = ScaleValue(scaleMultBox.Text(), true);
  if (!value) {
    Tell("Scale Multiplication Factor Should Be Between\r\n-999.99 And 1000.00, and Non-Zero",
         ui::Buttons::OK, ui::Icon::Stop);
    scaleMultBox.SetText("1");
    return;
  }
  scaleMultBox.SetText(textio::FormatNumber(*value, kScalePattern));
}

// The table needs no undoing, since the frame's values reach it only in cmdAddOK_Click. The name
// is enabled again because a change had disabled it, and cmdVarAdd_Click does not do so.
void TagTableEditor::cmdAddCancel_Click() {
  AddName.SetEnabled(true);
  AddName.SetText("");
  AddDesc.SetText("");
  for (forms::CheckBox* box : {&AddSP, &AddDV, &AddIntg, &AddAnaly, &AddSafe, &AddQual, &AddEcon}) {
    SetBox(*box, false);
  }
  HideAddFrame();
}

// The name must be given, of allowed characters and no other tag's; the description may hold no
// quote, which would end its quoted field in the tag file.
bool TagTableEditor::NameAndFieldsAccepted() {
  // Trimmed first, so a name made of spaces counts as empty.
  const std::string name = common::TrimRight(AddName.Text());
  if (name.empty()) {
    WarnOkCancel("Valid TagName Must Start With A-Z or 0-9 Only - Please Retry");
    return false;
  }
  const auto problems = TagNameCharacterProblems(name);
  for (const std::string& message : problems) WarnOkCancel(message);
  if (!problems.empty()) return false;
  // The name is padded to the stored width for the comparison. EditRow goes with it because a tag
  // being changed still carries its own name, which must not count as a duplicate.
  if (NameTaken(controller_.tags, common::FixedWidth(name, common::TagNameWidth), EditRow)) {
    WarnOkCancel(DuplicateTagNameText);
    return false;
  }
  if (DescriptionHasQuote(common::TrimRight(AddDesc.Text()))) {
    WarnOkCancel(DescriptionQuoteText);
    return false;
  }
  return true;
}

// Boxes ticked before a name was typed escaped the flag rules: they run again here, so that only
// the four roles reach the table, and no saved file holds a flag set the tag file's readers
// refuse.
bool TagTableEditor::RoleAccepted() {
  const TagFlags flags = Boxes();
  // A tag needs DV or one of the three goals; SP, ramp and analyzer alone give it no role.
  if (!flags.dv && !flags.safety && !flags.quality && !flags.econ) {
    WarnOkCancel("Select At Least One SAFETY/QUALITY/ECONOMIC Goal For Control");
    return false;
  }
  if (FormsRole(flags)) return true;
  const std::pair<bool, FlagBox> ticked[] = {{flags.ramp, FlagBox::Ramp},
                                             {flags.analyzer, FlagBox::Analyzer},
                                             {flags.safety, FlagBox::Safety},
                                             {flags.quality, FlagBox::Quality},
                                             {flags.econ, FlagBox::Economic}};
  // The flags form no role, so each ticked box reports its own broken rules. The name is passed as
  // not empty because NameAndFieldsAccepted has already checked it.
  for (const auto& [isTicked, box] : ticked) {
    if (!isTicked) continue;
    for (const std::string& message :
         FlagRuleMessages(box, flags, false, transformButton.Caption())) {
      Warn(message);
    }
  }
  return false;
}

// Works out how many tags each ticked role would have once the entry is stored, and refuses if
// that passes the controller's limit. Roles not ticked start from 0 and cannot fail.
bool TagTableEditor::RoomForRole() {
  const common::TagTable& t = controller_.tags;
  const TagFlags flags = Boxes();
  int mv = flags.safety ? t.NumMV + 1 : 0;
  int cv = flags.quality ? t.NumCV + 1 : 0;
  int dv = flags.dv ? t.NumDV + 1 : 0;
  // A changed tag is already counted under its old role. With NumMV at MaxMV, changing an MV gives
  // MaxMV + 1 - 1 and passes, while a new one gives MaxMV + 1 and is refused. An old role no
  // longer ticked comes to -1, which is within its limit.
  if (EditRow > 0) {
    const common::Tag& tag = t.Tags[EditRow];
    if (tag.TagSafetyFlag == 'X') --mv;
    if (tag.TagQualityFlag == 'X') --cv;
    if (tag.TagDvFlag == 'X') --dv;
  }
  const struct {
    int count;
    int limit;
    const char* what;
  } limits[] = {{mv, common::MaxMV, " Safety Variables"},
                {cv, common::MaxCV, " Quality Variables"},
                {dv, common::MaxDV, " Disturbance Variables"}};
  for (const auto& l : limits) {
    if (l.count > l.limit) {
      Warn("Maximum Controller Size is " + textio::FormatNumber(l.limit, "#0") + l.what);
      return false;
    }
  }
  return true;
}

void TagTableEditor::cmdAddOK_Click() {
  AddName.SetEnabled(true);
  // A refusal here leaves the frame open with its entries, so the user can correct them. The name
  // check runs first, and the role check relies on it.
  if (!NameAndFieldsAccepted() || !RoleAccepted()) return;
  HideAddFrame();
  if (!RoomForRole()) return;
  common::TagTable& t = controller_.tags;
  const auto scaleAdd = textio::ParseFloat(scaleAddBox.Text());
  const auto scaleMult = textio::ParseFloat(scaleMultBox.Text());
  // The table has to have a free slot only for a new tag; a changed one is stored where it already
  // stands.
  if (!scaleAdd || !scaleMult || (EditRow == 0 && t.NumTags >= common::MaxTags)) {
    Warn(!scaleAdd || !scaleMult ? "Error #: 13; Type mismatch"
                                 : "Error #: 9; Subscript out of range");
    SetMousePointer(forms::MousePointer::Arrow);
    return;
  }
  // The count goes up only after every check has passed, so a refused entry leaves no blank tag at
  // the end.
  const int row = EditRow > 0 ? EditRow : ++t.NumTags;
  common::Tag& tag = t.Tags[row];
  // The frame is hidden by now, but its controls still hold the entry and are read from here on.
  tag.TagName = common::FixedWidth(AddName.Text(), common::TagNameWidth);
  tag.TagDesc = common::FixedWidth(AddDesc.Text(), common::TagDescWidth);
  tag.TagSpFlag = FlagOf(AddSP);
  tag.TagDvFlag = FlagOf(AddDV);
  tag.TagRampFlag = FlagOf(AddIntg);
  tag.TagAnalyzerFlag = FlagOf(AddAnaly);
  tag.TagSafetyFlag = FlagOf(AddSafe);
  tag.TagQualityFlag = FlagOf(AddQual);
  tag.TagEconFlag = FlagOf(AddEcon);
  tag.TagScaleAdd = *scaleAdd;
  tag.TagScaleMult = *scaleMult;
  tag.TagTransform = transformButton.Caption();
  tag.TagUnits = unitsBox.Text();
  // Sorting may move the tag to another slot, so neither `row` nor `tag` may be used for it after
  // this call.
  FillGoalsGrid();
}

}  // namespace torve::workbench
