#pragma once
// The text of the library's three result files, line by line (without line ends):
//   <NAME>.tv8  the error report, or the input echo of a run whose readers all succeeded;
//   <NAME>.tv9  the solution: opening block, one section per pass, closing block;
//   <NAME>.tvo  the final values of every MV and CV, written only after a successful run.
// Each begins with the library file header (name, date, time). Values in .tv9 and .tvo are plant
// values limited to -1.0E6 .. 1.0E6, except the moves on the .tv9 MV lines; the input echo shows
// the values as the library holds them after its readers (model units, times in steps).

#include <string>
#include <utility>
#include <vector>

#include "torve/library/ControllerCommon.h"
#include "torve/textio/Lines.h"

namespace torve::library {

// The error report: the header and "  ERROR #" with the number as I2 and its text. Numbers 11 and
// 16 to 19 have no text and give the header alone; a number below 1 takes the text of number 1.
// A `cause` that is not empty (a reader's refusal naming file and line) follows as a line of its
// own, indented as the error line.
std::vector<std::string> ErrorReportLines(const Name8& name, int number, const DateTime& when,
                                          const std::string& cause = {});

// The input echo of the run, stamped with the run's date and time.
std::vector<std::string> InputEchoLines(const ControllerCommon& cc);

// The solution file, collected block by block in the order the run produces them.
class SolutionFile {
 public:
  // `buffer`: room to collect the bytes in (emptied first).
  explicit SolutionFile(std::string buffer = {}) : out_(std::move(buffer)) {}

  // Header, SIMNUM, MAXSS and the opening block: the held CV values, the free prediction of every
  // step and the MV setpoints.
  void WriteOpening(const ControllerCommon& cc);
  // One pass: the first move of every MV (divided by its scale multiplier), the CV limits, the MV
  // limits and, when there are feedforwards, their values.
  void WritePass(const ControllerCommon& cc);
  // "SIMULATION RESULTS:", SIMNUM + passes, and the CV and MV trajectories of rows 1..2 x MAXSS.
  void WriteClosing(const ControllerCommon& cc, int passes);

  const std::string& Bytes() const { return out_.Bytes(); }
  // The bytes, handed over; the file is left empty.
  std::string Take() { return out_.Take(); }

 private:
  textio::LineWriter out_;
};

// The final values: per MV and then per CV the three values of its result block row, limited.
std::vector<std::string> FinalValuesLines(const ControllerCommon& cc);

}  // namespace torve::library
