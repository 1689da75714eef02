#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ForeignFile.h"
#include "NameTable.h"
#include "torve/common/HeaderName.h"
#include "torve/common/HorizonSteps.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelFileReading.h"
#include "torve/common/RunFinding.h"
#include "torve/common/StepResponseFile.h"
#include "torve/fs/Resolve.h"
#include "torve/library/LibraryFiles.h"
#include "torve/library/StepResponses.h"
#include "torve/library/TagModelReaders.h"

namespace torve::library {
namespace {

constexpr std::int32_t kUnreadable = 1;
constexpr std::int32_t kBadHorizon = 2;
constexpr std::int32_t kDefaultTimeUnit = 60;

// A digit '0' to '3' names the step-response file <NAME>.tw<digit>.
bool IsStepResponseFileDigit(char source) {
  return source >= '0' && source <= '3';
}

// A refusal of a file the run cannot take: one event-log entry naming file, line and item, and the
// text for the error report.
std::int32_t Refuse(const LibraryContext& ctx, const ControllerCommon& cc, const std::string& text,
                    std::string* refusalText) {
  LOG_EVENT(ctx, cc.CTRL_NAME, ".TV2", text);
  if (refusalText) *refusalText = text;
  return kUnreadable;
}

static_assert(kMaxSteps == common::MaxHorizonSteps);

// The horizon in controller intervals, of the horizon every program takes (at most 480 minutes);
// 0 when it is not 1..2880 steps, with the finding every program says before a run.
std::int32_t TakeHorizon(ControllerCommon& cc, const common::ModelFileHead& head,
                         std::string_view modelFile, std::int32_t intervalSeconds,
                         std::string* refusalText) {
  cc.HORIZON_AUX = head.horizonAux;
  cc.MAXSS = HorizonSteps(common::ModelHorizonInUse(head.horizon), cc.STEPS_PER_MIN);
  if (cc.MAXSS > kMaxSteps || cc.MAXSS < 1) {
    cc.MAXSS = 0;  // no horizon that a later loop could take beyond the tables
    const auto finding =
        common::HorizonRunFinding(std::string(modelFile), head.horizon, intervalSeconds);
    if (finding && refusalText) *refusalText = finding->Text();
    return kBadHorizon;
  }
  return 0;
}

// The pairs the model file holds: first-order responses now, step-response sources marked in
// PAIR_SOURCE. The reading gives each pair's input as the data area numbers it: the MVs, then the
// feedforwards.
std::int32_t TakePairs(const LibraryContext& ctx, ControllerCommon& cc,
                       const common::ModelFileItems& items, ResponseRefill& refill,
                       std::int32_t intervalSeconds) {
  const char defaultSource = items.head.currentModelFile;
  for (const common::ModelPair& pair : items.pairs) {
    const int c = pair.cv;
    const int j = pair.input;
    char source = defaultSource;
    if (pair.source != ' ') source = pair.source;
    cc.PAIR_SOURCE(c, j) = ' ';
    if (IsStepResponseFileDigit(source)) {
      cc.PAIR_SOURCE(c, j) = source;  // read from <NAME>.tw<digit> below
      continue;
    }
    // "Z" gives a zero response.
    const float gain = source == ' ' ? pair.gain : 0.0f;
    FirstOrderResponse(cc, c, j, gain, pair.tau, pair.delay, intervalSeconds);
    refill.Written(c, j);
    if (!ResponseIsFinite(cc, c, j)) {
      LOG_EVENT(ctx, cc.CTRL_NAME, ".TV2", "a first-order response that is not finite");
      return kUnreadable;
    }
  }
  return 0;
}

// One step-response file: every model whose pair is still marked with `digit` becomes that pair's
// response.
std::int32_t TakeStepResponseFile(const LibraryContext& ctx, ControllerCommon& cc,
                                  ResponseRefill& refill, const common::TagTable& names,
                                  const std::string& fileName, char digit,
                                  std::int32_t intervalSeconds, std::string* refusalText) {
  auto lines = OPEN_WITH_RETRY(ctx, cc.CTRL_NAME, fileName);
  if (!lines) return kUnreadable;
  const common::StepResponseRead read =
      common::ReadStepResponseLines(*lines, common::NameColumns::Quoted);
  if (!read.Complete) {
    return Refuse(ctx, cc, "File " + fileName + ", " + read.Refusal + common::NotReadText,
                  refusalText);
  }
  const int unit = read.Data.TimeUnit.value_or(kDefaultTimeUnit);
  for (const common::StepResponseModel& model : read.Data.Models) {
    const int c = common::FindName(names.OutputNames, 0, cc.NCV, model.CvName);
    const int j = common::FindName(names.InputNames, 0, cc.NMV + cc.NFF, model.InputName);
    if (c == 0 || j == 0 || cc.PAIR_SOURCE(c, j) != digit) continue;
    cc.PAIR_SOURCE(c, j) = ' ';
    FileResponse(cc, c, j, model.Ordinates, unit, intervalSeconds);
    refill.Written(c, j);
    if (!ResponseIsFinite(cc, c, j)) {
      LOG_EVENT(ctx, cc.CTRL_NAME, ".TV2", "a step response that is not finite in " + fileName);
      return kUnreadable;
    }
  }
  return 0;
}

}  // namespace

std::int32_t READ_MODEL_FILE(const LibraryContext& ctx, ControllerCommon& cc,
                             std::string_view modelFile, std::string_view workFile,
                             std::string_view stepBase, std::int32_t mode,
                             std::int32_t intervalSeconds, std::string* refusalText) {
  if (intervalSeconds < 1) return kBadHorizon;
  const bool keepResponses =
      mode == 1 && fs::FindFile(ctx.folder / std::string(workFile)).has_value();
  // Every exit of a reading that fills the responses anew leaves the table as if it had been
  // cleared first.
  std::optional<ResponseRefill> refill;
  if (!keepResponses) {
    cc.PAIR_SOURCE.Fill(' ');
    refill.emplace(cc);
    cc.STEPS_PER_MIN = StepsPerMinute(intervalSeconds);
  }
  const auto lines = OPEN_WITH_RETRY(ctx, cc.CTRL_NAME, modelFile);
  if (!lines) return kUnreadable;
  if (RefusedAsEmpty(ctx, cc, modelFile, *lines, ".TV2", refusalText) ||
      RefusedAsForeign(ctx, cc, modelFile, *lines, common::HeaderControllerName(*lines), ".TV2",
                       refusalText)) {
    return kUnreadable;
  }
  auto read = common::ReadModelFileLines(std::string(modelFile), *lines, NameTableOf(cc));
  if (const auto* refusal = std::get_if<common::LineRefusal>(&read)) {
    return Refuse(ctx, cc, refusal->Text(), refusalText);
  }
  const common::ModelFileItems& items = std::get<common::ModelFileItems>(read);
  if (const std::int32_t status =
          TakeHorizon(cc, items.head, modelFile, intervalSeconds, refusalText)) {
    return status;
  }
  if (keepResponses) return 0;

  if (const std::int32_t status = TakePairs(ctx, cc, items, *refill, intervalSeconds)) {
    return status;
  }
  const common::TagTable names = NameTableOf(cc);
  for (const common::StepResponseFileUse& use : common::StepResponseFilesInUse(items)) {
    const std::string fileName = std::string(stepBase.substr(0, stepBase.find(' '))) + use.digit;
    // A missing file is what every program finds before it runs the controller.
    if (!fs::FindFile(ctx.folder / fileName)) {
      const common::RunFinding finding = common::MissingStepResponseFinding(
          std::string(modelFile), fileName, names.OutputNames[use.cv], names.InputNames[use.input]);
      if (refusalText) *refusalText = finding.Text();
      return kUnreadable;
    }
    if (const std::int32_t status =
            TakeStepResponseFile(ctx, cc, *refill, names, fileName, use.digit, intervalSeconds,
                                 refusalText)) {
      return status;
    }
    // Pairs the file does not hold keep a zero response; the file is not read again for them.
    for (auto& mark : cc.PAIR_SOURCE.v) {
      if (mark == use.digit) mark = ' ';
    }
  }
  refill->Finish();
  return SELECT_TRAJECTORY(cc);
}

}  // namespace torve::library
