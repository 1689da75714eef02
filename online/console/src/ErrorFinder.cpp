/*
 * Checks the tuning of a controller's CVs, MVs and DVs against itself and against the process
 * values, and returns the problems as one text with a line for each. FindLimitErrors first refuses
 * counts that do not fit the tables, then hands one ProblemList through the three checks, so CV
 * lines come before MV lines and DV lines come last. A problem found does not stop the checks
 * after it, and the input is only read.
 */
#include "torve/console/ErrorFinder.h"

#include <stdexcept>

#include "torve/common/Text.h"

namespace torve::console {
namespace {

// States are compared exactly, with their trailing blanks.
constexpr const char* On = "ON  ";
constexpr const char* Off = "OFF ";
constexpr const char* Bad = "BAD ";
constexpr const char* Yes = "YES ";
// Fills the four characters by itself, so it has no trailing blank.
constexpr const char* Computer = "COMP";

constexpr const char* OutsideValidText = ": Outside Valiid Limits ";

// The counts become loop bounds over the tables, so one outside its range must throw before any
// entry is read. Zero and the maximum itself are accepted.
void CheckCount(int count, int most, const char* what) {
  if (count < 0 || count > most) {
    throw std::out_of_range(std::string(what) + " count " + std::to_string(count) +
                            " outside 0 to " + std::to_string(most));
  }
}

// Gathers the lines in the order of the Add calls. The condition is an argument, so each check is
// a single call that adds nothing when its condition is false.
class ProblemList {
 public:
  explicit ProblemList(std::string crlf) : crlf_(std::move(crlf)) {}
  // Trims the blanks after the tag, so "TI1   " and an MV size below zero give "TI1: MV Size
  // Cannot Be Less Than 0.0 " and the line break.
  void Add(const std::string& tag, bool problem, const char* text) {
    if (problem) text_ += common::TrimRight(tag) + text + crlf_;
  }
  // For problems of the controller as a whole, which have no tag in front.
  void Add(bool problem, const char* text) { Add("", problem, text); }
  // With no problem found the caller gets NoLimitErrorsText, not an empty text.
  std::string Text() const { return common::TrimRight(text_).empty() ? NoLimitErrorsText : text_; }

