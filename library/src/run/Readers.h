#pragma once
// The run driver's side of the readers: the four controller-file readers in their order with the
// error numbers their failures give, and the two readings of torvedbs.tvx (the run flag and name
// on platform "HP", the stop request online).

#include <cstdint>
#include <optional>
#include <string>

#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"

namespace torve::library {

// Runs READ_TAG_FILE, READ_MODEL_FILE, READ_TUNING_FILE and READ_PROCESS_FILE on the files of
// CTRL_NAME, each only when the one before succeeded. Returns 0 or the run's error number: 1, 2, 3
// for the first three readers; for the process data 4 (no MV on computer control, in a control
// call only: a predict call goes on), 5, 6, 7, 8 (also for a simulation file online or a process
// file in a workbench call), 14 or 15 (a process file the reading refused, whatever the call). A
// reader's refusal of its file, naming file and line, goes
// to `refusal` when given.
std::int32_t RunReaders(ControllerCommon& cc, const LibraryContext& ctx, std::int32_t mode,
                        std::int32_t interval, std::string* refusal = nullptr);

// Maps the process-data reader's status to the run's error number (0: the run goes on).
std::int32_t ProcessDataError(std::int32_t status, std::int32_t runFlag);

// The run flag of a call's command: 0 for "CONTROL ", 1 (predict) for anything else.
std::int32_t RunFlagOfCommand(const Name8& command);

// Platform "HP": the run flag (first record) and the controller name (second record) of
// torvedbs.tvx. A missing or short file falls back to the call: `callName` and the run flag of
// `command`, which must then be "CONTROL " or "PREDICT " (else nothing).
struct HpRunData {
  std::int32_t runFlag = 0;
  Name8 name;
};
std::optional<HpRunData> ReadHpRunData(const LibraryContext& ctx, const Name8& callName,
                                       const Name8& command);

// The first integer of the third record of torvedbs.tvx; nothing when the file is missing or short.
std::optional<std::int32_t> ReadStopFileRunFlag(const LibraryContext& ctx, const Name8& ctrlName);

}  // namespace torve::library
