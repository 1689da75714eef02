#include "torve/common/LeadingNumber.h"

#include "torve/common/FileError.h"
#include "torve/textio/NumberText.h"
#include "torve/textio/Rounding.h"

namespace torve::common {

int LeadingInt16(std::string_view text) {
  const auto value = textio::LeadingNumber(text);
  if (!value) return 0;
  const auto rounded = textio::RoundHalfEvenToInt16(*value);
  if (!rounded) throw FileError::Overflow();
  return *rounded;
}

}  // namespace torve::common
