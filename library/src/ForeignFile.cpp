#include "ForeignFile.h"

#include "torve/common/HeaderName.h"
#include "torve/library/LibraryFiles.h"

namespace torve::library {

bool RefusedAsForeign(const LibraryContext& ctx, const ControllerCommon& cc, std::string_view file,
                      const std::vector<std::string>& lines, const std::string& headerName,
                      const char* tag, std::string* refusalText) {
  if (lines.empty()) return false;
  const auto refusal =
      common::ForeignFileRefusal(cc.CTRL_NAME.Str(), headerName, std::string(file));
  if (!refusal) return false;
  LOG_EVENT(ctx, cc.CTRL_NAME, tag, lines.front());
  if (refusalText) *refusalText = *refusal;
  return true;
}

}  // namespace torve::library
