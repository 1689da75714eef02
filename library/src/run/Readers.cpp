#include "run/Readers.h"

#include <string>

#include "torve/library/ControllerReaders.h"
#include "torve/textio/FreeFormatReader.h"
#include "torve/textio/Lines.h"

namespace torve::library {
namespace {

constexpr const char* kStopFile = "torvedbs.tvx";

std::optional<textio::FreeFormatReader> OpenStopFile(const LibraryContext& ctx) {
  std::optional<std::vector<std::string>> lines = ReadFolderFileLines(ctx, kStopFile);
  if (!lines) return std::nullopt;
  return textio::FreeFormatReader(std::move(*lines));
}

}  // namespace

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

std::int32_t RunReaders(ControllerCommon& cc, const LibraryContext& ctx,
                        const ControllerFiles& files, std::int32_t mode, std::int32_t interval) {
  if (READ_TAG_FILE(cc, ctx, files.Name("tv1")) != 0) return 1;
  if (READ_MODEL_FILE(cc, ctx, files.Name("tv2"), files.Name("tvk"), files.Name("tw"), mode,
                      interval) != 0) {
    return 2;
  }
  if (READ_TUNING_FILE(cc, ctx, files.Name("tv3")) != 0) return 3;
  std::int32_t status = READ_PROCESS_FILE(cc, ctx, cc.PASS_NO, files.Name("tv4"),
                                          files.Name("tvs"), mode, cc.START_MODE_AT_ENTRY,
                                          interval);
  if ((mode == -1 && cc.SIMTIM <= 0) || (mode == 1 && cc.SIMTIM > 0)) status = 5;
  return ProcessDataError(status, cc.RUN_FLAG);
}

void WriteStateFile(ControllerCommon& cc, const LibraryContext& ctx, const ControllerFiles& files) {
  WRITE_STATE_FILE(cc, ctx, files.Name("tvs"));
}

HpRunData ReadHpRunData(const LibraryContext& ctx, const Name8& callName) {
  HpRunData data;
  data.name = callName;
  std::optional<textio::FreeFormatReader> in = OpenStopFile(ctx);
  if (!in) return data;
  std::int32_t flag = 0;
  std::string name;
  if (in->Read({flag}) != textio::ReadResult::kOk) return data;
  if (in->Read({textio::FreeTarget(name, 8)}) != textio::ReadResult::kOk) return data;
  data.runFlag = flag;
  data.name = name;
  return data;
}

std::optional<std::int32_t> ReadStopFileRunFlag(const LibraryContext& ctx) {
  std::optional<textio::FreeFormatReader> in = OpenStopFile(ctx);
  if (!in) return std::nullopt;
  std::int32_t flag = 0;
  if (in->SkipRecord() != textio::ReadResult::kOk || in->SkipRecord() != textio::ReadResult::kOk ||
      in->Read({flag}) != textio::ReadResult::kOk) {
    return std::nullopt;
  }
  return flag;
}

}  // namespace torve::library
