// The design of the tag table editor: where its controls stand on the design area and what they
// show before the window loads.

#include "torve/workbench/TagTableEditor.h"

namespace torve::workbench {
namespace {

// Twips, like every measure below. Width and gap together set the button pitch: 1300 + 150 = 1450
// from one left edge to the next.
constexpr double kButtonWidth = 1300;
constexpr double kButtonGap = 150;
constexpr double kBoxHeight = 300;

void Place(forms::Control& control, double left, double top, double width, double height) {
  control.Move(left, top, width, height);
}

// The default height fits a caption of one line. Captions that break over several lines, and
// labels that stand in a taller row, pass their own height.
void PlaceLabel(forms::Label& label, const char* caption, double left, double top, double width,
                double height = 255) {
  label.SetCaption(caption);
  label.Move(left, top, width, height);
}

}  // namespace

// Gives the controls their places, captions and first visibility. The order of the calls matters
// little, but the numbers of neighbouring controls depend on each other: moving one usually means
// moving its label, its box or its frame as well.
void TagTableEditor::LayOut() {
  PlaceLabel(lblControllerName, "Controller Name:", 120, 60, 1500);
  PlaceLabel(controllerNameLabel, "", 1650, 60, 1500);
  PlaceLabel(lblLastUpdate, "Last Update:", 5000, 60, 1200);
  PlaceLabel(lastUpdateDateLabel, "", 6250, 60, 1500);
  PlaceLabel(lblLimits, "Operating Limits\nOperating Targets\nCost Variables", 120, 340, 2200, 700);
  PlaceLabel(lblBanner, "RELATE PROCESS VARIABLES TO GOALS", 2500, 560, 4400);
  lblBanner.SetAlignment(forms::Alignment::Center);
  lblBanner.SetFont("Arial", 10, true);
  PlaceLabel(lblGoals, "Safety Goals\nQuality Goals\nEconomic Goals", 7100, 340, 2200, 700);
  lblGoals.SetAlignment(forms::Alignment::Right);
  PlaceLabel(mvCountLabel, "MVs:", 120, 1080, 1200, 240);
  PlaceLabel(cvCountLabel, "CVs:", 1400, 1080, 1200, 240);
  PlaceLabel(dvCountLabel, "DVs:", 2700, 1080, 1200, 240);
  // Starts empty and hidden. RenameTagInFiles shows it with a caption of two lines for each file,
  // hence the height of 500.
  PlaceLabel(renameProgressLabel, "", 5000, 1000, 3000, 500);
  renameProgressLabel.SetVisible(false);

  Place(fraGrid, 120, 1330, 9210, 3300);
  // Captions and controls are paired by position. A new button needs an entry at the same index in
  // both arrays and a higher loop limit.
  const char* buttons[] = {"ADD", "CHANGE", "DELETE", "RENAME", "ADVANCED", "SORT"};
  forms::CommandButton* controls[] = {&cmdVarAdd, &cmdVarChange, &cmdVarDel,
                                      &cmdRename, &cmdAdv,       &CmdSort};
  for (int i = 0; i < 6; ++i) {
    controls[i]->SetCaption(buttons[i]);
    // Left edges run 120, 1570, 3020 and so on up to 7370. The last button therefore ends at 8670,
    // inside the 9210 width of fraGrid.
    Place(*controls[i], 120 + i * (kButtonWidth + kButtonGap), 220, kButtonWidth, 360);
  }
  Place(tagGrid, 60, 700, 9000, 2500);
  // Small enough for the narrow flag columns to show their headings whole.
  tagGrid.SetFont("Arial", 7, false);
  // The cell box gets no position here, only its hidden, borderless start.
  txtEdit.SetVisible(false);
  txtEdit.SetBorder(false);
  // Its two headings both read VARIABLE: it is named for what it holds.
  tagGrid.SetAccessibleName("Tag table");
  txtEdit.SetAccessibleName("Tag table cell");

  Place(AddInfo, 120, 4720, 9210, 2200);
  // Positions are small again from here on because they count from the corner of AddInfo. The
  // labels stand at 240 and are 255 high, so they end at 495, just above the row of boxes at 500.
  PlaceLabel(lblAddName, "Tag Name", 120, 240, 1850);
  PlaceLabel(lblAddDesc, "Tag Description", 2100, 240, 2750);
  PlaceLabel(lblUnits, "Units", 5000, 240, 1300);
  PlaceLabel(lblScaleAdd, "Scale Add", 6500, 240, 800);
  PlaceLabel(lblScaleMult, "Scale Mult", 7400, 240, 850);
  PlaceLabel(lblXform, "Xform", 8350, 240, 700);
  Place(AddName, 120, 500, 1850, kBoxHeight);
  Place(AddDesc, 2100, 500, 2750, kBoxHeight);
  Place(unitsBox, 5000, 500, 1300, kBoxHeight);
  Place(scaleAddBox, 6500, 500, 800, kBoxHeight);
  Place(scaleMultBox, 7400, 500, 800, kBoxHeight);
  Place(transformButton, 8350, 500, 700, kBoxHeight);
  transformButton.SetCaption("NONE");

  PlaceLabel(lblAttributes, "Tag Attributes", 120, 920, 3000, 240);
  PlaceLabel(lblGoalsLimits, "Goals/Limits", 3400, 920, 2700, 240);
  // Label and box are references, so the loop below sets up the form's own controls and not copies
  // of them.
  struct FlagColumn {
    forms::Label& label;
    const char* caption;
    forms::CheckBox& box;
    double left;
    double width;
  };
  // The first four columns end at 2370 + 900 = 3270 and stand under Tag Attributes. The last three
  // start at 3400, the left edge of the Goals/Limits heading, and end at 6050.
  const FlagColumn flags[] = {
      {lblSP, " SP ", AddSP, 120, 700},
      {lblDV, " DV", AddDV, 870, 700},
      {lblIntg, "Ramp", AddIntg, 1620, 700},
      {lblAnaly, "Analyzer", AddAnaly, 2370, 900},
      {lblSafe, "Safety/ Limits", AddSafe, 3400, 850},
      {lblQual, "Quality/ Targets", AddQual, 4300, 850},
      {lblEcon, "Cost/ Economic", AddEcon, 5200, 850},
  };
  for (const FlagColumn& f : flags) {
    PlaceLabel(f.label, f.caption, f.left, 1160, f.width, 440);
    f.label.SetAlignment(forms::Alignment::Center);
    // Centres the 255 wide check box under its label. For the first column that is 120 + (700 -
    // 255) / 2 = 342.5. The label ends at 1160 + 440 = 1600, which leaves 80 above the box.
    Place(f.box, f.left + (f.width - 255) / 2, 1680, 255, 255);
  }
  cmdAddOK.SetCaption("OKAY");
  Place(cmdAddOK, 6500, 1500, 1150, 420);
  cmdAddCancel.SetCaption("CANCEL");
  cmdAddCancel.SetCancel(true);
  Place(cmdAddCancel, 7850, 1500, 1150, 420);
  AddInfo.SetVisible(false);
  mnuEdit.SetVisible(false);
}

// The transform toggle and its label stand level with Scale Mult; the frame's text boxes are 300
// twips high and the name box lines up with the description box.
void TagTableEditor::Form_Resize() {
  // The tops are read from the Scale Mult controls and not repeated as numbers, so moving those in
  // LayOut takes the toggle and its label along. As laid out they are 240 and 500.
  lblXform.SetTop(lblScaleMult.Top());
  transformButton.SetTop(scaleMultBox.Top());
  for (forms::TextBox* box : {&AddName, &AddDesc, &unitsBox, &scaleAddBox, &scaleMultBox}) {
    box->SetHeight(kBoxHeight);
  }
  AddName.SetTop(AddDesc.Top());
}

}  // namespace torve::workbench
