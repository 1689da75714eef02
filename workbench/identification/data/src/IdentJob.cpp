/*
 * Builds the text of an identification job file and checks two things that go into it: which
 * inputs take part, and the response time. Zero_check marks an input omitted when it does not move
 * within the chosen points or when the user excluded it, and counts MVs and DVs apart.
 * IdentJobFileBytes then subtracts those counts and skips the marked inputs, so it needs an
 * InputCheck made from the same tag table. Tags, CVs and inputs are all numbered from 1.
 */
#include "torve/identification/IdentJob.h"

#include <cmath>
#include <cstdlib>

#include "torve/common/Messages.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/NumberText.h"

namespace torve::identification {

namespace {

// A job-file integer in print form: a blank before a value of 0 or more, a blank after every one.
std::string PrintInteger(int value) {
  return (value >= 0 ? " " : "") + std::to_string(value) + " ";
}

// Cuts or pads the text to exactly `width` characters between the apostrophes: "CV1" at width 4
// gives 'CV1 '.
std::string Apostrophed(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return "'" + field + "'";
}

// The first tag-table row named `name` (16 characters); a blank tag when there is none.
const common::Tag& RowOf(const common::TagTable& tags, const std::string& name) {
  // Static, because the caller receives a reference that must outlive this call.
  static const common::Tag kNoTag;
  for (int row = 1; row <= tags.NumTags; ++row) {
    if (tags.Tags[row].TagName == name) return tags.Tags[row];
  }
  return kNoTag;
}

// Appends the inputs first..first+count-1 left out, counting them.
int CheckGroup(InputCheck& check, const common::TagTable& tags, const InputFlags& excluded,
               int first, int count) {
  int omitted = 0;
  for (int i = first; i < first + count; ++i) {
    // An excluded input joins those Zero_check has already marked, so one that is both still and
    // excluded is counted and listed once.
    if (excluded[i] == kYes) check.InputOmitted[i] = 1;
    if (check.InputOmitted[i] == 1) {
      ++omitted;
      check.message += tags.InputNames[i] + common::CrLf;
    }
  }
  return omitted;
}

}  // namespace

InputCheck Zero_check(const IdentData& data, const common::TagTable& tags,
                      const InputFlags& excludedInputs, int startPoint, int endPoint) {
  InputCheck check;
  const int inputs = std::min(tags.NumInputs(), kMaxDataTags);
  for (int i = 1; i <= inputs; ++i) {
    // Adds up the sizes of the steps between neighbouring points, so a rise and an equal fall do
    // not cancel: 5, 7, 5 gives 4. When endPoint is not above startPoint no step is added and
    // every input counts as still.
    float moved = 0.0f;
    for (int j = startPoint; j <= endPoint - 1; ++j) {
      moved += std::abs(data.Input(i, j + 1) - data.Input(i, j));
    }
    check.InputOmitted[i] = moved == 0.0f ? 1 : 0;
  }
  check.OmittedMvCount = CheckGroup(check, tags, excludedInputs, 1, std::min(tags.NumMV, inputs));
  // DVs follow the MVs in the input numbering. The max keeps the count from going negative when
  // kMaxDataTags is below the number of MVs.
  check.OmittedDvCount =
      CheckGroup(check, tags, excludedInputs, tags.NumMV + 1, std::max(0, inputs - tags.NumMV));
  if (check.OmittedMvCount > 0 || check.OmittedDvCount > 0) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
    check.message =
        std::string("The Following Independent Variables Have NO Perturbations, or") +
        common::CrLf +
        "Have Been User Selected For Excluding From Identification Analysis:" + common::CrLf +
        check.message;
#pragma GCC diagnostic pop
  } else {
    check.message.clear();
  }
  return check;
}

std::optional<int> ResponseTimeAnswer(std::string_view answer) {
  // The current rounding mode rounds a half to the even neighbour.
  const double value = std::nearbyint(textio::LeadingNumber(answer).value_or(0.0));
  // Testing for "not inside the range" refuses a NaN as well, since its comparisons are all false.
  if (!(value >= kMinResponseTime && value <= kMaxResponseTime)) return std::nullopt;
  return static_cast<int>(value);
}

std::string IdentJobFileBytes(std::string_view controllerName, const textio::DateTimeFields& now,
                              const common::TagTable& tags, const IdentOptions& options,
                              const InputCheck& inputs, const IdentJobRange& range) {
  std::string bytes;
  for (const std::string& line : textio::ControllerFileHeader(controllerName, now)) {
    bytes += line + common::CrLf;
  }
  const int numCv = std::min(tags.NumCV, kMaxDataTags);
  int identified = 0;
  // Uses the same test as the CV loop below, so that the count in the file agrees with the CV
  // lines that follow it.
  for (int k = 1; k <= numCv; ++k) identified += options.CvIdentify[k] == kYes ? 1 : 0;
  bytes += std::to_string(identified) + "," + std::to_string(tags.NumMV - inputs.OmittedMvCount) +
           "," + std::to_string(tags.NumDV - inputs.OmittedDvCount) + "," +
           std::to_string(range.PointCount) + "," + std::to_string(range.ResponseTime) + "," +
           std::to_string(range.StartPoint) + "," + std::to_string(range.EndPoint) + common::CrLf;
  for (int k = 1; k <= numCv; ++k) {
    if (options.CvIdentify[k] != kYes) continue;
    // The flags and the transform are found by the output's name, not by its number; a name
    // without a row gets the fields of the blank tag.
    const common::Tag& tag = RowOf(tags, tags.OutputNames[k]);
    bytes += Apostrophed(tags.OutputNames[k], 16) + "," + Apostrophed({&tag.TagRampFlag, 1}, 1) +
             "," + Apostrophed({&tag.TagAnalyzerFlag, 1}, 1) + "," +
             PrintInteger(options.CvDetrend[k]) + "," + PrintInteger(options.CvFilterLevel[k]) +
             "," + PrintInteger(options.CvFirstOrder[k]) + "," + Apostrophed(tag.TagTransform, 4) +
             common::CrLf;
  }
  const int numInputs = std::min(tags.NumInputs(), kMaxDataTags);
  for (int k = 1; k <= numInputs; ++k) {
    if (inputs.InputOmitted[k] != 0) continue;
    const common::Tag& tag = RowOf(tags, tags.InputNames[k]);
    bytes += Apostrophed(tags.InputNames[k], 16) + "," + Apostrophed({&tag.TagSpFlag, 1}, 1) + "," +
             Apostrophed(tag.TagTransform, 4) + common::CrLf;
  }
  return bytes;
}

}  // namespace torve::identification
