/*
 * Copies right-trimmed text into a NUL-filled name buffer, refusing a trimmed length of
 * OpcNameSize or more, which leaves the buffer blank.
 */
#include <algorithm>

#include "torve/common/Text.h"
#include "torve/processlink/OpcClientModule.h"

namespace torve::processlink {

bool WtStringToBytes(const std::string& text, OpcNameBuffer& buffer) {
  buffer.fill('\0');
  const std::string trimmed = common::TrimRight(text);
  if (trimmed.size() >= OpcNameSize) return false;
  std::copy(trimmed.begin(), trimmed.end(), buffer.begin());
  return true;
}

}  // namespace torve::processlink
