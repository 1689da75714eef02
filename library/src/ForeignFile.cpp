/*
 * Turns two findings about a controller file into refusals: it names another controller, or it
 * holds no line. Both functions put the question to the shared check, return false when it finds
 * nothing, and otherwise write one log entry and hand out the text if the caller gave a string for
 * it.
 */
#include "ForeignFile.h"

#include "torve/common/HeaderName.h"
#include "torve/common/RunFinding.h"
#include "torve/library/LibraryFiles.h"

namespace torve::library {

bool RefusedAsForeign(const LibraryContext& ctx, const ControllerCommon& cc, std::string_view file,
                      const std::vector<std::string>& lines, const std::string& headerName,
                      const char* tag, std::string* refusalText) {
  // An empty file passes here, because lines.front() below needs a first line to log.
  if (lines.empty()) return false;
  const auto refusal =
      common::ForeignFileRefusal(cc.CTRL_NAME.Str(), headerName, std::string(file));
  if (!refusal) return false;
  LOG_EVENT(ctx, cc.CTRL_NAME, tag, lines.front());
  if (refusalText) *refusalText = *refusal;
  return true;
}

bool RefusedAsEmpty(const LibraryContext& ctx, const ControllerCommon& cc, std::string_view file,
                    const std::vector<std::string>& lines, const char* tag,
                    std::string* refusalText) {
  const auto finding = common::EmptyFileFinding(std::string(file), lines);
  if (!finding) return false;
  LOG_EVENT(ctx, cc.CTRL_NAME, tag, std::string());
  if (refusalText) *refusalText = finding->Text();
  return true;
}

}  // namespace torve::library
