/*
 * Examines tuning and process data and reports limits out of order, values outside their validity
 * limits, critical variables out of service and unusable penalties or move sizes. FindLimitErrors
 * passes one Report through the CV, MV and DV checks, then adds the finding made for the tuning
 * file, if there is one. The data is only read. The checks are independent of each other, so one
 * variable can appear on several lines.
 */
#include "torve/simulation/LimitErrors.h"

#include "torve/common/RunFinding.h"
#include "torve/common/Text.h"

namespace torve::simulation {
namespace {

class Report {
 public:
  void Finding(const std::string& name, const char* text) {
    // Trailing blanks of the name are dropped because the text begins with its own colon, which
    // should follow the name directly.
    text_ += common::TrimRight(name) + text + "\r\n";
  }
  void Summary(const std::string& text) { text_ += text + "\r\n"; }
  // An empty report becomes a fixed text, so a check without findings still gives the caller
  // something to show.
  std::string Text() const { return text_.empty() ? NoLimitErrorsText : text_; }

 private:
  std::string text_;
};

void CheckCvs(const common::TagTable& tags, const common::TuningData& tuning,
              const common::ProcessData& data, Report& report) {
  // Counts single penalties, not CVs: each CV can add up to two.
  int penaltiesAtOrBelowZero = 0;
  for (int i = 1; i <= tags.NumCV; ++i) {
    const auto& t = tuning.Cv[i];
    const auto& p = data.Cv[i];
    const auto& name = tags.OutputNames[i];
    // Comparing each limit with its next neighbour is enough to prove the whole chain from valid
    // low to valid high. Only a strict reversal is reported: a low and a high of 50 pass.
    if (t.CvValidLow > t.CvTargetLowLow)
      report.Finding(name, ": CV Valid Low Should be Less Than CV Low Low");
    if (t.CvTargetLowLow > t.CvTargetLow)
      report.Finding(name, ": CV Low Low Should be Less Than CV Low ");
    if (t.CvTargetLow > t.CvTargetHigh)
      report.Finding(name, ": CV Low Should be Less Than CV High ");
    if (t.CvTargetHigh > t.CvTargetHighHigh)
      report.Finding(name, ": CV High Should be Less Than CV High High ");
    if (t.CvTargetHighHigh > t.CvValidHigh)
      report.Finding(name, ": CV High High Should be Less Than CV Valid High ");
    // Here any CV status other than "ON  " counts as out of service. The MV and DV checks are
    // narrower and look for "OFF ".
    if ((p.CvQuality == "BAD " || p.CvStatus != "ON  ") && t.CvCritical == "YES ")
      report.Finding(name, ": Critical and OFF/CALC/BAD ");
    // The validity limits themselves are inside: with limits 0 and 100, a value of 100 is not
    // reported.
    if (p.CvProcessValue > t.CvValidHigh || p.CvProcessValue < t.CvValidLow)
      report.Finding(name, ": Outside Valiid Limits ");
    // Zero is accepted here and counts only towards the summary after the loop. Two negative
    // penalties still give one line.
    if (t.CvPenaltyLow < 0 || t.CvPenaltyHigh < 0) report.Finding(name, ": Invalid Hi/Lo Penalty ");
    if (t.CvMaxDevHigh < 0 || t.CvMaxDevLow < 0)
      report.Finding(name, ": Max Dev Hi/Low is Negative ");
    // Each comparison adds 0 or 1, so penalties of 0 and 5 add 1.
    penaltiesAtOrBelowZero += (t.CvPenaltyLow <= 0) + (t.CvPenaltyHigh <= 0);
  }
  // With 3 CVs the line needs a count of 6; a single positive penalty suppresses it.
  if (penaltiesAtOrBelowZero == 2 * tags.NumCV) report.Summary("All CV Penalties Are <= 0.0");
}

void CheckMvs(const common::TagTable& tags, const common::TuningData& tuning,
              const common::ProcessData& data, Report& report) {
  int moveSizesAtOrBelowZero = 0;
  int notInComputer = 0;
  for (int i = 1; i <= tags.NumMV; ++i) {
    const auto& t = tuning.Mv[i];
    const auto& p = data.Mv[i];
    const auto& name = tags.InputNames[i];
    // Shared by the critical and the computer-mode checks, so a critical MV in "COMP" mode that is
    // off gets both lines.
    const bool offOrBad = p.MvStatus == "OFF " || p.MvQuality == "BAD ";
    if (t.MvValidLow > t.MvLimitLow)
      report.Finding(name, ": MV Valid Low Should be Less Than MV Low");
    if (t.MvLimitLow > t.MvLimitHigh) report.Finding(name, ": MV Low Should be Less Than MV High ");
    if (t.MvLimitHigh > t.MvValidHigh)
      report.Finding(name, ": MV High Should be Less Than MV Valid High ");
    if (t.MvMoveSize < 0) report.Finding(name, ": MV Size Cannot Be Less Than 0.0 ");
    if (offOrBad && t.MvCritical == "YES ") report.Finding(name, ": Critical and OFF/BAD ");
    if (offOrBad && p.MvMode == "COMP") report.Finding(name, ": COMPuter Mode and OFF/BAD ");
    // The initial setpoint is the one tested; the previous setpoint is not looked at.
    if (p.MvSetpointInitial > t.MvValidHigh || p.MvSetpointInitial < t.MvValidLow)
      report.Finding(name, ": Outside Valiid Limits ");
    // Move sizes of 0 count here although the check above reports only negative ones.
    moveSizesAtOrBelowZero += t.MvMoveSize <= 0;
    notInComputer += p.MvMode != "COMP";
  }
  if (moveSizesAtOrBelowZero == tags.NumMV) report.Summary("ALL MV Move Size Are <= 0.0");
  if (notInComputer == tags.NumMV) report.Summary("No MV in COMPuter Mode");
}

void CheckDvs(const common::TagTable& tags, const common::TuningData& tuning,
              const common::ProcessData& data, Report& report) {
  for (int i = 1; i <= tags.NumDV; ++i) {
    const auto& t = tuning.Dv[i];
    const auto& p = data.Dv[i];
    // DV names follow those of the MVs: with 4 MVs, DV 1 is entry 5.
    const auto& name = tags.InputNames[tags.NumMV + i];
    if (t.DvValidLow > t.DvValidHigh)
      report.Finding(name, ": DV Valid Low Should be Less Than DV Valid High");
    // DVs have no operating limits, so only the validity pair and the state words are checked.
    if ((p.DvQuality == "BAD " || p.DvStatus == "OFF ") && t.DvCritical == "YES ")
      report.Finding(name, ": Critical and OFF/BAD ");
    if (p.DvProcessValue > t.DvValidHigh || p.DvProcessValue < t.DvValidLow)
      report.Finding(name, ": Outside Valiid Limits ");
  }
}

}  // namespace

std::string FindLimitErrors(const common::TagTable& tags, const common::TuningData& tuning,
                            const common::ProcessData& data,
                            const std::filesystem::path& tuningFile) {
  Report report;
  CheckCvs(tags, tuning, data, report);
  CheckMvs(tags, tuning, data, report);
  CheckDvs(tags, tuning, data, report);
  // The tuning file's own finding comes last, and no line is added when there is none.
  if (const auto finding = common::TuningRunFinding(tuningFile, tags, tuning)) {
    report.Summary(finding->Text());
  }
  return report.Text();
}

}  // namespace torve::simulation
