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
// A file is quiet once its writer has left it alone this long: its time is this old, or a look this
// long after another finds the same version and text. The display cycle looks again this soon.
constexpr milliseconds LookAgainDelay{500};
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

// Whole: every value read. TailMissing: every required value read, optional ones missing at the
// end (the writer may not have written them yet). LastValueOpen: every required value read, but
// the last value taken stands on a last line without its line end, so it may still be growing.
enum class Parse { Whole, TailMissing, Short, LastValueOpen };

struct Parsed {
  Parse outcome = Parse::Short;
  std::vector<float> values{};  // by link index, of a file whole or missing its tail
  std::string date{}, time{};   // of the header
};

// Takes the header and the values of one read of the file.
Parsed ParseFile(const std::string& text, std::size_t count, int firstOptional) {
  std::vector<std::string> lines = textio::SplitLines(text);
  const std::size_t lineCount = lines.size();
  textio::ListReader reader(std::move(lines));
  const auto name = reader.NextItem();
  const auto date = reader.NextItem();
  const auto time = reader.NextItem();
  if (!name || !date || !time) return {};
  Parsed parsed{Parse::Whole, std::vector<float>(count, 0.0f), *date, *time};
  for (std::size_t k = 1; k < count; ++k) {
    const auto item = reader.NextItem();
    if (!item) {
      if (static_cast<int>(k) < firstOptional) return {};
      parsed.outcome = Parse::TailMissing;  // this and every later optional value read 0
      continue;
    }
    const auto value = textio::ParseFloat(*item);
    if (!value) return {};
    parsed.values[k] = *value;
  }
  const bool lastLineOpen = !text.empty() && text.back() != '\n';
  if (lastLineOpen && reader.LastItemLine() + 1 == lineCount) return {Parse::LastValueOpen};
  return parsed;
}

// Whether a file read whole, or missing only its optional tail, is quiet enough to be taken: the
// same version (`before` and `after` its read) and either written LookAgainDelay or more ago or
// found the same, text and all, by a look that long before. A file missing its tail is taken only
// on that second look. A version not taken is remembered for the next look.
bool Quiet(InputFileLooks& looks, Parse outcome, const online::FileVersionSlot& before,
           const online::FileVersionSlot& after, const std::string& text) {
  if (!before || before != after) {
    looks.seen.reset();
    return false;
  }
  const auto now = forms::Env().Clock().Monotonic();
  if (looks.seen && looks.seen->version == *after && looks.seen->text == text) {
    if (now - looks.seen->since >= LookAgainDelay) return true;
  } else {
    looks.seen = InputFileLooks::SeenVersion{*after, text, now};
  }
  return outcome == Parse::Whole && forms::Env().Clock().Now() - after->time >= LookAgainDelay;
}

}  // namespace

bool RecheckDue(const InputFileLooks& looks) {
  const auto now = forms::Env().Clock().Monotonic();
  const auto recent = [&](const auto& since) { return since && now - *since < ShortFileLimit; };
  return recent(looks.shortSince) || recent(looks.unsettledSince);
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
  online::FileVersionSlot before = version;
  auto text = online::OpenTextForInput(state, reading);
  if (!text) {
    reading = paths->in0;
    before = online::VersionOf(reading);
    text = online::OpenTextForInput(state, reading);
  }
  if (!text) return {InputFileRead::Unopened, version};
  const online::FileVersionSlot after = online::VersionOf(reading);
  Parsed parsed = ParseFile(*text, values.size(), firstOptional);
  const auto now = forms::Env().Clock().Monotonic();
  if (parsed.outcome == Parse::Whole || parsed.outcome == Parse::TailMissing) {
    if (Quiet(looks, parsed.outcome, before, after, *text)) {
      std::copy(parsed.values.begin() + 1, parsed.values.end(), values.begin() + 1);
      state.Displayed.FileDate = common::FixedWidth(parsed.date, FileDateWidth);
      state.Displayed.FileTime = common::FixedWidth(parsed.time, FileTimeWidth);
      looks.reset();
      return {InputFileRead::Complete, version, reading};
    }
    if (!looks.unsettledSince) looks.unsettledSince = now;
    return {InputFileRead::Incomplete, version, reading};
  }
  looks.seen.reset();
  if (!looks.shortSince) looks.shortSince = now;
  if (now - *looks.shortSince < ShortFileLimit)
    return {InputFileRead::Incomplete, version, reading};
  const std::string reason = parsed.outcome == Parse::LastValueOpen ? LastValueOpenNote : "";
  state.FileEofText = online::GeneralDate(forms::Env().Clock().Now()) + IncompleteInputFileNote +
                      reading.string() + reason;
  return {InputFileRead::Short, version, reading, reason};
}

}  // namespace torve::processlink
