#pragma once
// Writing a new controller's files from a template under new tag names and descriptions.

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "torve/ui/Clock.h"
#include "torve/ui/Dialogs.h"
#include "torve/wizard/WizardTags.h"

namespace torve::wizard {

inline constexpr const char* kWizardTitle = "TORVEWIZ";

enum class FileKind { Tag, Model, Tuning, ProcessData, ModelData, Interface };

// One step of a clone: the file's extension, its kind, whether the template may lack it, and the
// progress value after it.
struct CloneStep {
  const char* extension;
  FileKind kind;
  bool optional;
  int progress;
};
inline constexpr std::array<CloneStep, 9> kCloneSteps = {{
    {"tv1", FileKind::Tag, false, 1},
    {"tv2", FileKind::Model, false, 2},
    {"tv3", FileKind::Tuning, false, 3},
    {"tv4", FileKind::ProcessData, false, 4},
    {"tw0", FileKind::ModelData, true, 5},
    {"tw1", FileKind::ModelData, true, 6},
    {"tw2", FileKind::ModelData, true, 7},
    {"tw3", FileKind::ModelData, true, 8},
    {"tvf", FileKind::Interface, false, 8},
}};

// The header every new file receives: the name as typed (padded to 8), the date month first and
// the time.
struct NewFileHeader {
  std::string NewControllerName;
  std::string NewFileDate;  // "mm/dd/yyyy"
  std::string NewFileTime;  // "hh:mm:ss"
};

// The local date and time of `now` as a new file's header holds them.
NewFileHeader NewFileStamp(const std::string& name, ui::WallTime now);

// The text of the new file cloned from the template file's `templateBytes`: the version item kept
// (tuning and interface files), the header replaced (the name blank-padded to 8), the tag file's counts line with 5 moves and
// its tag lines renamed with their descriptions, every later line through RenameTagsInLine. Lines
// end in CR LF. Returns nothing, with `problem` set, when the template's header, counts line or
// version item cannot be read.
std::optional<std::string> ClonedFileText(const std::string& templateBytes, FileKind kind,
                                          const NewFileHeader& header, const WizardTagTable& table,
                                          std::string& problem);

// What OpenOutputChecked found.
enum OutputOpenStatus { kOutputOpened = 0, kOutputAlreadyOpen = 1, kOutputDenied = 2 };

// Checks that `path` can be written: an existing file without write permission, or a folder that
// refuses new files, gives "File <path> Is Write Protected - Please Change Permission" and
// kOutputDenied. (The wizard holds no file open between its steps, so kOutputAlreadyOpen never
// arises.)
OutputOpenStatus OpenOutputChecked(const std::filesystem::path& path, ui::Dialogs& dialogs);

// Where a clone reads and writes: `<OfflineDir>/template/<T>/<T>.ext` and
// `<OfflineDir>/<NAME>/<NAME>.ext`.
struct CloneJob {
  std::filesystem::path OfflineDir;
  std::string TemplateName;
  NewFileHeader Header;
  const WizardTagTable* Table = nullptr;

  std::filesystem::path TemplateFile(const char* extension) const;
  std::filesystem::path NewFile(const char* extension) const;
};

// Clones one file. True when the step succeeded (an optional file the template lacks succeeds
// without writing); false after a message for a missing template file, a refused output, a
// template that cannot be read or parsed, or a failed write. The file is written beside its final
// name and renamed into place, so a failed step never leaves half a file.
bool CloneFile(const CloneJob& job, const CloneStep& step, ui::Dialogs& dialogs);

}  // namespace torve::wizard
