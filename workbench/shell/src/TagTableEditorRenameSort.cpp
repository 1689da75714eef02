// The tag table editor's RENAME and SORT: a tag's new name carried into the controller's files,
// and the tags of each role put into the order of the grid's sort numbers.

#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/workbench/TagOrder.h"
#include "torve/workbench/TagRename.h"
#include "torve/workbench/TagTableEditor.h"
#include "torve/workbench/Workbench.h"

namespace torve::workbench {
namespace {

// Each extension is joined to the controller's name in its offline folder. The online .tvf is not
// listed here because it lies in another folder and is passed on separately.
constexpr const char* kRenamedExtensions[] = {".tv1", ".tv2", ".tv3", ".tv4",
                                              ".tw0", ".tw1", ".tw2", ".tw3"};
// Deleted after a successful sort, since results written before it cannot reflect the new tag
// order.
constexpr const char* kResultExtensions[] = {".tv8", ".tv9", ".tvo"};

ui::Answer Ask(const std::string& text, ui::Buttons buttons, ui::Icon icon) {
  return ui::MsgBox(forms::Env().Dialogs(), text, buttons, icon, common::WorkbenchTitle);
}

std::string RenamePrompt(const std::string& oldName) {
  return "This Procedure Is Used to Change the TagName in All OFFLINE Files\r\n"
         "and in the ONLINE Interface .tvf Only\r\n"
         "Please Enter the New Name For the Tag " +
         oldName;
}

std::string RenameConfirmation(const std::string& oldName, const std::string& newName) {
  return "Please Confirm: Replace Tag Name " + oldName + "\r\n  With " + newName +
         "\r\n    in Files: \r\n      Offline files .tv1 to .tv4\r\n"
         "      Offline model files .tw0 to .tw3\r\n      Online Interface file .tvf";
}

}  // namespace

// Nothing is written until the selection, the new name and the confirmation have all passed; each
// earlier return leaves files and table as they were. After that the files are renamed first and
// the table in memory follows them.
void TagTableEditor::RenameTagInFiles() {
  common::TagTable& t = controller_.tags;
  const int row = tagGrid.Row();
  // Two heading rows stand above the tags, so grid row 2 is tag 1. With five tags, row 6 gives 5
  // and is accepted, while row 7 gives 6 and is refused.
  if (tagGrid.Col() != 0 || row < 2 || row - 1 > t.NumTags) {
    Ask("Select TagName/Variable To ReName", ui::Buttons::OK, ui::Icon::Exclamation);
    return;
  }
  const int k = row - 1;
  const std::string oldName = t.Tags[k].TagName;
  const auto answer =
      forms::Env().Dialogs().AskText(RenamePrompt(oldName), common::WorkbenchTitle, oldName);
  // No answer and a blank answer both end the rename without a message.
  if (!answer || common::Trim(*answer).empty()) return;
  if (const auto problem = NewTagNameProblem(*answer, t, k)) {
    Ask(*problem, ui::Buttons::OKCancel, ui::Icon::Exclamation);
    return;
  }
  // Brought to the fixed width once, so that the files and the table receive the same text.
  const std::string newName = common::FixedWidth(*answer, common::TagNameWidth);
  if (Ask(RenameConfirmation(oldName, newName), ui::Buttons::OKCancel, ui::Icon::Question) !=
      ui::Answer::OK) {
    return;
  }

  // HideAddFrame at the end is the counterpart of this call. In between, the frame itself is kept
  // out of sight.
  ShowAddFrame(nullptr);
  AddInfo.SetVisible(false);
  const ShellState& state = workbench_.state;
  // The active name is padded with blanks, which must not get into the file names.
  const std::string name = common::TrimRight(state.ActiveController());
  RenameFiles files;
  for (const char* extension : kRenamedExtensions) {
    files.offline.push_back(state.ActiveControllerFolder() / (name + extension));
  }
  files.online = state.OnlineDir / name / (name + ".tvf");
  // Called with done false and then true for a file. The pauses keep each caption on the screen
  // for a moment, the completed one longer.
  const auto progress = [this](const std::filesystem::path& file, bool done) {
    const std::string extension = file.extension().string();
    renameProgressLabel.SetCaption(
        "File " + extension +
        (done ? "\r\n    - ReNaming Completed" : "\r\n   - ReNaming In Progress"));
    renameProgressLabel.SetVisible(true);
    screens::Wait(done ? 0.5f : 0.2f);
  };
  const RenameOutcome outcome = RenameTagInControllerFiles(files, oldName, newName, progress);
  screens::Wait(0.2f);
  if (!outcome.failure.empty()) Ask(outcome.failure, ui::Buttons::OK, ui::Icon::Exclamation);

  // Tested apart from the failure text: the table takes the new name only if the offline files
  // did, so the two agree even when a message was shown.
  if (outcome.offlineRenamed) {
    t.Tags[k].TagName = newName;
    for (auto& mvAsDvRow : t.MvAsDv) {
      for (std::string& entry : mvAsDvRow) {
        // Compared without trailing blanks, so an entry matches whatever its padding. Each
        // matching entry is replaced, not just the first.
        if (common::TrimRight(entry) == common::TrimRight(oldName)) entry = newName;
      }
    }
  }
  FillGoalsGrid();
  renameProgressLabel.SetCaption("");
  renameProgressLabel.SetVisible(false);
  HideAddFrame();
}

// Reads the sort numbers from the grid, refuses duplicates before anything changes, then has the
// table reordered. That is done by the free function of the same name, which needs the workbench::
// prefix because the plain name would find this member.
void TagTableEditor::ApplySortNumbers() {
  tagGrid.SetCol(SortNumberCol);
  common::TagTable& t = controller_.tags;
  const int count = t.NumMV + t.NumCV + t.NumDV;
  std::vector<std::optional<int>> numbers;
  // Tag i stands in grid row i + 1 and its number lands at index i - 1. With two MVs, one CV and
  // one DV, rows 2 to 5 are read. An entry may hold no number.
  for (int i = 1; i <= count; ++i)
    numbers.push_back(SortNumberOf(tagGrid.TextMatrix(i + 1, SortNumberCol)));
  if (const auto duplicate = DuplicateSortNumber(t, numbers)) {
    Ask(*duplicate, ui::Buttons::OK, ui::Icon::Exclamation);
    SetMousePointer(forms::MousePointer::Arrow);
    return;
  }
  forms::HourglassPointer hourglass;
  // The grid lets only numbers of the group's range into the column.
  if (!workbench::ApplySortNumbers(t, numbers)) return;
  // Reached only when the table was really reordered, so a sort that does nothing neither marks
  // the data as changed nor deletes results.
  controller_.DataChanged = true;
  FillGoalsGrid();
  for (const char* extension : kResultExtensions) {
    // A result file that cannot be deleted is left: the next simulation run replaces it.
    if (const auto file = fs::FindFile(Files().PathOf(extension))) (void)fs::DeleteFile(*file);
  }
}

}  // namespace torve::workbench
