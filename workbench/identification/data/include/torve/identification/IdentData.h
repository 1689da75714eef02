#pragma once
// The identification screen's loaded data: CvData and InputData (40 tags by points 1..20085,
// -999.99 for a missing point) and PointCount, filled from the controller's tag data files.

#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "torve/identification/Progress.h"

namespace torve::identification {

inline constexpr int kMaxDataTags = 40;
inline constexpr int kMaxDataPoints = 20085;
// The most values the loader reads from one file.
inline constexpr int kFileReadLimit = 20005;

class IdentData {
 public:
  // Allocated once with the screen; a load clears and refills them.
  IdentData();

  float& Cv(int tag, int point) { return cv_[Index(tag, point)]; }
  float Cv(int tag, int point) const { return cv_[Index(tag, point)]; }
  float& Input(int tag, int point) { return input_[Index(tag, point)]; }
  float Input(int tag, int point) const { return input_[Index(tag, point)]; }
  // Points 1..count of a tag's row.
  std::span<const float> CvRow(int tag, int count) const { return Row(cv_, tag, count); }
  std::span<const float> InputRow(int tag, int count) const { return Row(input_, tag, count); }
  // The address of the matrices' storage, which a load never moves.
  const float* CvStorage() const { return cv_.data(); }

  int PointCount = 0;
  // Characters 2-11 of line 2 and 2-9 of line 3 of the last file read: the shared file date and
  // time.
  std::string FileDate;
  std::string FileTime;

  void Clear();

 private:
  static std::size_t Index(int tag, int point) {
    return static_cast<std::size_t>(tag) * (kMaxDataPoints + 1) + static_cast<std::size_t>(point);
  }
  static std::span<const float> Row(const std::vector<float>& matrix, int tag, int count) {
    return std::span<const float>(matrix).subspan(Index(tag, 1), static_cast<std::size_t>(count));
  }

  std::vector<float> cv_;
  std::vector<float> input_;
};

// What a load did not take as the files stand: the files refused, and the number of values of
// every file read when they differ (the load keeps the points all of them hold).
struct LoadNotes {
  std::vector<std::string> refused;  // TagDataRefusal::Text() of each file refused
  std::vector<std::pair<std::string, int>>
      lengths;  // "<name>.TET" and its values; empty when alike
  std::vector<std::string>
      cut;  // "<name>.TET" of each file holding more than kFileReadLimit values
};

// The message that says what a load did not take as the files stand, `pointCount` being the
// points kept; empty when every file was taken whole.
std::string LoadNotesText(const LoadNotes& notes, int pointCount);

// Fills `data` from <folder>/<name>.TET of every CV (`cvNames`, OutputNames 1..NumCV) and input
// (`inputNames`, InputNames 1..NumMV+NumDV); names are blank-padded. PointCount is the count of the
// first file read, lowered by every later file that holds fewer. A tag without a file, or whose
// file is refused, holds -999.99 at every point used. Shows "File: <name>.TET" and steps the bar
// per tag, pausing 0.05 s after a CV and 0.15 s after an input; hides the label and bar at the end.
LoadNotes ReadGetFiles(IdentData& data, const std::filesystem::path& folder,
                       std::span<const std::string> cvNames,
                       std::span<const std::string> inputNames, Progress& progress);

}  // namespace torve::identification
