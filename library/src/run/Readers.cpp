/*
 * Fills the data area from the controller's files and reads the stop file, turning what goes wrong
 * into an error number or an empty result. RunReaders stops at the first failing reader and passes
 * the last one's status through ProcessDataError. OpenStopFile serves two readings of the same
 * file: ReadHpRunData takes records one and two, ReadStopFileRunFlag record three.
 */
#include "run/Readers.h"

#include <string>

#include "torve/library/LibraryFiles.h"
#include "torve/library/ProcessData.h"
#include "torve/library/TagModelReaders.h"
#include "torve/library/TuningFileReader.h"
#include "torve/textio/FreeFormatReader.h"

namespace torve::library {
namespace {

constexpr const char* kStopFile = "torvedbs.tvx";

std::optional<textio::FreeFormatReader> OpenStopFile(const LibraryContext& ctx,
                                                     const Name8& ctrlName) {
  std::optional<std::vector<std::string>> lines = OPEN_WITH_RETRY(ctx, ctrlName, kStopFile);
  if (!lines) return std::nullopt;
  return textio::FreeFormatReader(std::move(*lines));
}

}  // namespace

// Statuses 6 and 7 have numbers of their own; the others move up by 3, so 2 gives 5 and 5 gives 8.
// Status 1 ends the run only when `runFlag` is 0 or less.
std::int32_t ProcessDataError(std::int32_t status, std::int32_t runFlag) {
  switch (status) {
    case 0:
      return 0;
    case 1:
      return runFlag > 0 ? 0 : 4;
    case 6:
      return 14;
    case 7:
      return 15;
    default:
      return status + 3;
  }
}

// CTRL_NAME, RUN_FLAG, PASS_NO and START_MODE_AT_ENTRY must be set before the call, as they choose
// the files and decide how the process data is read and judged.
std::int32_t RunReaders(ControllerCommon& cc, const LibraryContext& ctx, std::int32_t mode,
                        std::int32_t interval, std::string* refusal) {
  const Name8& name = cc.CTRL_NAME;
  if (READ_TAG_FILE(ctx, cc, ControllerFileName(name, "tv1"), refusal) != 0) return 1;
  if (READ_MODEL_FILE(ctx, cc, ControllerFileName(name, "tv2"), ControllerFileName(name, "tvk"),
                      ControllerFileName(name, "tw"), mode, interval, refusal) != 0) {
    return 2;
  }
  if (READ_TUNING_FILE(ctx, cc, ControllerFileName(name, "tv3"), refusal) != 0) return 3;
  std::int32_t status = READ_PROCESS_FILE(ctx, cc, cc.PASS_NO, ControllerFileName(name, "tv4"),
                                          ControllerFileName(name, "tvs"), mode,
                                          cc.START_MODE_AT_ENTRY, interval, refusal);
  // A file the reading refused gave no run line: its refusal stands.
  if (status != kProcessUnreadable &&
      ((mode == -1 && cc.SIMTIM <= 0) || (mode == 1 && cc.SIMTIM > 0))) {
    // This replaces any other status the reader gave: mode -1 with SIMTIM 0 ends as error 8, even
    // where status 1 alone would let a predict call go on.
    status = 5;
  }
  return ProcessDataError(status, cc.RUN_FLAG);
}

std::int32_t RunFlagOfCommand(const Name8& command) {
  return command == "CONTROL " ? 0 : 1;
}

std::optional<HpRunData> ReadHpRunData(const LibraryContext& ctx, const Name8& callName,
                                       const Name8& command) {
  std::int32_t flag = 0;
  std::string name;
  std::optional<textio::FreeFormatReader> in = OpenStopFile(ctx, callName);
  // Flag and name count only together: when the file ends before the name, the flag already read
  // is dropped and the command decides.
  if (in && in->Read({flag}) == textio::ReadResult::kOk &&
      in->Read({textio::FreeTarget(name, 8)}) == textio::ReadResult::kOk) {
    return HpRunData{flag, Name8(name)};
  }
  // Without the file's run flag, only an explicit command may decide whether moves are made.
  if (!(command == "CONTROL ") && !(command == "PREDICT ")) return std::nullopt;
  // The command is one of the two accepted texts here, so the flag is 0 for control and 1 for
  // predict.
  return HpRunData{RunFlagOfCommand(command), callName};
}

std::optional<std::int32_t> ReadStopFileRunFlag(const LibraryContext& ctx, const Name8& ctrlName) {
  std::optional<textio::FreeFormatReader> in = OpenStopFile(ctx, ctrlName);
  if (!in) return std::nullopt;
  std::int32_t flag = 0;
  // The tests run from left to right, so two records are passed over before the flag is read. Any
  // failure gives nothing, which StopRequested takes as no stop request.
  if (in->SkipRecord() != textio::ReadResult::kOk || in->SkipRecord() != textio::ReadResult::kOk ||
      in->Read({flag}) != textio::ReadResult::kOk) {
    return std::nullopt;
  }
  return flag;
}

}  // namespace torve::library
