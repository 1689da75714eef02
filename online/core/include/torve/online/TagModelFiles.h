#pragma once
// The online program's readers and writers of a controller's tag file <NAME>.tv1 and model file
// <NAME>.tv2 (layouts in common/TagFile.h and common/ModelFile.h), with the online program's
// checks, defaults and exits.

#include <filesystem>
#include <optional>

#include "torve/online/ControllerContext.h"
#include "torve/online/OnlineState.h"

namespace torve::online {

// Reads the tag file into the context's tag table, name lists, MvAsDv and MvAsDvMatrix.
//  - Missing: created empty and read as no tags (NumTags 0, counts kept); when it cannot be
//    created, "Online Controller <NAME> Does Not Exist - Returning To Offline TORVE" and
//    ExitToOffline, the program ending on a confirmed exit.
//  - A file naming another controller is reported and leaves the tables as they were.
//  - Files that the workbench's reader refuses too are refused with the same message
//    (exclamation) and the tables stay as they were: no counts line, or an item of line 4 that is
//    missing, negative, not a whole number or beyond its limit, among them counts beyond 30 MVs,
//    10 DVs or 40 CVs (common::TakeCounts); fewer or more lines than the counts call for
//    (common::LineCountRefusal).
//  - Fewer than 2 variables: "Invalid Number of Mv/CV - Aborting" and ExitToOffline.
//  - Lines that the workbench's reader refuses too (common::TagLinesRefusal: counts that differ
//    from the tag lines' roles, a tag line whose flags give it no single role or whose scale
//    field the writer would not write back as read;
//    common::TakeTagFileTail: a units line that is not a text between apostrophes) are refused
//    with that message (exclamation); the tables stay as they were. Otherwise the name lists are
//    filled from the roles (common::FillNameLists).
//  - A tag line of the previous layout asks once per run (TagUpgradeAsked) whether to upgrade:
//    OK upgrades (UpgradeTagFile); Cancel refuses the file naming the line and offers
//    ExitToOffline; once asked, a later file of that layout is refused without the question. A
//    refused file leaves the tables as they were and is noted (ForeignFileSubject) until a file
//    that is taken is read: the scheduler runs the controller on none meanwhile.
void ReadTagFile(OnlineState& state, ControllerContext& context);

// Reads the file again without asking and, when it was read whole and every value converted,
// regroups the table (common::SortTagTable) and writes it in the current layout; then clears
// TagUpgradeAsked. A file refused is not written. When the
// writer refuses or fails, the table is the one read.
void UpgradeTagFile(OnlineState& state, ControllerContext& context);

// Recounts the roles; refuses counts beyond the tables (one message per count, result -1, file
// and counts untouched); otherwise stamps FileDate/FileTime and replaces the file. A write that
// fails leaves the old file, is reported, and gives -1 too; 0 when written.
void WriteTagFile(OnlineState& state, ControllerContext& context, int& result);

// MvAsDvMatrix from MvAsDv and back; names compared as exact 16-character texts.
void MvAsDvToMatrix(ControllerContext& context);
void MatrixToMvAsDv(ControllerContext& context);

// Reads the model file through the one reading of it (common::ReadModelFileLines): a missing one
// shows "<NAME>.TV2 File Not Found - Suggest Reload From Offline Program", starts the workbench and
// ends the program. Line 4 is not taken (CurrentModelFile stays ' '); the horizon line gives the
// model's horizon, its second value and the data interval (60 when missing or below 1). Pairs whose
// CV or input is unknown are passed over. A file the reading refuses, or an empty one, is said in
// the banner and the alarm list with its line, the tables stay as they were and the writer leaves
// the file alone until a file that is taken is read. The horizon in run steps
// (context.ModelHorizon) is the main window's to set.
void ReadModelFile(OnlineState& state, ControllerContext& context);

// Writes the model file with the horizon in the model's own time units, as it was read; a write
// that fails leaves the old file and is reported. Nothing is written while the file is refused.
void WriteModelFile(OnlineState& state, ControllerContext& context);

// The horizon line of the model file `path` (horizon, second value, data interval), read without
// any message; nothing when the file cannot be read, is empty or is refused.
std::optional<common::ModelData> ReadModelHorizonLine(const std::filesystem::path& path);

// The model horizon in run steps: DataInterval / runFrequency x ModelHorizon, the horizon cut to
// 480 as every program takes it (common::ModelHorizonInUse), rounded (halves to even). The model
// keeps the horizon its file holds.
int ModelHorizonInRunSteps(const common::ModelData& model, int runFrequency);

}  // namespace torve::online
