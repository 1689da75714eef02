#include "torve/online/ContextTuningFile.h"

#include <variant>

#include "ControllerFileHelpers.h"
#include "torve/common/Text.h"
#include "torve/common/TuningLines.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Report.h"
#include "torve/online/ServiceNotes.h"

namespace torve::online {

namespace {

constexpr int ReadAttempts = 6;

// Takes what the file holds. An empty file (one just created) gives the defaults before a first
// read and leaves the tables otherwise.
void Take(ControllerContext& context, common::TuningFileItems& items, bool firstRead) {
  if (items.empty) {
    if (firstRead) context.Tuning = std::move(items.tuning);
    return;
  }
  items.tuning.LastTuningDate = context.Tuning.LastTuningDate;
  items.tuning.LastTuningTime = context.Tuning.LastTuningTime;
  // The online program keeps the trajectory times the file holds.
  items.tuning.TrajectoryTime = items.storedTimes;
  context.Tuning = std::move(items.tuning);
  context.FileDate = common::FixedWidth(items.date, 10);
  context.FileTime = common::FixedWidth(items.time, 8);
}

}  // namespace

void ReadTuningFile(OnlineState& state, ControllerContext& context) {
  if (state.Ended) return;
  const auto path = context.PathOf(".tv3");
  // A file that can be neither found nor created (no controller folder) leaves the tables.
  if (context.Folder.empty() || (!fs::FileExists(path) && !fs::ReplaceFile(path, ""))) {
    NoteFileEof(state, path);
    return;
  }
  const bool firstRead = !context.Gates.Tuning;
  for (int failures = 0;;) {
    const FileVersionSlot version = VersionOf(path);
    if (!version || version == context.Gates.Tuning) return;
    const auto lines = OpenForInput(state, path);
    // A file that cannot be opened is not counted as read: the next pass tries again, and the
    // file is not written over until a read takes it.
    if (!lines) {
      context.TuningForeign = true;
      return;
    }
    // A file of another controller leaves the tables as they were and is not written over until
    // another file is in place.
    if (!lines->empty() &&
        !CheckControllerName(state, common::TuningFileControllerName(*lines), context.Name, path)) {
      context.Gates.Tuning = version;
      NoteForeignFile(state, context, ".tv3", context.TuningForeign, true);
      return;
    }
    auto read = common::ReadTuningLines(path, *lines, context.Tags, context.ModelHorizon,
                                        common::BlockOrder::InTableOrder);
    if (auto* items = std::get_if<common::TuningFileItems>(&read)) {
      context.Gates.Tuning = version;
      Take(context, *items, firstRead);
      NoteForeignFile(state, context, ".tv3", context.TuningForeign, false);
      if (items->layout != common::TuningLayout::Current && !items->empty) {
        // An older layout is rewritten at once in the current one.
        WriteTuningFile(state, context);
        context.Gates.Tuning = VersionOf(path);
      }
      return;
    }
    // A file caught while it was rewritten is looked at again once it has changed; a file that
    // stays refused is said, its tables kept, and not read again until it changes.
    ++failures;
    WaitSeconds(1.0f);
    if (failures < ReadAttempts && VersionOf(path) != version) continue;
    context.Gates.Tuning = version;
    if (failures >= ReadAttempts) NoteFileEof(state, path);
    NoteRefusedFile(state, context, ".tv3", context.TuningForeign,
                    std::get<common::LineRefusal>(read));
    return;
  }
}

void WriteTuningFile(OnlineState& state, ControllerContext& context) {
  if (state.Ended || context.Folder.empty() || context.TuningForeign) return;
  const auto path = context.PathOf(".tv3");
  if (!OpenForOutput(state, path,
                     common::TuningFileLines(context.Tuning, context.Tags, NewHeader(context)))) {
    return;
  }
  const int entry = context.Entry;
  if (entry >= 1 && entry <= MaxQueueEntries && state.LinkControl.IsOn(entry)) {
    if (const FileVersionSlot version = VersionOf(path)) context.Gates.Tuning = version;
  }
}

}  // namespace torve::online
