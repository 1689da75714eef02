#include "torve/processlink/QuietLooks.h"

#include <string>

namespace torve::processlink {

bool LookedAfterLastWrite(const VersionLook& look) {
  return look.fileSystemNow && *look.fileSystemNow > look.version.time;
}

bool ProvesQuiet(std::optional<InputFileLooks::SeenVersion>& seen, const VersionLook& look) {
  const bool afterLastWrite = LookedAfterLastWrite(look);
  const bool same = seen && seen->version == look.version && seen->text == look.text;
  if (same && seen->afterLastWrite) return look.at - seen->since >= LookAgainDelay;
  if (!same || afterLastWrite)
    seen =
        InputFileLooks::SeenVersion{look.version, std::string(look.text), look.at, afterLastWrite};
  return false;
}

}  // namespace torve::processlink
