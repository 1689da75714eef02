/*
 * Converts values between the variants of the OPC client and the value type of the link, without
 * any state. ValueOfVariant serves reads and VariantToWrite serves writes. PlantValueOf and
 * SingleOf both reduce a value to a float, but PlantValueOf also refuses what is not finite or
 * exceeds the float range. It sends text through its own double branch and leaves 16-bit integers
 * and singles to SingleOf.
 */
#include "OpcValues.h"

#include <cmath>
#include <limits>
#include <string>

#include "torve/textio/NumberText.h"

namespace torve::processlink {

using link::VariantType;

OpcValue ValueOfVariant(const link::OpcVariant& variant) {
  switch (variant.type) {
    case VariantType::I1:
    case VariantType::I2:
      return static_cast<std::int16_t>(variant.integer);
    case VariantType::UI1:
      // An unsigned byte fits whole in 16 signed bits, so 200 stays 200.
      return static_cast<std::int16_t>(variant.unsignedInteger);
    case VariantType::I4:
    case VariantType::I8:
      return static_cast<double>(variant.integer);
    // Even the 16-bit unsigned type goes to double, since 40000 would not fit a signed 16-bit
    // integer.
    case VariantType::UI2:
    case VariantType::UI4:
    case VariantType::UI8:
      return static_cast<double>(variant.unsignedInteger);
    // A true flag counts -1 as a variant boolean does when taken as a number.
    case VariantType::Bool:
      return static_cast<std::int16_t>(variant.integer != 0 ? -1 : 0);
    case VariantType::R4:
      return static_cast<float>(variant.real);
    case VariantType::R8:
    case VariantType::Date:
      return variant.real;
    case VariantType::BStr:
      return variant.text;
    case VariantType::Empty:
    case VariantType::Other:
      break;
  }
  return std::string();
}

std::optional<link::OpcVariant> VariantToWrite(const OpcValue& value) {
  if (const auto* n = std::get_if<std::int16_t>(&value))
    return link::OpcVariant::Signed(VariantType::I2, *n);
  if (const auto* n = std::get_if<float>(&value)) {
    if (std::isfinite(*n)) return link::OpcVariant::Float(*n);
  } else if (const auto* n = std::get_if<double>(&value)) {
    if (std::isfinite(*n)) return link::OpcVariant::Double(*n);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    const std::optional<double> number = textio::ParseDouble(*text);
    // The parse is only a test: the text itself is sent, not the parsed number.
    if (number && std::isfinite(*number)) return link::OpcVariant::String(*text);
  }
  return std::nullopt;
}

std::optional<float> PlantValueOf(const OpcValue& value) {
  if (std::holds_alternative<OpcFault>(value)) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&value)) {
    // This must come before the parse, because ValueOfVariant gives an empty text for an empty
    // variant and that has to read as 0.
    if (text->empty()) return 0.0f;
    const std::optional<double> number = textio::ParseDouble(*text);
    if (!number) return std::nullopt;
    // Calling itself with the double puts parsed text under the same range check, so "1e39" yields
    // nothing.
    return PlantValueOf(*number);
  }
  if (const auto* n = std::get_if<double>(&value)) {
    // The check is made on the double, before narrowing to float could lose the original
    // magnitude.
    if (!std::isfinite(*n) || std::fabs(*n) > std::numeric_limits<float>::max())
      return std::nullopt;
    return static_cast<float>(*n);
  }
  const std::optional<float> single = SingleOf(value);
  if (!single || !std::isfinite(*single)) return std::nullopt;
  return single;
}

std::optional<float> SingleOf(const OpcValue& value) {
  if (const auto* n = std::get_if<std::int16_t>(&value)) return *n;
  if (const auto* n = std::get_if<float>(&value)) return *n;
  if (const auto* n = std::get_if<double>(&value)) return static_cast<float>(*n);
  if (const auto* text = std::get_if<std::string>(&value)) return textio::ParseFloat(*text);
  if (std::holds_alternative<OpcFault>(value)) return std::nullopt;
  // Reached only when the value holds none of the alternatives tested above.
  return 0.0f;
}

}  // namespace torve::processlink
