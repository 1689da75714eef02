/*
 * Loads the plant data of the CVs and inputs from their tag files into two matrices and words the
 * notes on what went wrong. ReadGetFiles clears the data, then passes each tag through one shared
 * LoadState: its file goes into a scratch vector, and from there into the tag's row. PointCount
 * shrinks to the shortest file read, so it is final only after the last tag.
 */
#include "torve/identification/IdentData.h"

#include <algorithm>

#include "torve/common/Messages.h"
#include "torve/identification/TagDataFile.h"

namespace torve::identification {

namespace {

constexpr std::size_t kMatrixSize =
    static_cast<std::size_t>(kMaxDataTags + 1) * (kMaxDataPoints + 1);

// Names are held to 16 characters; an all-blank one becomes empty, since npos + 1 is 0 and
// everything is erased.
std::string TrimmedName(const std::string& name) {
  std::string trimmed = name.substr(0, 16);
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  return trimmed;
}

// The loader's state across the files of one load.
struct LoadState {
  LoadState(IdentData& data, const std::filesystem::path& folder, Progress& progress)
      : data(data), folder(folder), progress(progress) {}

  IdentData& data;
  const std::filesystem::path& folder;
  Progress& progress;
  // Becomes the length of the first file read, so later files give no more values than that one.
  std::size_t readLimit = kFileReadLimit;
  bool anyFileRead = false;
  // One element more than the limit, because points count from 1 and element 0 stays unused.
  std::vector<float> scratch = std::vector<float>(kFileReadLimit + 1, kMissing);

  LoadNotes notes;
  std::vector<std::pair<std::string, int>> lengths;  // every file read and its values

  // Reads the tag's file into the scratch vector (points from 1) and updates PointCount. A file
  // is read whole, up to the matrices' room, so that a length that differs is seen and said.
  void ReadFile(const std::string& name) {
    // Wipes the previous tag's values, so a missing, refused or shorter file leaves the missing
    // value instead of another tag's data.
    std::fill(scratch.begin(), scratch.end(), kMissing);
    const TagDataRead read = ReadTagDataFile(folder, name, kFileReadLimit);
    if (read.refusal) notes.refused.push_back(read.refusal->Text());
    if (!read.contents) return;
    const TagDataContents& contents = *read.contents;
    if (contents.valuesBeyondLimit) notes.cut.push_back(name + ".TET");
    // The text line still has its quotes, so the date starts at offset 1; the min keeps substr
    // from throwing on an empty line. Each file read overwrites the date and time, so the last one
    // read decides them.
    data.FileDate = contents.line2.substr(std::min<std::size_t>(1, contents.line2.size()), 10);
    data.FileTime = contents.line3.substr(std::min<std::size_t>(1, contents.line3.size()), 8);
    const std::size_t taken = std::min(contents.values.size(), readLimit);
    std::copy_n(contents.values.begin(), taken, scratch.begin() + 1);
    // The file's full length, not the part taken, so that the notes can show a file longer than
    // the first. Files of 100, 80 and 120 values give a PointCount of 100, then 80, then 80.
    const int count = static_cast<int>(contents.values.size());
    lengths.emplace_back(name + ".TET", count);
    if (!anyFileRead) {
      anyFileRead = true;
      data.PointCount = count;
      readLimit = contents.values.size();
    } else if (count < data.PointCount) {
      data.PointCount = count;
    }
  }

  void Advance(const std::string& name, float pause) {
    progress.SetLabel("File: " + name + ".TET");
    progress.Pause(pause);
    progress.Step();
  }
};

}  // namespace

IdentData::IdentData() : cv_(kMatrixSize, 0.0f), input_(kMatrixSize, 0.0f) {}

// PointCount has to go back to 0 as well, because the loader takes 0 to mean that no point is
// loaded yet.
void IdentData::Clear() {
  std::fill(cv_.begin(), cv_.end(), 0.0f);
  std::fill(input_.begin(), input_.end(), 0.0f);
  PointCount = 0;
}

std::string LoadNotesText(const LoadNotes& notes, int pointCount) {
  std::string text;
  for (const std::string& refused : notes.refused) {
    text += "Data File Not Loaded - " + refused + common::CrLf;
  }
  for (const std::string& file : notes.cut) {
    const std::string limit = std::to_string(kFileReadLimit);
    text += file + " Holds More Than " + limit + " Values - Only The First " + limit +
            " Are Loaded" + common::CrLf;
  }
  if (!notes.lengths.empty()) {
    text += "Data Files Hold Different Numbers of Points - Each Tag Keeps Its First " +
            std::to_string(pointCount) + ":" + common::CrLf;
    for (const auto& [file, count] : notes.lengths) {
      text += "  " + file + " - " + std::to_string(count) + common::CrLf;
    }
  }
  // Every entry above ends with a line break, so a text that is not empty has a last one to drop.
  if (!text.empty()) text.resize(text.size() - std::string_view(common::CrLf).size());
  return text;
}

LoadNotes ReadGetFiles(IdentData& data, const std::filesystem::path& folder,
                       std::span<const std::string> cvNames,
                       std::span<const std::string> inputNames, Progress& progress) {
  data.Clear();
  progress.SetLabel("");
  LoadState load(data, folder, progress);
  // Names beyond kMaxDataTags are passed over, as the matrices have no row for them.
  const int cvCount = std::min<int>(static_cast<int>(cvNames.size()), kMaxDataTags);
  for (int i = 1; i <= cvCount; ++i) {
    const std::string name = TrimmedName(cvNames[static_cast<std::size_t>(i - 1)]);
    load.ReadFile(name);
    // While no point is loaded the row holds the missing value at every point a file may give.
    const int copied = data.PointCount == 0 ? kFileReadLimit : data.PointCount;
    // Rows copied before a shorter file turns up keep their extra values; PointCount, not the row,
    // tells how many points count.
    std::copy_n(load.scratch.begin() + 1, copied, &data.Cv(i, 1));
    load.Advance(name, 0.05f);
  }
  const int inputCount = std::min<int>(static_cast<int>(inputNames.size()), kMaxDataTags);
  for (int i = 1; i <= inputCount; ++i) {
    const std::string name = TrimmedName(inputNames[static_cast<std::size_t>(i - 1)]);
    load.ReadFile(name);
    std::copy_n(load.scratch.begin() + 1, data.PointCount, &data.Input(i, 1));
    load.Advance(name, 0.15f);
  }
  progress.Hide();
  // PointCount is now the smallest length, so one file that differs from it means the lengths are
  // not all alike. The whole list is then noted, including files that match; tags without a file
  // are not in it.
  const bool lengthsDiffer =
      std::any_of(load.lengths.begin(), load.lengths.end(),
                  [&data](const auto& length) { return length.second != data.PointCount; });
  if (lengthsDiffer) load.notes.lengths = std::move(load.lengths);
  // A member of a local is not moved by a plain return, so the move is spelled out to spare
  // copying the lists.
  return std::move(load.notes);
}

}  // namespace torve::identification
