#pragma once
// Values as the link library reads them from DDE texts and OPC variants, and the variants it
// writes.

#include <optional>
#include <string>
#include <string_view>

#include "torve/link/OpcVariant.h"

namespace torve::linklib {

// The number at the start of the text as the C library's atof reads it: leading blanks skipped,
// reading stops at the first character that cannot continue the number, 0 without a number. Out
// of the range of a double: plus or minus infinity. Independent of the locale.
double ReadNumber(std::string_view text);

// True when the value can be stored as a 32-bit float: finite and within the float range.
bool IsStorable(double value);

// The value as text by its type (integers in decimal, R4 rounded to four decimals, R8 too, Bool
// 1 or 0, any other type 0), read back with ReadNumber.
double VariantToDouble(const link::OpcVariant& value);

// Why a value is not written.
enum class WriteRefusal { None, UnsupportedType, NotRepresentable };

// The variant of `type` that the text gives: integer types take the text's integer part (sign
// and digits), R4 and R8 the number, Bool the low 8 bits of the integer part. Nothing when the
// type cannot be written (UnsupportedType) or the number is not finite or does not fit the type
// (NotRepresentable).
std::optional<link::OpcVariant> WrittenVariant(link::VariantType type, const std::string& text,
                                               WriteRefusal& refusal);

}  // namespace torve::linklib
