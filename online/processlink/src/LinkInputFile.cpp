#include "LinkInputFile.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "torve/common/ControllerName.h"
#include "torve/common/Limits.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Report.h"
#include "torve/processlink/Messages.h"
#include "torve/processlink/QuietLooks.h"
#include "torve/textio/Lines.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/NumberText.h"

namespace torve::processlink {
namespace {

using namespace std::chrono;

// A file still short this long after it was first seen so is given up.
constexpr seconds ShortFileLimit{5};
constexpr std::size_t FileDateWidth = 10;  // "yyyy/mm/dd"
constexpr std::size_t FileTimeWidth = 8;   // "hh:mm:ss"

// The input file, its previous copy, and the file whose writes tell the time of the folder's file
// system (ReadFileSystemClock).
struct InputPaths {
  std::filesystem::path in, in0, clockProbe;
};

std::optional<InputPaths> PathsOf(const online::OnlineState& state, int entry) {
  const std::string name = common::TrimRight(state.Queue.Name(entry));
  if (!common::IsUsableControllerName(name)) return std::nullopt;
  const std::filesystem::path folder = state.StartUp().OnlineDir / name;
  return InputPaths{folder / (name + ".in"), folder / (name + ".in0"), folder / (name + ".clk")};
}

// Whole: every value read. TailMissing: every required value read, optional ones missing at the
// end (the writer may not have written them yet). LastValueOpen: every required value read, but
// the last value taken stands on a last line without its line end, so it may still be growing.
// ExtraText: every value read, and more than line ends after the last (another copy appended, a
// stray line): which values are meant cannot be told.
enum class Parse { Whole, TailMissing, Short, LastValueOpen, ExtraText };

struct Parsed {
  Parse outcome = Parse::Short;
  std::vector<float> values{};  // by link index, of a file whole or missing its tail
  std::string date{}, time{};   // of the header
};

// Whether only blanks and line ends stand in the rest of the reader's lines.
bool NothingLeft(textio::ListReader& reader) {
  while (const auto rest = reader.NextLine()) {
    if (rest->find_first_not_of(" \t\r") != std::string::npos) return false;
  }
  return true;
}

// Takes the header and the values of one read of the file; what follows them counts only when
// they are the file's whole layout.
Parsed ParseFile(const std::string& text, std::size_t count, int firstOptional,
                 InputLayout layout) {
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
  if (layout == InputLayout::Whole && !NothingLeft(reader)) return {Parse::ExtraText};
  return parsed;
}

// Why a file not taken was not, said after its path.
const char* ReasonOf(Parse outcome) {
  switch (outcome) {
    case Parse::LastValueOpen:
      return LastValueOpenNote;
    case Parse::ExtraText:
      return ExtraTextNote;
    case Parse::Short:
      return ValuesMissingNote;
    case Parse::Whole:
    case Parse::TailMissing:
      break;
  }
  return NeverQuietNote;
}

// Whether nothing was written to the file after it was put in place: its change time, which the
// rename that put it there set, lies after the latest moment its contents may have been written
// (a write after the rename sets both times alike; on whole-second times the change must come in
// a later second).
bool NothingWrittenSincePutInPlace(const online::HeldReading& reading) {
  return reading.changedAfter > reading.after.time &&
         reading.changedAfter >= LatestWrite(reading.after);
}

// Whether a file read whole, or missing only its optional tail, may be taken: `unchanged` across
// its read, and either a new file put in place whole (`newFile`: another file number than at the
// last look) and left alone since (NothingWrittenSincePutInPlace), or quiet: written
// LookAgainDelay or more before now by its latest possible write time, or proved quiet by two
// looks (ProvesQuiet; `fileSystemClock` the file system's clock read just before this read). A file
// missing its tail, and a file whose time lies ahead of this program's clock (which tells
// nothing), are taken only by two looks. A version not taken is remembered for the next look.
bool Quiet(InputFileLooks& looks, Parse outcome, const online::HeldReading& reading, bool unchanged,
           bool newFile, const std::optional<online::FileSystemClockReading>& fileSystemClock) {
  if (!unchanged) {
    looks.seen.reset();
    return false;
  }
  if (outcome == Parse::Whole && newFile && NothingWrittenSincePutInPlace(reading)) return true;
  const auto now = forms::Env().Clock().Monotonic();
  if (ProvesQuiet(looks.seen, {reading.after, reading.text, now, fileSystemClock})) return true;
  const auto wallNow = forms::Env().Clock().Now();
  return outcome == Parse::Whole && reading.after.time <= wallNow &&
         wallNow - LatestWrite(reading.after) >= LookAgainDelay;
}

// The values of the file put aside by another (renamed over) when it proves quiet all the same:
// read again through the opening an earlier look held, whole and unchanged across the read and
// still the version and text that look saw in place, it is proved quiet by the same two looks as
// the file in place (ProvesQuiet: a re-read may be the first look made after its last possible
// write). A writer that renames a new copy into place more often than a whole-second file system
// can tell a later write from the rename is served so, with values about a second old. A re-read
// that finds it changed since, or changing across the read, gives it up, so that the next file put
// aside is looked at: a file written after the look that saw it in place is never taken so.
std::optional<Parsed> QuietPutAside(
    InputFileLooks& looks, const std::optional<online::FileSystemClockReading>& fileSystemClock,
    std::size_t count, int firstOptional, InputLayout layout) {
  const std::optional<online::HeldReading> again = online::ReadHeldAgain(looks.putAside->opening);
  const InputFileLooks::SeenVersion& seen = *looks.putAside->seen;
  std::optional<Parsed> parsed;
  if (again && again->before == again->after && again->after == seen.version &&
      again->text == seen.text)
    parsed = ParseFile(again->text, count, firstOptional, layout);
  if (!parsed || (parsed->outcome != Parse::Whole && parsed->outcome != Parse::TailMissing)) {
    looks.putAside.reset();
    return std::nullopt;
  }
  const VersionLook look{again->after, again->text, forms::Env().Clock().Monotonic(),
                         fileSystemClock};
  if (!ProvesQuiet(looks.putAside->seen, look)) return std::nullopt;
  return parsed;
}

}  // namespace

bool RecheckDue(const InputFileLooks& looks) {
  return looks.notTakenSince &&
         forms::Env().Clock().Monotonic() - *looks.notTakenSince < ShortFileLimit;
}

std::optional<milliseconds> RecheckIn(const InputFileLooks& looks) {
  if (!RecheckDue(looks)) return std::nullopt;
  const auto now = forms::Env().Clock().Monotonic();
  std::optional<steady_clock::time_point> next;
  const auto earliest = [&next](const std::optional<InputFileLooks::SeenVersion>& seen) {
    if (seen && (!next || seen->tellsMoreAt < *next)) next = seen->tellsMoreAt;
  };
  earliest(looks.seen);
  if (looks.putAside) earliest(looks.putAside->seen);
  if (!next) return LookAgainDelay;
  return std::max(ceil<milliseconds>(*next - now), PastTheWriteMargin);
}

long long AgeSeconds(system_clock::time_point then, system_clock::time_point now) {
  return (floor<seconds>(now) - floor<seconds>(then)).count();
}

long long DataAgeLimitSeconds(const online::OnlineState& state, int entry) {
  return 3LL * state.LinkControl.Period(entry) + state.Queue.Period(entry) + 5;
}

InputFileResult ReadLinkInputFile(online::OnlineState& state, int entry, std::span<float> values,
                                  int firstOptional, InputLayout layout, InputFileLooks& looks) {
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

  // Taken before the read: a look counts as made after the last write of what it reads only when
  // the file system's clock had passed that write before the read began.
  const std::optional<online::FileSystemClockReading> fileSystemClock =
      online::ReadFileSystemClock(paths->clockProbe);
  std::filesystem::path reading = path;
  online::FileVersionSlot seen = version;
  auto held = online::OpenHeldForInput(state, reading);
  if (!held) {
    reading = paths->in0;
    seen = online::VersionOf(reading);
    held = online::OpenHeldForInput(state, reading);
  }
  if (!held) return {InputFileRead::Unopened, version};
  // The same version from the first look at the name to the end of the read: a file replaced
  // while its opening waited is no more quiet than one that changed while it was read.
  const bool unchanged = seen == held->before && held->before == held->after;
  const bool newFile = looks.last && looks.last->fileNumber != held->after.fileNumber;
  // The file the last look found whole and left, now put aside by another: it can still prove
  // quiet through the opening held since. One such file is looked at until it proves quiet or is
  // given up: a writer renaming faster than the looks would otherwise never leave one long enough.
  if (newFile && !looks.putAside && looks.seen &&
      looks.seen->version.fileNumber == looks.last->fileNumber)
    looks.putAside = InputFileLooks::PutAside{looks.last->opening, looks.seen};
  looks.last = InputFileLooks::LastLook{held->opening, held->after.fileNumber};
  const auto take = [&](const Parsed& parsed, const online::FileVersion& taken) {
    std::copy(parsed.values.begin() + 1, parsed.values.end(), values.begin() + 1);
    online::StampDisplayedFile(state, common::FixedWidth(parsed.date, FileDateWidth),
                               common::FixedWidth(parsed.time, FileTimeWidth));
    looks.reset();
    return InputFileResult{InputFileRead::Complete, taken, reading};
  };
  Parsed parsed = ParseFile(held->text, values.size(), firstOptional, layout);
  const bool parsedWhole = parsed.outcome == Parse::Whole || parsed.outcome == Parse::TailMissing;
  if (parsedWhole && Quiet(looks, parsed.outcome, *held, unchanged, newFile, fileSystemClock))
    return take(parsed, *version);
  if (!parsedWhole) looks.seen.reset();
  if (looks.putAside) {
    if (const std::optional<Parsed> kept =
            QuietPutAside(looks, fileSystemClock, values.size(), firstOptional, layout)) {
      const online::FileVersion taken = looks.putAside->seen->version;
      return take(*kept, taken);
    }
  }
  // Whatever keeps a file from being taken, it is said once it has lasted the short-file limit.
  const auto now = forms::Env().Clock().Monotonic();
  if (!looks.notTakenSince) looks.notTakenSince = now;
  if (now - *looks.notTakenSince < ShortFileLimit)
    return {InputFileRead::Incomplete, version, reading};
  const std::string reason = ReasonOf(parsed.outcome);
  online::NoteFileEof(state, IncompleteInputFileNote, reading, reason);
  return {InputFileRead::Short, version, reading, reason};
}

}  // namespace torve::processlink
