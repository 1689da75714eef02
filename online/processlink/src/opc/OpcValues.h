#pragma once
// Values between the link's value lists and the OPC client's variants.

#include <optional>

#include "torve/link/OpcVariant.h"
#include "torve/processlink/OpcModule.h"

namespace torve::processlink {

// The value a read item gives the link: a 16-bit integer, a single, a double or a text; an empty
// text for an empty variant or a type that holds nothing readable.
OpcValue ValueOfVariant(const link::OpcVariant& variant);

// The variant a write sends: nothing for an empty value, a text that is no number ("X") and a
// number that is not finite.
std::optional<link::OpcVariant> VariantToWrite(const OpcValue& value);

// The value as a single, as a single write sends it; nothing for a text that is no number and
// for a fault.
std::optional<float> SingleOf(const OpcValue& value);

// The value the read pass takes from a read item: 0 for an empty value (a blank tag), the number
// of a finite number within the float range or of a text that reads as one; nothing, a bad
// value, for a fault, a text that is no number, NaN, an infinity or a number beyond the float
// range.
std::optional<float> PlantValueOf(const OpcValue& value);

}  // namespace torve::processlink
