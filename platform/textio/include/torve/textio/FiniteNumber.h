#pragma once
// Every number written into a file is finite: an infinity or NaN would be read back as a syntax
// error, or worse as a value of its own. The file writers of this layer refuse one by throwing.

#include <stdexcept>

namespace torve::textio {

// Thrown when a file writer is handed an infinity or NaN.
class NonFiniteNumber : public std::domain_error {
 public:
  NonFiniteNumber();
};

// Throws NonFiniteNumber unless `value` is finite.
void RequireFinite(double value);

}  // namespace torve::textio
