/*
 * Reads a controller's .tip file and puts the gain, tau and delay of each record into the model at
 * the pair its CV and input names point to. The header's name, date and time come first, then
 * records of five items until the file ends or one does not read. Pairs without a record keep the
 * values they had.
 */
#include "torve/common/FirstOrderParameters.h"

#include <algorithm>

#include "torve/common/FsErrors.h"
#include "ItemReading.h"
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/Lines.h"

namespace torve::common {
namespace {

struct Record {
  std::string cv, input;
  float gain = 0, tau = 0, delay = 0;
};

// Tag table names are blank-padded to 16 characters, so trailing blanks and case are dropped on
// both sides: "fc1" from the file matches "FC1" followed by 13 blanks.
std::string MatchKey(std::string_view name) { return ToUpper(TrimRight(name)); }

}  // namespace

ReadResult ReadFirstOrderParameters(const ControllerFiles& files, const TagTable& tags,
                                    ModelData& model, FileStamp& stamp) {
  const auto path = fs::FindFile(files.folder / ControllerFileName(files.name, ".tip"));
  if (!path) {
    ui::MsgBox(files.dialogs, TipMissingText, ui::Buttons::OK, ui::Icon::Information,
               IdentificationTitle);
    return ReadResult::Missing;
  }
  const auto bytes = fs::ReadFile(*path);
  if (!bytes) throw ToFileError(bytes.error());
  ItemReader reader(textio::SplitLines(bytes.value()));
  // The reader moves on with each item, so name, date and time must be taken in this order. On a
  // mismatch the stamp is still untouched.
  if (!CheckControllerName(files.dialogs, files.name, reader.Text(), *path)) {
    return ReadResult::NameMismatch;
  }
  stamp.FileDate = reader.Text();
  stamp.FileTime = reader.Text();

  // The clamps keep both loops inside the 1-based name lists whatever the counts hold.
  const int numCV = std::clamp(tags.NumCV, 0, MaxCV);
  const int numInputs = std::clamp(tags.NumMV + tags.NumDV, 0, MaxInputs);
  while (!reader.AtEnd()) {
    Record record;
    try {
      record.cv = reader.Text();
      record.input = reader.Text();
      record.gain = reader.Real();
      record.tau = reader.Real();
      record.delay = reader.Real();
    } catch (const FileError&) {
      // A record cut short or unreadable ends the reading without an error. Its items are still
      // only in the local record, so the model keeps just the complete records before it.
      break;
    }
    for (int i = 1; i <= numCV; ++i) {
      if (MatchKey(tags.OutputNames[i]) != MatchKey(record.cv)) continue;
      for (int j = 1; j <= numInputs; ++j) {
        if (MatchKey(tags.InputNames[j]) != MatchKey(record.input)) continue;
        // The loops go on after a match, so a name listed twice is filled in both places, and a
        // later record for the same pair replaces an earlier one.
        model.ModelParams[i][j][ModelGain] = record.gain;
        model.ModelParams[i][j][ModelTau] = record.tau;
        model.ModelParams[i][j][ModelDelay] = record.delay;
      }
    }
  }
  return ReadResult::Read;
}

}  // namespace torve::common
