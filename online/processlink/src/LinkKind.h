#pragma once
// The kind of link that LinkProgram names, and the plant codes that every part of the runtime
// reads from link values.

#include <optional>
#include <string_view>

namespace torve::processlink {

enum class LinkKind { Library, WtOpc, RtpOpc, LinkProgram };

// "TORVELNK" (case and trailing blanks ignored) is the link library; "TORVEOPC" and "RTPOPC"
// (leading blanks ignored too) the two OPC client modules; any other name a separate link
// program, which exchanges files.
LinkKind LinkKindOf(std::string_view linkProgram);

// A link value as a plant code: rounded to the nearest whole number, halves to the even one;
// nothing when that does not fit a 16-bit integer (or the value is not a number), so that it
// equals no code.
std::optional<int> PlantCode(float value);

}  // namespace torve::processlink
