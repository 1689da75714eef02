/*
 * Lets the user maintain the miscellaneous tag entries kept in the history database, and the
 * length of that history. Form_Load copies both from the link configuration into the list and the
 * days box; adding, deleting and editing then work on the list alone, with TagDataChanged marking
 * unsaved work. Typed entries pass through AskEntry and CheckedEntry, which compares their column
 * name with the names TakenColumns gathers. SaveMiscTags carries the controls back into the
 * configuration, after stopping the link and before writing the configuration out.
 */
#include "torve/tags/MiscHistoryTagsScreen.h"

#include <algorithm>

#include "torve/common/Limits.h"
#include "torve/common/Text.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/forms/Services.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/Messages.h"
#include "torve/tags/TagChecks.h"
#include "torve/tags/TagTexts.h"
#include "torve/textio/FormatPattern.h"

namespace torve::tags {
namespace {

constexpr const char* WindowCaption = "TORVE - DCS OPC/DDE - Misc Tags";
constexpr int HelpTopic = 57;

}  // namespace

MiscHistoryTagsScreen::MiscHistoryTagsScreen(TagSetup& setup, forms::Form& inputTags)
    : Form("MiscHistoryTagsScreen"), setup_(setup), inputTags_(inputTags) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(cmdAdd, Click);
  TORVE_BIND(cmdDelete, Click);
  TORVE_BIND(cmdEdit, Click);
  TORVE_BIND(txtDays, LostFocus);
  TORVE_BIND(mnuSave, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(mnuHelp, Click);
  Layout();
}

void MiscHistoryTagsScreen::Layout() {
  SetCaption(WindowCaption);
  Move(1200, 900, 7800, 5400);
  lblTitle.SetCaption("List of Miscellaneous Tag Names for History Keeping in the MDB File");
  lblTitle.SetAlignment(forms::Alignment::Center);
  lblTitle.Move(120, 120, 7440, 255);
  lblFormat.SetCaption(
      "Format for Tag Name Entry is:  MDB Column Name, DCS Tag Name, X      where X = R (Read) "
      "or W (Write)");
  lblFormat.SetAlignment(forms::Alignment::Center);
  lblFormat.Move(120, 420, 7440, 480);
  tagList.Move(120, 960, 4800, 3720);
  lblDays.SetCaption("History File Length, Days");
  lblDays.Move(5160, 960, 2400, 255);
  txtDays.SetAlignment(forms::Alignment::Center);
  txtDays.Move(5760, 1260, 1200, 315);
  lblLogging.SetCaption("Based on 1 minute logging frequency");
  lblLogging.Move(5160, 1620, 2500, 480);
  cmdAdd.SetCaption("Add Tag Name");
  cmdAdd.Move(5400, 2280, 1920, 420);
  cmdDelete.SetCaption("Delete Tag Name");
  cmdDelete.Move(5400, 2880, 1920, 420);
  cmdEdit.SetCaption("Edit Tag Name");
  cmdEdit.Move(5400, 3480, 1920, 420);
}

void MiscHistoryTagsScreen::Form_Load() {
  SetState(forms::WindowState::Normal);
  const processlink::DcsTagConfig& c = setup_.link.Config;
  // The clamp keeps a wrong stored count from reading past the array. Configuration entries count
  // from 1 and list rows from 0, so entry 1 becomes row 0.
  const int count = std::clamp(c.MiscTagCount, 0, processlink::MaxMiscTags);
  for (int i = 1; i <= count; ++i) tagList.AddItem(c.MiscTagList[i]);
  txtDays.SetText(HistoryDaysText(c.HistoryLength));
}

// `replaced` is the list row being edited, or -1 for a new entry. Misc names are read from the
// list, not the configuration, so entries added but not yet saved count as taken too.
std::vector<std::string> MiscHistoryTagsScreen::TakenColumns(int replaced) const {
  // The misc columns share their table with the controller's own: Date_Time, the service factor,
  // six columns per MV and one per DV.
  const common::TagTable& tags = setup_.State().Displayed().Tags;
  online::HistoryLayout layout;
  for (int i = 1; i <= std::clamp(tags.NumMV, 0, common::MaxMV); ++i) {
    layout.mvs.push_back(common::TrimRight(tags.InputNames[i]));
  }
  for (int i = 1; i <= std::clamp(tags.NumDV, 0, common::MaxDV); ++i) {
    layout.dvs.push_back(common::TrimRight(tags.InputNames[tags.NumMV + i]));
  }
  std::vector<std::string> taken;
  for (const online::HistoryColumn& column : layout.ServiceFactorsColumns()) {
    taken.push_back(column.name);
  }
  for (int i = 0; i < tagList.ListCount(); ++i) {
    // An edited entry must not clash with itself: without this test, changing only its tag name or
    // its R/W letter would be refused because its column is already in the list.
    if (i != replaced) taken.push_back(MiscColumnName(tagList.List(i)));
  }
  return taken;
}

// Returns the text as CheckMiscTagEntry hands it back, or nothing after a refusal. A warning and a
// refusal are separate results, so an entry can draw a warning and still be accepted.
std::optional<std::string> MiscHistoryTagsScreen::CheckedEntry(const std::string& text,
                                                               int replaced) {
  const MiscTagCheck check = CheckMiscTagEntry(text);
  if (!check.warning.empty()) WarnTagSetup(check.warning);
  if (!check.accepted) return std::nullopt;
  const std::string column = MiscColumnName(check.text);
  if (IsTakenHistoryColumn(column, TakenColumns(replaced))) {
    WarnTagSetup(TakenColumnPrefix + column + TakenColumnSuffix);
    return std::nullopt;
  }
  return check.text;
}

// Asks until an entry passes. Cancelling or entering only blanks ends the loop with no result,
// which both callers take as "change nothing".
std::optional<std::string> MiscHistoryTagsScreen::AskEntry(std::string text, int replaced) {
  for (;;) {
    const std::optional<std::string> typed =
        forms::Env().Dialogs().AskText(MiscTagPrompt, online::OnlineTitle, text);
    if (!typed || common::Trim(*typed).empty()) return std::nullopt;
    if (std::optional<std::string> entry = CheckedEntry(*typed, replaced)) return entry;
    // The refused text becomes the default of the next prompt, so the user corrects it instead of
    // typing it again.
    text = *typed;
  }
}

void MiscHistoryTagsScreen::cmdAdd_Click() {
  if (tagList.ListCount() >= MaxMiscTagEntries) {
    WarnTagSetup(MaxMiscTagsText + textio::FormatNumber(MaxMiscTagEntries, "##0"));
    return;
  }
  const std::optional<std::string> entry = AskEntry("", -1);
  if (!entry) return;
  tagList.AddItem(*entry);
  TagDataChanged = true;
}

void MiscHistoryTagsScreen::cmdDelete_Click() {
  if (tagList.ListIndex() < 0) {
    WarnTagSetup(SelectForDeletionText);
    return;
  }
  tagList.RemoveItem(tagList.ListIndex());
  TagDataChanged = true;
}

void MiscHistoryTagsScreen::cmdEdit_Click() {
  const int selected = tagList.ListIndex();
  if (selected < 0) {
    WarnTagSetup(SelectForEditingText);
    return;
  }
  const std::optional<std::string> entry = AskEntry(tagList.List(selected), selected);
  if (!entry) return;
  tagList.SetList(selected, *entry);
  TagDataChanged = true;
}

void MiscHistoryTagsScreen::txtDays_LostFocus() {
  const HistoryDaysCheck check = CheckHistoryDays(txtDays.Text());
  if (check.verdict == DaysVerdict::NotNumeric) {
    WarnTagSetup(DaysNumericText);
  } else {
    if (check.verdict == DaysVerdict::OutOfRange) WarnTagSetup(DaysRangeText, ui::Icon::Stop);
    TagDataChanged = true;
  }
  // Falls back to the configured length, which changes only on saving. With 30 configured, a valid
  // but unsaved 60 followed by a bad entry brings back 30, not 60.
  if (check.verdict != DaysVerdict::InRange) {
    txtDays.SetText(HistoryDaysText(setup_.link.Config.HistoryLength));
  }
}

bool MiscHistoryTagsScreen::SaveMiscTags() {
  // The box is checked again here, so saving does not depend on txtDays_LostFocus having run
  // first.
  const HistoryDaysCheck days = CheckHistoryDays(txtDays.Text());
  if (days.verdict != DaysVerdict::InRange) {
    WarnTagSetup(days.verdict == DaysVerdict::NotNumeric ? DaysNumericText : DaysRangeText,
                 days.verdict == DaysVerdict::NotNumeric ? ui::Icon::Exclamation : ui::Icon::Stop);
    txtDays.SetText(HistoryDaysText(setup_.link.Config.HistoryLength));
    return false;
  }
  SaveHost host = setup_.Host();
  // Nothing in the configuration has been touched up to this point, so a refusal here leaves it as
  // it was.
  if (!StopLinkBeforeSave(host)) return false;
  processlink::DcsTagConfig& c = setup_.link.Config;
  // The length is held in minutes: 30 days become 30 * 1440 = 43200.
  c.HistoryLength = days.days * MinutesPerDay;
  int n = tagList.ListCount();
  // cmdAdd_Click stops at this limit, so a longer list can only come from the entries Form_Load
  // read.
  if (n > MaxMiscTagEntries) {
    ui::MsgBox(forms::Env().Dialogs(),
               OnlyFirstText + textio::FormatNumber(MaxMiscTagEntries, "##0") + WillBeSavedText,
               ui::Buttons::OK, ui::Icon::Information, "");
    n = MaxMiscTagEntries;
  }
  for (int i = 1; i <= n; ++i) c.MiscTagList[i] = common::Trim(tagList.List(i - 1));
  // Empties the slots behind the last entry, so that deleted tags do not linger. With 3 entries,
  // slots 1 to 3 take rows 0 to 2 and the rest are cleared.
  for (int i = n + 1; i <= processlink::MaxMiscTags; ++i) c.MiscTagList[i].clear();
  c.MiscTagCount = n;
  // On a failed write TagDataChanged stays as it was, so unsaved edits still count as unsaved.
  if (!WriteTagConfig(host, *this, WindowCaption)) return false;
  TagDataChanged = false;
  return true;
}

void MiscHistoryTagsScreen::mnuSave_Click() {
  SaveMiscTags();
}

void MiscHistoryTagsScreen::mnuExit_Click() {
  if (TagDataChanged) {
    if (AskSaveTagData(false)) {
      SaveMiscTags();
    } else {
      // Form_Unload saves whenever the flag is set, so a "no" has to clear it here or the refused
      // changes would be saved after all.
      TagDataChanged = false;
    }
  }
  Unload();
}

void MiscHistoryTagsScreen::Form_Unload(int&) {
  // mnuExit_Click clears the flag on a "no" or a successful save. When it is still set here, the
  // data is saved without asking.
  if (TagDataChanged) SaveMiscTags();
  inputTags_.Show();
}

void MiscHistoryTagsScreen::mnuHelp_Click() {
  screens::ShowHelpTopic(*this, HelpTopic, setup_.helpFile);
}

}  // namespace torve::tags
