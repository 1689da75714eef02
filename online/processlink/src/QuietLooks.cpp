/*
 * Decides from repeated looks at an input file whether it has stopped changing. ProvesQuiet keeps
 * the look it measures from in the caller's seen, while CountsFrom and LatestWrite work out when a
 * further look can tell more.
 */
#include "torve/processlink/QuietLooks.h"

#include <string>

namespace torve::processlink {

using namespace std::chrono;

// A time on a whole second may be a stamp cut to seconds, so the write is taken as up to a second
// later.
system_clock::time_point LatestWrite(const online::FileVersion& version) {
  const auto second = floor<seconds>(version.time);
  return version.time == second ? second + seconds(1) : version.time;
}

bool LookedAfterLastWrite(const VersionLook& look) {
  return look.fileSystemClock && look.fileSystemClock->fileTime > look.version.time;
}

steady_clock::time_point CountsFrom(const VersionLook& look) {
  if (LookedAfterLastWrite(look)) return look.at;
  const steady_clock::time_point untold = look.at + LookAgainDelay;
  if (!look.fileSystemClock) return untold;
  const online::FileSystemClockReading& clock = *look.fileSystemClock;
  // Read just after the write, the machine's clock is at most a second and a tick past it when
  // both clocks are one.
  const auto apart = clock.machineTime - clock.fileTime;
  if (apart < apart.zero() || apart > seconds(1) + PastTheWriteMargin) return untold;
  // A stamp of 10.0 seen at machine time 10.4 waits 0.6 seconds more; one already past waits none.
  const auto wait = LatestWrite(look.version) - clock.machineTime;
  if (wait > seconds(1)) return untold;
  return look.at + duration_cast<steady_clock::duration>(std::max(wait, wait.zero())) +
         PastTheWriteMargin;
}

bool ProvesQuiet(std::optional<InputFileLooks::SeenVersion>& seen, const VersionLook& look) {
  const bool afterLastWrite = LookedAfterLastWrite(look);
  const bool same = seen && seen->version == look.version && seen->text == look.text;
  // The delay runs from a look known to follow the write; a changed version or text starts it
  // anew.
  if (same && seen->afterLastWrite) return look.at - seen->since >= LookAgainDelay;
  const steady_clock::time_point tellsMoreAt =
      afterLastWrite ? look.at + LookAgainDelay : CountsFrom(look);
  if (!same || afterLastWrite) {
    seen = InputFileLooks::SeenVersion{look.version, std::string(look.text), look.at,
                                       afterLastWrite, tellsMoreAt};
  } else {
    seen->tellsMoreAt = tellsMoreAt;
  }
  return false;
}

}  // namespace torve::processlink
