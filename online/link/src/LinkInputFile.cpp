#include "LinkInputFile.h"

#include <algorithm>
#include <string>
#include <vector>

#include "torve/common/ControllerName.h"
#include "torve/common/Limits.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Report.h"
#include "torve/processlink/Messages.h"
#include "torve/textio/Lines.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/NumberText.h"

namespace torve::processlink {
namespace {

using namespace std::chrono;

// A file still short this long after it was first seen so is given up.
constexpr seconds ShortFileLimit{5};
// A file that may still be in writing is taken when unchanged this long after it was first seen.
constexpr milliseconds SecondLookDelay{500};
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

// Unsure: every required value was read, but the writer may not have finished: the last value
// taken stands on a last line without its line end, or optional values are missing.
enum class Parse { Complete, Unsure, Short };

struct Parsed {
  Parse outcome = Parse::Short;
  std::vector<float> values{};  // by link index, of a file not short
};

// Takes the header and the values of one read of the file.
Parsed ParseFile(online::OnlineState& state, const std::string& text, std::size_t count,
                 int firstOptional) {
  std::vector<std::string> lines = textio::SplitLines(text);
  const std::size_t lineCount = lines.size();
  textio::ListReader reader(std::move(lines));
  const auto name = reader.NextItem();
  const auto date = reader.NextItem();
  const auto time = reader.NextItem();
  if (!name || !date || !time) return {};
  state.Displayed.FileDate = common::FixedWidth(*date, FileDateWidth);
  state.Displayed.FileTime = common::FixedWidth(*time, FileTimeWidth);
  Parsed parsed{Parse::Complete, std::vector<float>(count, 0.0f)};
  for (std::size_t k = 1; k < count; ++k) {
    const auto item = reader.NextItem();
    if (!item) {
      if (static_cast<int>(k) < firstOptional) return {};
      parsed.outcome = Parse::Unsure;  // this and every later optional value read 0
      continue;
    }
    const auto value = textio::ParseFloat(*item);
    if (!value) return {};
    parsed.values[k] = *value;
  }
  const bool lastLineOpen = !text.empty() && text.back() != '\n';
  if (lastLineOpen && reader.LastItemLine() + 1 == lineCount) parsed.outcome = Parse::Unsure;
  return parsed;
}

// Whether an unsure read of the file at `version` may be taken: the same version was seen
// unsure at a look long enough before. A new version is remembered for the next look.
bool SameAtSecondLook(InputFileLooks& looks, const online::FileVersionSlot& version) {
  const auto now = forms::Env().Clock().Monotonic();
  if (!version) {
    looks.unsure.reset();
    return false;
  }
  if (!looks.unsure || looks.unsure->version != *version) {
    looks.unsure = InputFileLooks::UnsureVersion{*version, now};
    return false;
  }
  return now - looks.unsure->since >= SecondLookDelay;
}

}  // namespace

bool RecheckDue(const InputFileLooks& looks) {
  return looks.shortSince && forms::Env().Clock().Monotonic() - *looks.shortSince < ShortFileLimit;
}

long long AgeSeconds(system_clock::time_point then, system_clock::time_point now) {
  return (floor<seconds>(now) - floor<seconds>(then)).count();
}

long long DataAgeLimitSeconds(const online::OnlineState& state, int entry) {
  return 3LL * state.LinkPeriod[entry] + state.QueuePeriod[entry] + 5;
}

InputFileResult ReadLinkInputFile(online::OnlineState& state, int entry, std::span<float> values,
                                  int firstOptional, InputFileLooks& looks) {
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
    looks.reset();
    return {};
  }

  std::filesystem::path reading = path;
  auto text = online::OpenTextForInput(state, reading);
  if (!text) {
    reading = paths->in0;
    text = online::OpenTextForInput(state, reading);
  }
  if (!text) return {InputFileRead::Unopened, version};
  // Taken after the read: a write during the read gives a version the next look does not find.
  const online::FileVersionSlot readVersion = online::VersionOf(reading);
  Parsed parsed = ParseFile(state, *text, values.size(), firstOptional);
  if (parsed.outcome == Parse::Unsure && SameAtSecondLook(looks, readVersion)) {
    parsed.outcome = Parse::Complete;
  }
  if (parsed.outcome == Parse::Complete) {
    std::copy(parsed.values.begin() + 1, parsed.values.end(), values.begin() + 1);
    looks.reset();
    return {InputFileRead::Complete, version, reading};
  }
  if (parsed.outcome == Parse::Short) looks.unsure.reset();
  if (!looks.shortSince) looks.shortSince = forms::Env().Clock().Monotonic();
  if (RecheckDue(looks)) return {InputFileRead::Incomplete, version, reading};
  state.FileEofText =
      online::GeneralDate(forms::Env().Clock().Now()) + IncompleteInputFileNote + reading.string();
  return {InputFileRead::Short, version, reading};
}

}  // namespace torve::processlink
