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

// Where the names stand on their lines: between apostrophes in columns 1 and 18 (the model
// files) or in columns 1-16 (the model-plot files).
enum class NameColumns { Quoted, Plain };

struct StepResponseRead {
  StepResponseFileData Data;  // the header and every model read whole before any refusal
  // True when the whole file was taken; false when it was refused.
  bool Complete = false;
  // Why the file was refused: "Line <n>: <reason>"; empty when it was taken.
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

// The one reading of a step-response file, shared by the workbench and the computation library,
// from its lines (CR LF or LF line ends). Line 4 holds one to three whole numbers
// (textio::WholeNumber): the horizon, 1 to 2880 ordinates; the second integer; the time unit, 1 to
// 32767 seconds (none in the older layout of one or two items). Then, up to the end of the file or
// a blank line after which only blank lines stand, per model a CV-name line, an input-name line and
// exactly H ordinates, finite 32-bit numbers separated by blanks, commas or line ends, the line
// holding the last holding no more (OrdinateLinesRefusal). The refusal names the first line out of
// place and its item.
[[nodiscard]] StepResponseRead ReadStepResponseLines(const std::vector<std::string>& lines,
                                                     NameColumns names);
// The same from the file's bytes.
[[nodiscard]] StepResponseRead ReadStepResponseFile(std::string_view bytes, NameColumns names);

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
