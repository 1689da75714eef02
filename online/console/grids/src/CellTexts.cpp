/*
 * Turns values and status codes into the fixed wording and column layout of the display. The
 * functions keep no state and depend on their arguments alone, except that a lab sample is shown
 * in local time. Limits test for the unbounded range before they format, and list lines are padded
 * so that entries line up under each other. Number patterns and most label texts come from
 * GridTexts.h.
 */
#include "torve/console/grids/CellTexts.h"

#include <array>
#include <cstdio>

#include "torve/common/Limits.h"
#include "torve/common/Text.h"
#include "torve/console/grids/GridTexts.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/FormatPattern.h"

namespace torve::console::grids {
namespace {

using common::Unbounded;

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::size_t kIndexWidth = 4;
constexpr std::size_t kCounterWidth = 9;
constexpr std::size_t kBufferPointColumn = 9;

// A text as long as the field or longer is returned whole, so an oversized number pushes the rest
// of the line to the right instead of losing digits. The size test also keeps the unsigned
// subtraction from wrapping.
std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Two(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

std::string ValueText(float value) {
  return textio::FormatNumber(value, ValuePattern);
}

std::string TuningText(float value) {
  return textio::FormatNumber(value, TuningPattern);
}

// Just the upper side turns into a word here: 1000000 gives "+INF", while -1000000 is formatted as
// a number. LowerLimitText mirrors this.
std::string UpperLimitText(float value) {
  return value >= Unbounded ? PlusInfText : TuningText(value);
}

std::string LowerLimitText(float value) {
  return value <= -Unbounded ? MinusInfText : TuningText(value);
}

std::string AntiWindupText(int code) {
  return code == 1 ? "HI" : code == 0 ? "OK" : "LO";
}

std::string ActionText(int code) {
  return code == 1 ? "DIR" : "REV";
}

std::string LabSampleText(const std::optional<std::chrono::system_clock::time_point>& when) {
  if (!when) return " ";
  const textio::DateTimeFields t = textio::LocalFields(*when);
  // The month counts from 1 and the array from 0, so month 3 takes entry 2, "Mar".
  return std::string(kMonths[static_cast<std::size_t>(t.month - 1)]) + "-" + Two(t.day) + " " +
         Two(t.hour) + ":" + Two(t.minute);
}

LinkState LinkStateText(const std::string& linkSwitch, int linkStatus,
                        const std::string& interfaceKind) {
  // Trailing blanks of the switch word are ignored, but anything other than "ON" counts as off,
  // and a link that is off is not marked as trouble.
  if (common::TrimRight(linkSwitch) != "ON") {
    return {interfaceKind.empty() ? LinkOffText : interfaceKind + " OFF", false};
  }
  // With the switch on, every status other than 1 is reported as "File" and in trouble.
  if (linkStatus == 1) return {interfaceKind + " ON", false};
  return {interfaceKind + " File", true};
}

std::string ControllerListEntry(const std::string& name, int startFlag, int countdown,
                                int predictFlag) {
  std::string tag = "-OFF ";
  // The predict flag matters only once a start is requested or a countdown runs; otherwise the
  // initial "-OFF " stands.
  if (startFlag > 0 || countdown > 0) {
    tag = predictFlag == 1 ? "-Pred" : predictFlag == 0 ? "-ON  " : "-OFF ";
  }
  // Each tag is five characters long and the name is brought to a fixed width, so the tags form a
  // straight column in the list.
  return common::FixedWidth(name, common::ControllerNameWidth) + tag;
}

std::string ScriptDebugLine(int n, bool flag, int counter, float buffer) {
  const std::string bufferText = textio::FormatNumber(buffer, DebugBufferPattern);
  // For 12.5 the text is "12.5" and the point has index 2, so 9 - 3 = 6 blanks put it in the ninth
  // column. The comparison before the subtraction keeps the unsigned result from wrapping when the
  // point lies further right; a text without a point gets nine blanks.
  const auto point = bufferText.find('.');
  // The point's 1-based position p is preceded by 9 - p blanks.
  const std::size_t blanks = point == std::string::npos       ? kBufferPointColumn
                             : point + 1 < kBufferPointColumn ? kBufferPointColumn - (point + 1)
                                                              : 0;
  return RightAligned(textio::FormatNumber(n, "##0"), kIndexWidth) + "   " + (flag ? "T" : "F") +
         RightAligned(textio::FormatNumber(counter, ScriptCounterPattern), kCounterWidth) +
         std::string(blanks, ' ') + bufferText;
}

}  // namespace torve::console::grids
