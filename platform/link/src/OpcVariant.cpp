/*
 * Builds tagged values and prints them as text. Each maker starts from a default variant and sets
 * the type together with the one field that type uses: integer, unsignedInteger, real or text.
 * Describe picks the field to print by the type alone, so a type must go with its own field.
 */
#include "torve/link/OpcVariant.h"

namespace torve::link {

OpcVariant OpcVariant::Signed(VariantType type, std::int64_t value) {
  OpcVariant v;
  v.type = type;
  v.integer = value;
  return v;
}

OpcVariant OpcVariant::Unsigned(VariantType type, std::uint64_t value) {
  OpcVariant v;
  v.type = type;
  v.unsignedInteger = value;
  return v;
}

OpcVariant OpcVariant::Float(float value) {
  OpcVariant v;
  v.type = VariantType::R4;
  v.real = value;
  return v;
}

OpcVariant OpcVariant::Double(double value) {
  OpcVariant v;
  v.type = VariantType::R8;
  v.real = value;
  return v;
}

OpcVariant OpcVariant::Boolean(bool value) {
  // A Bool lives in the signed integer field as 1 or 0, which Describe tests against zero.
  return Signed(VariantType::Bool, value ? 1 : 0);
}

OpcVariant OpcVariant::String(std::string windows1252) {
  OpcVariant v;
  v.type = VariantType::BStr;
  v.text = std::move(windows1252);
  return v;
}

OpcVariant OpcVariant::DateDays(double days) {
  OpcVariant v;
  v.type = VariantType::Date;
  // A date shares the real field with R4 and R8; only the type tells a day count from a number.
  v.real = days;
  return v;
}

OpcVariant OpcVariant::OtherType() {
  OpcVariant v;
  v.type = VariantType::Other;
  return v;
}

std::string Describe(const OpcVariant& value) {
  switch (value.type) {
    case VariantType::Empty:
      return "EMPTY";
    case VariantType::I1:
      return "I1 " + std::to_string(value.integer);
    case VariantType::I2:
      return "I2 " + std::to_string(value.integer);
    case VariantType::I4:
      return "I4 " + std::to_string(value.integer);
    case VariantType::I8:
      return "I8 " + std::to_string(value.integer);
    case VariantType::UI1:
      return "UI1 " + std::to_string(value.unsignedInteger);
    case VariantType::UI2:
      return "UI2 " + std::to_string(value.unsignedInteger);
    case VariantType::UI4:
      return "UI4 " + std::to_string(value.unsignedInteger);
    case VariantType::UI8:
      return "UI8 " + std::to_string(value.unsignedInteger);
    case VariantType::R4:
      // std::to_string gives six decimals: 0.5 prints as "R4 0.500000", and a value as small as
      // 0.0000001 as zeros.
      return "R4 " + std::to_string(value.real);
    case VariantType::R8:
      return "R8 " + std::to_string(value.real);
    case VariantType::Bool:
      return value.integer != 0 ? "BOOL 1" : "BOOL 0";
    case VariantType::BStr:
      return "BSTR \"" + value.text + "\"";
    case VariantType::Date:
      return "DATE " + std::to_string(value.real);
    case VariantType::Other:
      return "OTHER";
  }
  // Reached only when the type holds a number outside the enumeration.
  return "OTHER";
}

}  // namespace torve::link
