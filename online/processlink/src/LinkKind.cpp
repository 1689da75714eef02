/*
 * Turns the configured program name and raw link values into the codes the runtime branches on.
 */
#include "LinkKind.h"

#include "torve/common/Text.h"
#include "torve/textio/Rounding.h"

namespace torve::processlink {

LinkKind LinkKindOf(std::string_view linkProgram) {
  const std::string right = common::ToUpper(common::TrimRight(linkProgram));
  // Compared before leading blanks go: " TORVELNK" falls through to LinkProgram, while " rtpopc"
  // still gives RtpOpc.
  if (right == "TORVELNK") return LinkKind::Library;
  const std::string both = common::Trim(right);
  if (both == "TORVEOPC") return LinkKind::WtOpc;
  if (both == "RTPOPC") return LinkKind::RtpOpc;
  return LinkKind::LinkProgram;
}

std::optional<int> PlantCode(float value) {
  const auto code = textio::RoundHalfEvenToInt16(value);
  if (!code) return std::nullopt;
  return *code;
}

}  // namespace torve::processlink
