#include <optional>
#include <string>
#include <vector>

#include "ReaderSession.h"
#include "torve/common/ModelLines.h"
#include "torve/common/StepResponseFile.h"
#include "torve/fs/Resolve.h"
#include "torve/library/StepResponses.h"
#include "torve/library/TagModelReaders.h"

namespace torve::library {
namespace {

constexpr std::int32_t kUnreadable = 1;
constexpr std::int32_t kBadHorizon = 2;

char FirstChar(const std::string& s) {
  return s.empty() ? ' ' : s[0];
}

// Every digit names the step-response file <NAME>.tw<digit>.
bool IsStepResponseFileDigit(char source) {
  return source >= '0' && source <= '9';
}

// Model input of an input name: an MV's position, or NMV + a feedforward's; 0 when neither.
int FindInput(const ControllerCommon& cc, const Name16& name) {
  if (const int mv = FindName(cc.MV_NAMES, cc.NMV, name)) return mv;
  if (const int ff = FindName(cc.FF_NAMES, cc.NFF, name)) return cc.NMV + ff;
  return 0;
}

// Lines 1-5: the default source and the horizon. Returns 0, or the status of the failure.
std::int32_t ReadHorizon(ReaderSession& session, ControllerCommon& cc, char& defaultSource) {
  auto& reader = session.reader();
  std::string source;
  std::int32_t minutes = 0, aux = 0;
  if (!session.Skip(3) || !Ok(reader.Read({{source, 1}})) || !Ok(reader.Read({minutes, aux}))) {
    session.Log();
    return kUnreadable;
  }
  defaultSource = FirstChar(source);
  cc.HORIZON_AUX = aux;
  cc.MAXSS = HorizonSteps(minutes, cc.STEPS_PER_MIN);
  if (cc.MAXSS > kMaxSteps || cc.MAXSS < 1) {
    cc.MAXSS = 0;  // no horizon that a later loop could take beyond the tables
    return kBadHorizon;
  }
  return 0;
}

// The pair records: first-order responses now, step-response sources marked in PAIR_SOURCE.
std::int32_t ReadPairs(ReaderSession& session, std::string_view fileName, ControllerCommon& cc,
                       ResponseRefill& refill, char defaultSource, std::int32_t intervalSeconds) {
  auto& reader = session.reader();
  while (!session.OnlyBlankRecordsLeft()) {
    // A blank line ends the pairs, as it does for the programs with windows.
    const std::size_t at = reader.RecordIndex();
    const std::string& names = session.Lines()[at];
    if (names.find_first_not_of(' ') == std::string::npos) break;
    if (const auto refusal = common::ModelNamesLineRefusal(std::string(fileName), names, at + 1)) {
      session.Log(*refusal);
      return kUnreadable;
    }
    std::string cvName, inputName, source;
    float gain = 0.0f, tau = 0.0f, theta = 0.0f;
    if (!Ok(reader.Read({{cvName, 16}, {inputName, 16}, {source, 1}})) ||
        !Ok(reader.Read({gain, tau, theta}))) {
      session.Log();
      return kUnreadable;
    }
    const int c = FindName(cc.CV_NAMES, cc.NCV, Name16(cvName));
    const int j = FindInput(cc, Name16(inputName));
    if (c == 0 || j == 0) continue;
    char pairSource = ' ';
    if (defaultSource != ' ') pairSource = defaultSource;
    if (FirstChar(source) != ' ') pairSource = FirstChar(source);
    cc.PAIR_SOURCE(c, j) = ' ';
    if (IsStepResponseFileDigit(pairSource)) {
      cc.PAIR_SOURCE(c, j) = pairSource;  // read from <NAME>.tw<digit> below
      continue;
    }
    // "Z" and any other source that names no step-response file give a zero response.
    if (pairSource != ' ') gain = 0.0f;
    FirstOrderResponse(cc, c, j, gain, tau, theta, intervalSeconds);
    refill.Written(c, j);
    if (!ResponseIsFinite(cc, c, j)) {
      session.Log();
      return kUnreadable;
    }
  }
  return 0;
}

// One step-response file: every record whose pair is still marked with `digit` becomes that
// pair's response.
std::int32_t ReadStepResponseFile(const LibraryContext& ctx, ControllerCommon& cc,
                                  ResponseRefill& refill, const std::string& fileName, char digit,
                                  std::int32_t intervalSeconds) {
  auto lines = OPEN_WITH_RETRY(ctx, cc.CTRL_NAME, fileName);
  if (!lines) return kUnreadable;
  ReaderSession session(ctx, cc.CTRL_NAME, ".TV2", std::move(*lines));
  auto& reader = session.reader();
  std::int32_t count = 0, aux = 0, unit = 60;
  if (!session.Skip(3)) {
    session.Log();
    return kUnreadable;
  }
  if (!Ok(reader.Read({count, aux, unit}))) {
    unit = 60;
    if (!reader.BackRecord() || !Ok(reader.Read({count}))) {
      session.Log();
      return kUnreadable;
    }
  }
  // The tables hold at most 2880 ordinates; a time unit must be positive.
  if (count < 1 || count > kMaxSteps || unit < 1) {
    session.Log();
    return kUnreadable;
  }
  std::vector<float> ordinates(static_cast<std::size_t>(count));
  while (!session.OnlyBlankRecordsLeft()) {
    std::string cvName, inputName;
    if (!Ok(reader.Read({{cvName, 16}})) || !Ok(reader.Read({{inputName, 16}}))) {
      session.Log();
      return kUnreadable;
    }
    if (const auto refusal =
            common::OrdinateLinesRefusal(session.Lines(), reader.RecordIndex(), count)) {
      session.Log(fileName + ", " + *refusal);
      return kUnreadable;
    }
    if (!Ok(reader.ReadAll(ordinates))) {
      session.Log();
      return kUnreadable;
    }
    const int c = FindName(cc.CV_NAMES, cc.NCV, Name16(cvName));
    const int j = FindInput(cc, Name16(inputName));
    if (c == 0 || j == 0 || cc.PAIR_SOURCE(c, j) != digit) continue;
    cc.PAIR_SOURCE(c, j) = ' ';
    FileResponse(cc, c, j, ordinates, unit, intervalSeconds);
    refill.Written(c, j);
    if (!ResponseIsFinite(cc, c, j)) {
      session.Log();
      return kUnreadable;
    }
  }
  return 0;
}

}  // namespace

std::int32_t READ_MODEL_FILE(const LibraryContext& ctx, ControllerCommon& cc,
                             std::string_view modelFile, std::string_view workFile,
                             std::string_view stepBase, std::int32_t mode,
                             std::int32_t intervalSeconds) {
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
  auto lines = OPEN_WITH_RETRY(ctx, cc.CTRL_NAME, modelFile);
  if (!lines) return kUnreadable;
  ReaderSession session(ctx, cc.CTRL_NAME, ".TV2", std::move(*lines));
  char defaultSource = ' ';
  if (const std::int32_t status = ReadHorizon(session, cc, defaultSource)) return status;
  if (keepResponses) return 0;

  if (const std::int32_t status =
          ReadPairs(session, modelFile, cc, *refill, defaultSource, intervalSeconds)) {
    return status;
  }
  for (int c = 1; c <= cc.NCV; ++c) {
    for (int j = 1; j <= cc.NMV + cc.NFF; ++j) {
      const char digit = cc.PAIR_SOURCE(c, j);
      if (!IsStepResponseFileDigit(digit)) continue;
      const std::string fileName = std::string(stepBase.substr(0, stepBase.find(' '))) + digit;
      if (const std::int32_t status =
              ReadStepResponseFile(ctx, cc, *refill, fileName, digit, intervalSeconds)) {
        return status;
      }
      // Pairs the file does not hold keep a zero response; the file is not read again for them.
      for (auto& mark : cc.PAIR_SOURCE.v) {
        if (mark == digit) mark = ' ';
      }
    }
  }
  refill->Finish();
  return SELECT_TRAJECTORY(cc);
}

}  // namespace torve::library
