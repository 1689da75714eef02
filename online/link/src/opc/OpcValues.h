#pragma once
// Values between the link's value lists and the OPC client's variants.

#include <optional>

#include "torve/link/OpcVariant.h"
#include "torve/processlink/OpcModule.h"

namespace torve::processlink {

// The value a read item gives the link: a 16-bit integer, a single, a double or a text; an empty
// text for an empty variant or a type that holds nothing readable.
OpcValue ValueOfVariant(const link::OpcVariant& variant);

// The variant a write sends: nothing for an empty value or a text that is no number ("X").
std::optional<link::OpcVariant> VariantToWrite(const OpcValue& value);

// The value as a single, as a single write sends it and the read pass maps it; nothing for a
// text that is no number.
std::optional<float> SingleOf(const OpcValue& value);

}  // namespace torve::processlink