 private:
  std::string crlf_;
  std::string text_;
};

// The limits must not fall in the order valid low, low low, low, high, high high, valid high. Each
// neighbouring pair is compared on its own, and equal neighbours raise no line.
void CheckCvs(const ErrorFinderInput& in, ProblemList& list) {
  const int numCV = in.tags.NumCV;
  int penaltiesAtMostZero = 0;
  for (int i = 1; i <= numCV; ++i) {
    const common::CvTuning& t = in.tuning.Cv[i];
    const common::CvProcess& p = in.process.Cv[i];
    const std::string& tag = in.tags.OutputNames[i];
    list.Add(tag, t.CvValidLow > t.CvTargetLowLow, ": CV Valid Low Should be Less Than CV Low Low");
    list.Add(tag, t.CvTargetLowLow > t.CvTargetLow, ": CV Low Low Should be Less Than CV Low ");
    list.Add(tag, t.CvTargetLow > t.CvTargetHigh, ": CV Low Should be Less Than CV High ");
    list.Add(tag, t.CvTargetHigh > t.CvTargetHighHigh,
             ": CV High Should be Less Than CV High High ");
    list.Add(tag, t.CvTargetHighHigh > t.CvValidHigh,
             ": CV High High Should be Less Than CV Valid High ");
    // A critical CV must be exactly ON, so any other status is reported. The MV and DV checks
    // object only to OFF.
    list.Add(tag, t.CvCritical == Yes && (p.CvStatus != On || p.CvQuality == Bad),
             ": Critical and OFF/CALC/BAD ");
    list.Add(tag, p.CvProcessValue > t.CvValidHigh || p.CvProcessValue < t.CvValidLow,
             OutsideValidText);
    list.Add(tag, t.CvPenaltyLow < 0 || t.CvPenaltyHigh < 0, ": Invalid Hi/Lo Penalty ");
    list.Add(tag, t.CvMaxDevHigh < 0 || t.CvMaxDevLow < 0, ": Max Dev Hi/Low is Negative ");
    if (t.CvPenaltyLow <= 0) ++penaltiesAtMostZero;
    if (t.CvPenaltyHigh <= 0) ++penaltiesAtMostZero;
  }
  // Each CV has two penalties, so with 3 CVs the count must reach 6. One penalty above zero is
  // enough to keep this line out.
  list.Add(penaltiesAtMostZero == 2 * numCV, "All CV Penalties Are <= 0.0");
}

void CheckMvs(const ErrorFinderInput& in, ProblemList& list) {
  const int numMV = in.tags.NumMV;
  // Starts true and is cleared by the first move size above zero.
  bool allMovesAtMostZero = true;
  bool anyInComputer = false;
  for (int i = 1; i <= numMV; ++i) {
    const common::MvTuning& t = in.tuning.Mv[i];
    const common::MvProcess& p = in.process.Mv[i];
    const std::string& tag = in.tags.InputNames[i];
    const bool offOrBad = p.MvQuality == Bad || p.MvStatus == Off;
    list.Add(tag, t.MvValidLow > t.MvLimitLow, ": MV Valid Low Should be Less Than MV Low");
    list.Add(tag, t.MvLimitLow > t.MvLimitHigh, ": MV Low Should be Less Than MV High ");
    list.Add(tag, t.MvLimitHigh > t.MvValidHigh, ": MV High Should be Less Than MV Valid High ");
    list.Add(tag, t.MvMoveSize < 0, ": MV Size Cannot Be Less Than 0.0 ");
    list.Add(tag, t.MvCritical == Yes && offOrBad, ": Critical and OFF/BAD ");
    list.Add(tag, p.MvMode == Computer && offOrBad, ": COMPuter Mode and OFF/BAD ");
    // The process table keeps the present setpoint as the initial one.
    list.Add(tag, p.MvSetpointInitial > t.MvValidHigh || p.MvSetpointInitial < t.MvValidLow,
             OutsideValidText);
    if (t.MvMoveSize > 0) allMovesAtMostZero = false;
    if (p.MvMode == Computer) anyInComputer = true;
  }
  list.Add(allMovesAtMostZero, "ALL MV Move Size Are <= 0.0");
  // Asked only in mode ON. The mode text is padded, hence the trimming, and a controller in
  // PREDICT may have no MV in computer mode.
  list.Add(!anyInComputer && common::TrimRight(in.controllerMode) == "ON",
           "CONTROL Mode and No MV in COMPuter Mode");
}

void CheckDvs(const ErrorFinderInput& in, ProblemList& list) {
  for (int i = 1; i <= in.tags.NumDV; ++i) {
    const common::DvTuning& t = in.tuning.Dv[i];
    const common::DvProcess& p = in.process.Dv[i];
    // The DV names follow the MV names in the same table: with 4 MVs, the second DV is at index 6.
    const std::string& tag = in.tags.InputNames[in.tags.NumMV + i];
    list.Add(tag, t.DvValidLow > t.DvValidHigh, ": DV Valid Low Should be Less Than DV Valid High");
    list.Add(tag, t.DvCritical == Yes && (p.DvQuality == Bad || p.DvStatus == Off),
             ": Critical and OFF/BAD ");
    list.Add(tag, p.DvProcessValue > t.DvValidHigh || p.DvProcessValue < t.DvValidLow,
             OutsideValidText);
  }
}

}  // namespace

std::string FindLimitErrors(const ErrorFinderInput& input) {
  CheckCount(input.tags.NumCV, common::MaxCV, "CV");
  CheckCount(input.tags.NumMV, common::MaxMV, "MV");
  CheckCount(input.tags.NumDV, common::MaxDV, "DV");
  ProblemList list(input.crlf);
  CheckCvs(input, list);
  CheckMvs(input, list);
  CheckDvs(input, list);
  return list.Text();
}

}  // namespace torve::console
