#pragma once
// A process value as the OPC clients hand it to the link library, the link modules and the link
// runtime: one of the data-access variant types, with its text in Windows-1252.

#include <cstdint>
#include <string>

namespace torve::link {

// The data-access types a value can have. Other covers every type without its own entry (arrays,
// structures, GUIDs, byte strings, ...): such a value is carried but holds nothing readable.
enum class VariantType : std::uint8_t {
  Empty,
  I1,
  UI1,
  I2,
  UI2,
  I4,
  UI4,
  I8,
  UI8,
  R4,
  R8,
  Bool,
  BStr,
  Date,
  Other,
};

struct OpcVariant {
  VariantType type = VariantType::Empty;
  // The value of the integer types I1..I8 and of Bool (1 or 0).
  std::int64_t integer = 0;
  // The value of UI1..UI8.
  std::uint64_t unsignedInteger = 0;
  // The value of R4 (already rounded to a float), R8, and Date (days since 1899-12-30, UTC).
  double real = 0.0;
  // The text of BStr, in Windows-1252.
  std::string text;

  static OpcVariant Signed(VariantType type, std::int64_t value);
  static OpcVariant Unsigned(VariantType type, std::uint64_t value);
  static OpcVariant Float(float value);
  static OpcVariant Double(double value);
  static OpcVariant Boolean(bool value);
  static OpcVariant String(std::string windows1252);
  static OpcVariant DateDays(double days);
  static OpcVariant OtherType();

  bool operator==(const OpcVariant&) const = default;
};

// A short description for logs and test messages, such as "I4 12" or "BSTR \"abc\"".
std::string Describe(const OpcVariant& value);

}  // namespace torve::link
