#pragma once
// The step-response model files <NAME>.tw0 .. <NAME>.tw3 (and the identification screen's
// model-plot files <NAME>.tmp and .tm2): a three-line header, the horizon line, then per model a
// CV-name line, an input-name line and the horizon's ordinates y(1)..y(H).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torve::common {

inline constexpr const char* StepResponseOrdinateFormat = "#.000000E+00";
inline constexpr int StepResponseOrdinatesPerLine = 5;

struct StepResponseModel {
  std::string CvName;     // 16 characters, blank-padded
  std::string InputName;  // 16 characters, blank-padded
  std::vector<float> Ordinates;
  bool operator==(const StepResponseModel&) const = default;
};

struct StepResponseFileData {
  std::string Name;  // the header's items without their quotes
  std::string Date;
  std::string Time;
  int Horizon = 0;
  int HorizonAux = 0;  // carried over by every writer, acted on by no reader
  // The model time unit in seconds; nothing in a file of the older layout, whose horizon line
  // holds only the horizon and the second integer.
  std::optional<int> TimeUnit;
  std::vector<StepResponseModel> Models;
};

// Where the names stand on their lines: after an opening apostrophe (columns 2-17, the model
// files) or in columns 1-16 (the model-plot files).
enum class NameColumns { Quoted, Plain };
// What a line of nothing but blanks before a CV-name line means: the end of the models (the
// model view's reading) or nothing (the utilities' reading).
enum class BlankLines { EndModels, Skip };

struct StepResponseRead {
  StepResponseFileData Data;  // the header and every model read whole before any failure
  // True when the whole file was read; false when the header, a name line or an ordinate could
  // not be read (an end of file inside a model, a word among the ordinates, a bad horizon line).
  bool Complete = false;
  // Why an ordinate line was refused (OrdinateLinesRefusal); empty for any other failure.
  std::string Refusal;
};

// The refusal of the ordinate lines of one model, from line index `first` of `lines` on, for
// `count` ordinates read as free-form numbers over as many lines as they take: the line that holds
// the last ordinate holds no more, since what stands after it would be dropped and an ordinate
// more anywhere before would shift every later step. "Line <n>: Item <k> Is An Ordinate Beyond
// The Horizon Of <count>"; nothing when the ordinates end with their line, or the lines end first
// (which the reading reports itself).
std::optional<std::string> OrdinateLinesRefusal(const std::vector<std::string>& lines,
                                                std::size_t first, int count);

// The horizon a step-response file reports when line 4 holds one beyond the 16-bit range.
inline constexpr int kBeyondHorizonRange = 32768;

// Reads a step-response file from its bytes (CR LF or LF line ends). The horizon is the leading
// number of line 4 rounded to an integer; a horizon below 0 makes the read incomplete with no
// model, one beyond the 16-bit range too, with kBeyondHorizonRange as the file's horizon. Every
// model gets exactly H ordinates, read as free-form numbers separated by blanks, commas or line
// ends; the rest of the line holding the last is dropped.
[[nodiscard]] StepResponseRead ReadStepResponseFile(std::string_view bytes, NameColumns names,
                                                    BlankLines blanks);

// Where the two blanks around each ordinate stand: before it (the workbench's layout) or after it
// (the layout of files converted from other controllers' models).
enum class OrdinateBlanks { Before, After };

// The bytes of a step-response file, CR LF line ends: the name blank-padded or cut to 8
// characters, date and time, each in double quotes; "H,aux,unit" (unit 60 when the data holds
// none); per model the two names in apostrophes, padded to 16, then the ordinates, each as
// "#.000000E+00" with two blanks before or after it, five to a line, a shorter last line closed by
// one more blank.
[[nodiscard]] std::string StepResponseFileText(const StepResponseFileData& data,
                                               OrdinateBlanks blanks = OrdinateBlanks::Before);

// The lines of one model in that layout.
void AppendStepResponseModel(std::vector<std::string>& lines, const StepResponseModel& model,
                             OrdinateBlanks blanks = OrdinateBlanks::Before);

}  // namespace torve::common
