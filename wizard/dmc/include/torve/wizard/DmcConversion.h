#pragma once
// Converting a DMC model file into a new controller: the tag file <NAME>.TV1 ("Configuration")
// and the step-response file <NAME>.tw0 ("Models") in <OfflineDir>/<NAME>, and the controller's
// entry in the controller database.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "torve/common/TagTable.h"
#include "torve/ui/Clock.h"
#include "torve/ui/Dialogs.h"
#include "torve/wizard/DmcModelFile.h"

namespace torve::wizard {

// The line break inside the conversion's messages: a line feed, then a carriage return.
inline constexpr const char* kWizardLineBreak = "\n\r";
// The most independents that become MVs; the rest become DVs.
inline constexpr int kDmcMaxMVs = 25;
inline constexpr const char* kDmcCorruptText =
    "DMI File May Be Corrupted/Incomplete - Aborting Model File Conversion";

// The controller's counts from the file's: the first 25 independents are MVs, the rest DVs, every
// dependent a CV.
struct DmcCounts {
  int NumMV = 0;
  int NumDV = 0;
  int NumCV = 0;
  int NumTags = 0;
  bool operator==(const DmcCounts&) const = default;
};
DmcCounts CountsOf(const DmcHeader& header);

// "Controller Size or Model Length Too Large - Aborting" with the limits, shown for a header
// beyond WithinDmcLimits.
std::string DmcLimitsText();

// The counts line's fifth value, the moves per MV: 5 for up to 7 MVs, 4 for 8 or 9, 3 for 10 or
// 11, 2 for 12 or more.
int DmcMovesPerMv(int numMV);

// A tag line the conversion cannot take, with the message that names its line.
struct DmcTagFault {
  std::string message;
};

// Fills `table` from the header and tag lines of `reader` (positioned after the counts): every tag
// cleared first, MVs as tags 1..NumMV (setpoint, safety and economic flags), CVs as the next
// NumCV tags (quality flag), DVs after them (disturbance flag), each with the name and units of
// its line; InputNames the MVs then the DVs, OutputNames the CVs. Throws DmcReadFault for a tag
// line that cannot be read (naming it), common::FileError Subscript for counts beyond the limits
// (WithinDmcLimits), and DmcTagFault ("DMC File <file>, Line <n>: ...") for a tag name
// that is blank, repeats an earlier one (case ignored) or breaks the tag-name rule (a quote or a
// comma among them), and for counts that do not match the tag lines: with dependents, the line
// after the last tag line must begin the model section, naming one of them.
void ReadDmcTags(DmcReader& reader, const DmcHeader& header, common::TagTable& table,
                 const std::string& fileName);

// What WriteDmcTagFile did.
inline constexpr int kDmcTagFileWritten = 0;
inline constexpr int kDmcCountsRefused = -1;
inline constexpr int kDmcTagFileFailed = 1;  // the file could not be written (reported)

// Recounts the roles from the flags and checks them (CVs 1..40, DVs at most 10, MVs 1..25, each
// failure with its own message); then writes `path` whole in the tag-file layout with the header
// of `name` and `now`, the counts line with 15 trajectory points and DmcMovesPerMv, the tags,
// each CV's own name as its MvAsDv line, and the units.
int WriteDmcTagFile(const std::filesystem::path& path, const std::string& name,
                    common::TagTable& table, ui::WallTime now, ui::Dialogs& dialogs);

// What a button works on: the chosen DMC file (empty when none is chosen), the workbench's folder
// and the name in the name box.
struct DmcJob {
  std::filesystem::path dmcFile;
  std::filesystem::path offlineDir;
  std::string name;
  ui::WallTime now;
  ui::Dialogs& dialogs;
};

// Reads the header of the chosen file; nothing, after a message, when no file is chosen or its
// header cannot be read.
std::optional<DmcHeader> ReadDmcHeader(const std::filesystem::path& dmcFile, ui::Dialogs& dialogs);

// "Configuration": reads the file again (its header must pass the limits), fills `table`, makes
// the controller's folder, writes the tag file and, once it is written, registers the controller.
// True when the notes are due: the folder was made or accepted, whatever the tag file's fate.
bool ConvertDmcConfiguration(const DmcJob& job, common::TagTable& table);

// The progress of "Models": Begin with the number of CVs, then DependentDone after each
// dependent's block with its place and the notes text.
struct DmcProgress {
  std::function<void(int numCV)> Begin = [](int) {};
  std::function<void(int cv, const std::string& notes)> DependentDone = [](int,
                                                                           const std::string&) {};
};

// "Models": refuses a blank or unusable name or a controller without its folder, reads the file
// again (its header must pass the limits), registers the controller, converts every dependent's
// block and writes <NAME>.tw0 whole; a block or sub-block whose name matches no tag line, or a
// section that cannot be read (its message names the line and the field), ends with a message and
// leaves any earlier file as it was. True when the file was written.
bool ConvertDmcModels(const DmcJob& job, common::TagTable& table, const DmcProgress& progress);

}  // namespace torve::wizard
