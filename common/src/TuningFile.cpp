/*
 * Loads a controller's tuning file into memory and writes it back in the current layout. Reading
 * checks the controller name, then parses into a separate set of items, so a refusal leaves the
 * caller's tuning and stamp as they were. A non-empty file in an older layout is rewritten at once
 * after loading.
 */
#include "torve/common/TuningFile.h"

#include <variant>

#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/common/TuningLines.h"
#include "torve/ui/Dialogs.h"

namespace torve::common {

ReadResult ReadTuningFile(const ControllerFiles& files, const TagTable& tags, int modelHorizon,
                          TuningData& tuning, FileStamp& stamp, TuningLayout* layoutRead,
                          BlockOrder order) {
  const auto path = files.PathOf(".tv3");
  const std::vector<std::string> lines = ReadOrCreateLines(path);
  if (!lines.empty() &&
      !CheckControllerName(files.dialogs, files.name, TuningFileControllerName(lines), path)) {
    return ReadResult::NameMismatch;
  }
  auto read = ReadTuningLines(path, lines, tags, modelHorizon, order);
  if (const auto* refusal = std::get_if<LineRefusal>(&read)) {
    ui::MsgBox(files.dialogs, refusal->Text(), ui::Buttons::OK, ui::Icon::Exclamation,
               WorkbenchTitle);
    return ReadResult::Failed;
  }
  TuningFileItems& items = std::get<TuningFileItems>(read);
  if (layoutRead) *layoutRead = items.layout;
  const bool oldest = items.layout == TuningLayout::Oldest;
  stamp.FileDate.clear();
  // The whole tuning is replaced below, so the last tuning date and time are carried over first. A
  // non-empty file then overrides them, except in the oldest layout, whose date and time belong to
  // the file stamp.
  items.tuning.LastTuningDate = tuning.LastTuningDate;
  items.tuning.LastTuningTime = tuning.LastTuningTime;
  if (!items.empty) {
    (oldest ? stamp.FileDate : items.tuning.LastTuningDate) = items.date;
    (oldest ? stamp.FileTime : items.tuning.LastTuningTime) = items.time;
  }
  tuning = std::move(items.tuning);
  if (items.layout != TuningLayout::Current && !items.empty) {
    WriteTuningFile(files, tags, tuning, stamp);
  }
  return ReadResult::Read;
}

void WriteTuningFile(const ControllerFiles& files, const TagTable& tags, TuningData& tuning,
                     FileStamp& stamp) {
  // The reset flags are cleared in the caller's tuning too, not just in the written lines.
  for (auto& cv : tuning.Cv) cv.CvResetFlag = 0;
  ReplaceLines(files.PathOf(".tv3"), TuningFileLines(tuning, tags, NewHeader(files, stamp)));
}

}  // namespace torve::common
