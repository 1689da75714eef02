/*
 * Turns the controller data area into fixed-column text: an error report, an echo of the inputs,
 * the solution file and the final values. The functions ending in Lines return their text to the
 * caller, while SolutionFile writes to its own writer, where WriteOpening reserves the buffer and
 * so belongs before the passes and the closing block. In the solution file, values go through
 * PlantValue and are then held to the report range, except for the moves. Rows carry few labels,
 * so a reader depends on the index order of the variables and on the counts written ahead of them.
 */
#include "results/ResultFiles.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "run/Units.h"
#include "torve/library/LibraryFiles.h"
#include "torve/library/Transforms.h"
#include "torve/textio/EditFormat.h"

namespace torve::library {
namespace {

using textio::FormatLines;
using textio::FormatValue;

// The position in the table is the error number, so an entry inserted in the middle would give
// every later number the wrong text. ErrorReportLines leaves out the numbered line for an entry
// without text and for numbers past the end.
constexpr std::array<std::string_view, 21> kErrorTexts = {
    "",
    " - FILE TV1 INCORRECT NUMBER OF TAGS/TIME/SCALE PARAMETERS",
    " - FILE TV2 INVALID MODELFILE NAME,MODEL DATA OR MAXIMUM HORIZON TIME",
    " - TUNING FILE SYNTAX OR LIMITS:HI/LO/XFORM OR ALL MVMOV = 0",
    " - NO MV ON COMPUTER, OR OFF MV ON COMPUTER",
    " - CRITICAL VARIABLE IS OFF OR BAD, OR VALIDITY CHECK FAILURE",
    " - NO VALID OLD VALUES, PVs MAY BE ALSO BAD",
    " - INCORRECT OPTIMIZER CODE",
    " - SIMULATION (NOT PROCESS) FILE ENCOUNTERED",
    " - UNABLE TO MAKE MATRIX A FROM WORK FILE",
    " - IN RHS CALC; POSSIBLY BAD INITIAL VALUES",
    "",
    " - OPTIMIZER: INCOMPATIBLE HARD CONSTRAINTS",
    " - REVISED SIMULATION CONDITIONS INCORRECT",
    " - PROCESS VALUE XFORMATION ERROR",
    " - PROCESS FILE SYNTAX READ ERROR",
    " - INCORRECT CONTROLLER NAME OR RUN COMMAND",
    "",
    "",
    "",
    " - INCORRECT TORVENTX.DLL VERSION",
};

// Takes the lines by value so that their strings can be moved instead of copied; one format call
// may deliver several lines.
void Append(std::vector<std::string>& to, std::vector<std::string> lines) {
  for (auto& line : lines) to.push_back(std::move(line));
}

std::vector<std::string> Header(const ControllerCommon& cc) {
  return LibraryHeaderLines(cc.CTRL_NAME.View(), cc.RUN_DATE_TIME);
}

// Plant values of one quantity of every variable of a kind, limited to the report range, into
// `list` (emptied first): the blocks of many rows reuse one list instead of allocating per row.
template <typename Value>
const std::vector<float>& PlantList(std::vector<float>& list, int count, Value value) {
  // Clearing keeps the allocated capacity, which is what makes reuse across rows worthwhile. The
  // returned reference is the caller's own list and changes with the next call.
  list.clear();
  for (int n = 1; n <= count; ++n) list.push_back(LimitToReportRange(value(n)));
  return list;
}

template <typename Value>
std::vector<float> PlantList(int count, Value value) {
  // For a block written once: the list is returned by value and lives until the statement that
  // writes it is finished.
  std::vector<float> list;
  PlantList(list, count, value);
  return list;
}

void Lines(textio::LineWriter& out, std::vector<std::string> lines) {
  out.Lines(lines);
}

// The values as "(8F12.4)" lines.
void EightPerLine(textio::LineWriter& out, const std::vector<float>& values) {
  out.FixedFields(values, 8, 12, 4);
}

// The bytes EightPerLine writes for `count` values, line ends included.
std::size_t EightPerLineBytes(int count) {
  const std::size_t values = static_cast<std::size_t>(std::max(count, 0));
  // Twelve characters per value plus two for each line end, with at least one line even for an
  // empty list. Ten values take 120 + 2 x 2 = 124 bytes, none takes 2.
  return values * 12 + std::max<std::size_t>((values + 7) / 8, 1) * 2;
}

// About the size of the whole solution file, to collect it in one buffer: the opening block, one
// pass per simulated step (at least one), the closing block, and room for the short lines.
std::size_t SolutionBytes(const ControllerCommon& cc) {
  // Negative counts are raised to 0 before the cast, since a negative value converted to an
  // unsigned type would ask for an enormous buffer.
  const std::size_t steps = static_cast<std::size_t>(std::max(cc.MAXSS, 0));
  const std::size_t passes = static_cast<std::size_t>(std::max(cc.SIMTIM, 1));
  const std::size_t moveLine = 2 + 5 + 16 + 1 + 12 + 2;
  // Mirrors WritePass: one line per MV, the high and low limits of the CVs, those of the MVs, then
  // the feedforward values. A change to the lines written there should be followed here to keep
  // the estimate close.
  const std::size_t pass = static_cast<std::size_t>(std::max(cc.NMV, 0)) * moveLine +
                           EightPerLineBytes(2 * cc.NCV) + EightPerLineBytes(2 * cc.NMV) +
                           EightPerLineBytes(cc.NFF);
  // One CV row for the held values and one for each prediction step, then a row of MV set-points.
  // With MAXSS = 60 that makes 61 CV rows here, and 120 CV and 120 MV rows in the closing block.
  const std::size_t opening = (steps + 1) * EightPerLineBytes(cc.NCV) + EightPerLineBytes(cc.NMV);
  const std::size_t closing = 2 * steps * (EightPerLineBytes(cc.NCV) + EightPerLineBytes(cc.NMV));
  return opening + passes * pass + closing + 1024;
}

void EchoTags(const ControllerCommon& cc, std::vector<std::string>& lines) {
  for (int c = 1; c <= cc.NCV; ++c) {
    Append(lines,
           FormatLines("(A16,2I4)", {cc.CV_NAMES(c).Str(), cc.CV_ANALYZER(c), cc.CV_RAMP(c)}));
  }
  for (int i = 1; i <= cc.NMV; ++i) Append(lines, FormatLines("(A16)", {cc.MV_NAMES(i).Str()}));
  for (int f = 1; f <= cc.NFF; ++f) Append(lines, FormatLines("(A16)", {cc.FF_NAMES(f).Str()}));
}

void EchoTuning(const ControllerCommon& cc, std::vector<std::string>& lines) {
  lines.emplace_back("TUNING DATA FOR TRAJECTORY, CV AND MV");
  // Every second trajectory entry is echoed, starting with the first: NP = 5 gives entries 1, 3
  // and 5, and with NP = 6 the last entry is not shown.
  for (int p = 1; p <= cc.NP; p += 2) {
    Append(lines, FormatLines("(I5,F10.2)", {cc.TRAJ_TIME(p), cc.TRAJ_PENALTY(p)}));
  }
  for (int c = 1; c <= cc.NCV; ++c) {
    // The thirteen values match the repeat count of the format, which keeps each CV on one line; a
    // value added here needs the count raised too.
    Append(lines,
           FormatLines("(13F13.3)", {cc.CV_HI(c), cc.CV_LO(c), cc.CV_PEN_HIHI(c), cc.CV_PEN_HI(c),
                                     cc.CV_PEN_LOLO(c), cc.CV_PEN_LO(c), cc.CV_PEN_RAMP(c),
                                     cc.CV_HIHI(c), cc.CV_LOLO(c), cc.CV_VALID_HI(c),
                                     cc.CV_VALID_LO(c), cc.CV_MAXDEV_HI(c), cc.CV_MAXDEV_LO(c)}));
  }
  for (int i = 1; i <= cc.NMV; ++i) {
    // MV_ACTION is the one integer and must stay seventh, where the format has its I4 field.
    Append(lines, FormatLines("(6F13.3,I4,2F13.3)",
                              {cc.MV_HI(i), cc.MV_LO(i), cc.MV_MOVE_SIZE(i), cc.MV_MOVE_PENALTY(i),
                               cc.MV_MOVE_COST(i), cc.MV_REST_VALUE(i), cc.MV_ACTION(i),
                               cc.MV_VALID_HI(i), cc.MV_VALID_LO(i)}));
  }
  Append(lines, FormatLines("(2X,'SOLN PASS = ',I3,';   MOVE SUP TYPE = ',I3)",
                            {cc.SOLN_PASS, cc.MOVE_SUP_TYPE}));
}

void EchoProcess(const ControllerCommon& cc, std::vector<std::string>& lines) {
  lines.emplace_back("PROCESS DATA FOR CVs,MVs AND FFs");
  for (int c = 1; c <= cc.NCV; ++c) {
    Append(lines, FormatLines("(2F13.3,3X,A4,3X,A4,3X,A4)",
                              {cc.CV_PV(c), cc.CV_HOLD(c), cc.CV_QUALITY(c).Str(),
                               cc.CV_STATUS(c).Str(), cc.CV_CRITICAL(c).Str()}));
  }
  for (int i = 1; i <= cc.NMV; ++i) {
    Append(lines,
           FormatLines("(2F13.3,3X,A4,3X,A4,3X,A4,3X,A4,3X,I2)",
                       {cc.MV_SP(i), cc.MV_HOLD(i), cc.MV_QUALITY(i).Str(), cc.MV_STATUS(i).Str(),
                        cc.MV_CRITICAL(i).Str(), cc.MV_MODE(i).Str(), cc.MV_ATW(i)}));
  }
  for (int f = 1; f <= cc.NFF; ++f) {
    Append(lines, FormatLines("(2F13.3,3X,A4,3X,A4,3X,A4)",
                              {cc.FF_PV(f), cc.FF_HOLD(f), cc.FF_QUALITY(f).Str(),
                               cc.FF_STATUS(f).Str(), cc.FF_CRITICAL(f).Str()}));
  }
  // Without a simulation time the echo ends here, so the noise lines are left out together with
  // the simulation line.
  if (cc.SIMTIM < 1) return;
  // SIMNUM stands before SIMTIM here, the reverse of the count line that InputEchoLines writes.
  Append(lines, FormatLines("('SIMULATION DATA - NUMBER,TIME,PRINT,PLOT,OPT:',5I5)",
                            {cc.SIMNUM, cc.SIMTIM, cc.PRINT, cc.PLOT, cc.OPT}));
  for (int c = 1; c <= cc.NCV; ++c) {
    Append(lines, FormatLines("(2F10.4)", {cc.CV_NOISE_BIAS(c), cc.CV_NOISE_VAR(c)}));
  }
}

}  // namespace

std::vector<std::string> ErrorReportLines(const Name8& name, int number, const DateTime& when,
                                          const std::string& cause) {
  std::vector<std::string> lines = LibraryHeaderLines(name.View(), when);
  // A number below 1 borrows the text of error 1, but the line still shows the number as it was
  // passed.
  const int textOf = number < 1 ? 1 : number;
  // The range test has to come first, because it guards the table access after it. A number of 21
  // or more yields no numbered line, though the cause below is still reported.
  if (textOf < static_cast<int>(kErrorTexts.size()) && !kErrorTexts[textOf].empty()) {
    lines.push_back("  ERROR #" + textio::EditI(number, 2) + std::string(kErrorTexts[textOf]));
  }
  if (!cause.empty()) lines.push_back("  " + cause);
  return lines;
}

std::vector<std::string> InputEchoLines(const ControllerCommon& cc) {
  std::vector<std::string> lines = Header(cc);
  lines.emplace_back("  NCV  NMV  NFF SIMTIMSIMNUM MAXSS");
  Append(lines, FormatLines("(2X,I3,3I5,I7,I6)",
                            {cc.NCV, cc.NMV, cc.NFF, cc.SIMTIM, cc.SIMNUM, cc.MAXSS}));
  EchoTags(cc, lines);
  EchoTuning(cc, lines);
  EchoProcess(cc, lines);
  return lines;
}

void SolutionFile::WriteOpening(const ControllerCommon& cc) {
  // Reserved before the first line, so that the buffer need not grow step by step while the passes
  // are collected.
  out_.Reserve(SolutionBytes(cc));
  out_.Lines(Header(cc));
  Lines(out_, FormatLines("(I4)", {cc.SIMNUM}));
  // Tells a reader how many prediction rows follow the row of held values.
  Lines(out_, FormatLines("(I4)", {cc.MAXSS}));
  EightPerLine(out_, PlantList(cc.NCV, [&](int c) {
                 return PlantValue(cc, TagOfCv(cc, c), cc.CV_HOLD(c));
               }));
  std::vector<float> row;
  for (int k = 1; k <= cc.MAXSS; ++k) {
    // Each row holds all CVs at one step k, so the block runs through time from top to bottom.
    EightPerLine(out_, PlantList(row, cc.NCV, [&](int c) {
                   return PlantValue(cc, TagOfCv(cc, c), cc.FREE_PRED(c, k));
                 }));
  }
  EightPerLine(
      out_, PlantList(cc.NMV, [&](int i) { return PlantValue(cc, TagOfMv(cc, i), cc.MV_SP(i)); }));
}

void SolutionFile::WritePass(const ControllerCommon& cc) {
  for (int i = 1; i <= cc.NMV; ++i) {
    // A move is a change and not a position, so it is only divided by the tag's scale and takes
    // neither PlantValue nor the report range. A move of 0.5 with a scale of 0.1 prints as 5.0000.
    // The scale must not be 0.
    const float move = cc.STEP_MOVES(i, 1) / cc.TAG_SCALE(TagOfMv(cc, i));
    Lines(out_, FormatLines("(2X,'MV: ',A16,1X,F12.4)", {cc.MV_NAMES(i).Str(), move}));
  }
  std::vector<float> limits;
  for (int c = 1; c <= cc.NCV; ++c) {
    const int tag = TagOfCv(cc, c);
    // High and low alternate CV by CV and wrap after eight values: five CVs give ten values, eight
    // on the first line and two on the second.
    limits.push_back(LimitToReportRange(PlantValue(cc, tag, cc.CV_HI(c))));
    limits.push_back(LimitToReportRange(PlantValue(cc, tag, cc.CV_LO(c))));
  }
  EightPerLine(out_, limits);
  // Emptied so that the MV limits start on a line of their own instead of following the CV values.
  limits.clear();
  for (int i = 1; i <= cc.NMV; ++i) {
    const int tag = TagOfMv(cc, i);
    limits.push_back(LimitToReportRange(PlantValue(cc, tag, cc.MV_HI(i))));
    limits.push_back(LimitToReportRange(PlantValue(cc, tag, cc.MV_LO(i))));
  }
  EightPerLine(out_, limits);
  // Leaves without a feedforward row; an empty list would still produce a line end, as
  // EightPerLineBytes counts it.
  if (cc.NFF < 1) return;
  EightPerLine(out_, PlantList(cc.NFF, [&](int f) {
                 return PlantValue(cc, TagOfFeedforward(cc, f), cc.FF_PV(f));
               }));
}

void SolutionFile::WriteClosing(const ControllerCommon& cc, int passes) {
  out_.Line("SIMULATION RESULTS:");
  // The simulation number advanced by the passes made: SIMNUM 4 with 3 passes prints 7.
  Lines(out_, FormatLines("(I6)", {cc.SIMNUM + passes}));
  std::vector<float> row;
  // The trajectories span twice MAXSS rows. All CV rows come before the first MV row, so a reader
  // needs MAXSS from the opening block to find where the MVs begin.
  for (int r = 1; r <= 2 * cc.MAXSS; ++r) {
    EightPerLine(out_, PlantList(row, cc.NCV, [&](int c) {
                   return PlantValue(cc, TagOfCv(cc, c), cc.CV_TRAJECTORY(c, r));
                 }));
  }
  for (int r = 1; r <= 2 * cc.MAXSS; ++r) {
    EightPerLine(out_, PlantList(row, cc.NMV, [&](int i) {
                   return PlantValue(cc, TagOfMv(cc, i), cc.MV_TRAJECTORY(i, r));
                 }));
  }
}

// The MVs come before the CVs, three values to a line. The result blocks are only held to the
// report range and not passed through PlantValue, so they print in the units they are stored in.
std::vector<std::string> FinalValuesLines(const ControllerCommon& cc) {
  std::vector<std::string> lines = Header(cc);
  for (int i = 1; i <= cc.NMV; ++i) {
    Append(lines, FormatLines("(3F16.6)", {LimitToReportRange(cc.MV_RESULT_BLOCK(i, 1)),
                                           LimitToReportRange(cc.MV_RESULT_BLOCK(i, 2)),
                                           LimitToReportRange(cc.MV_RESULT_BLOCK(i, 3))}));
  }
  for (int c = 1; c <= cc.NCV; ++c) {
    Append(lines, FormatLines("(3F16.6)", {LimitToReportRange(cc.CV_RESULT_BLOCK(c, 1)),
                                           LimitToReportRange(cc.CV_RESULT_BLOCK(c, 2)),
                                           LimitToReportRange(cc.CV_RESULT_BLOCK(c, 3))}));
  }
  return lines;
}

}  // namespace torve::library
