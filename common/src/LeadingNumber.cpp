#include "torve/common/LeadingNumber.h"

#include <algorithm>

#include "torve/common/FileError.h"
#include "torve/textio/NumberText.h"
#include "torve/textio/Rounding.h"

namespace torve::common {
namespace {

// Whether the text begins with a number (after blanks, a sign, then a digit or a point and a
// digit), whatever its size.
bool BeginsWithNumber(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  if (text.starts_with('.')) text.remove_prefix(1);
  return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

}  // namespace

int LeadingInt16(std::string_view text) {
  const auto value = textio::LeadingNumber(text);
  // A number that begins the text but lies beyond the range of a double is too large all the same.
  if (!value && BeginsWithNumber(text)) throw FileError::Overflow();
  if (!value) return 0;
  const auto rounded = textio::RoundHalfEvenToInt16(*value);
  if (!rounded) throw FileError::Overflow();
  return *rounded;
}

}  // namespace torve::common
