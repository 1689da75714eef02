#include "LinkInputFile.h"

#include <vector>

#include "torve/common/ControllerName.h"
#include "torve/common/Limits.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Report.h"
#include "torve/processlink/Messages.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/NumberText.h"

namespace torve::processlink {
namespace {

using namespace std::chrono;

// A file still short this long after it was first seen so is given up.
constexpr seconds ShortFileLimit{5};
constexpr std::size_t FileDateWidth = 10;  // "yyyy/mm/dd"
constexpr std::size_t FileTimeWidth = 8;   // "hh:mm:ss"

struct InputPaths {
  std::filesystem::path in, in0;
};

std::optional<InputPaths> PathsOf(const online::OnlineState& state, int entry) {
  const std::string name = common::TrimRight(state.QueueName[entry]);
  if (!common::IsUsableControllerName(name)) return std::nullopt;
  const std::filesystem::path folder = state.OnlineDir / name;
  return InputPaths{folder / (name + ".in"), folder / (name + ".in0")};
}

enum class Parse { Complete, Short };

// Takes the header and the values of one read of the file; the values are kept only when every
// one was taken.
Parse ParseFile(online::OnlineState& state, std::vector<std::string> lines, std::span<float> values,
                int firstOptional) {
  textio::ListReader reader(std::move(lines));
  const auto name = reader.NextItem();
  const auto date = reader.NextItem();
  const auto time = reader.NextItem();
  if (!name || !date || !time) return Parse::Short;
  state.Displayed.FileDate = common::FixedWidth(*date, FileDateWidth);
  state.Displayed.FileTime = common::FixedWidth(*time, FileTimeWidth);
  std::vector<float> read(values.size(), 0.0f);
  for (std::size_t k = 1; k < values.size(); ++k) {
    const auto item = reader.NextItem();
    if (!item) {
      if (static_cast<int>(k) < firstOptional) return Parse::Short;
      continue;  // the end of the file: this and every later optional value read 0
    }
    const auto value = textio::ParseFloat(*item);
    if (!value) return Parse::Short;
    read[k] = *value;
  }
  for (std::size_t k = 1; k < values.size(); ++k) values[k] = read[k];
  return Parse::Complete;
}

}  // namespace

bool RecheckDue(const ShortSince& shortSince) {
  return shortSince && forms::Env().Clock().Monotonic() - *shortSince < ShortFileLimit;
}

long long AgeSeconds(system_clock::time_point then, system_clock::time_point now) {
  return (floor<seconds>(now) - floor<seconds>(then)).count();
}

long long DataAgeLimitSeconds(const online::OnlineState& state, int entry) {
  return 3LL * state.LinkPeriod[entry] + state.QueuePeriod[entry] + 5;
}

InputFileResult ReadLinkInputFile(online::OnlineState& state, int entry, std::span<float> values,
                                  int firstOptional, ShortSince& shortSince) {
  const auto paths = PathsOf(state, entry);
  if (!paths) return {};
  std::filesystem::path path = paths->in;
  online::FileVersionSlot version = online::VersionOf(path);
  if (!version) {
    path = paths->in0;
    version = online::VersionOf(path);
  }
  if (!version ||
      AgeSeconds(version->time, forms::Env().Clock().Now()) > DataAgeLimitSeconds(state, entry)) {
    shortSince.reset();
    return {};
  }

  std::filesystem::path reading = path;
  auto lines = online::OpenForInput(state, reading);
  if (!lines) {
    reading = paths->in0;
    lines = online::OpenForInput(state, reading);
  }
  if (!lines) return {InputFileRead::Unopened, version};
  if (ParseFile(state, std::move(*lines), values, firstOptional) == Parse::Complete) {
    shortSince.reset();
    return {InputFileRead::Complete, version, reading};
  }
  if (!shortSince) shortSince = forms::Env().Clock().Monotonic();
  if (RecheckDue(shortSince)) return {InputFileRead::Incomplete, version, reading};
  state.FileEofText =
      online::GeneralDate(forms::Env().Clock().Now()) + IncompleteInputFileNote + reading.string();
  return {InputFileRead::Short, version, reading};
}

}  // namespace torve::processlink
