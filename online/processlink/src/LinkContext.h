#pragma once
// What the link's file routines share: the current controller's link period, file paths and the
// run-time failure messages.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "torve/online/OnlineState.h"
#include "torve/processlink/FileTexts.h"

namespace torve::processlink {

// The link period of the current controller's queue entry (entry 0 when it is not queued).
int LinkPeriodOf(const online::OnlineState& state);
// Gives the link control the period the current controller's interface file gives, or the
// default its reading starts from, for its queue entry (entry 0 when it is not queued).
void NoteLinkPeriodRead(online::OnlineState& state, int seconds);

// The current controller's file with this extension; empty when its name names no folder.
std::filesystem::path ControllerFile(const online::OnlineState& state, std::string_view extension);

// The lines of the interface file; nothing when it cannot be opened.
std::optional<std::vector<std::string>> OpenInterfaceFile(online::OnlineState& state);

// The error-icon box of a failed write: the message, the error number, a line break and the
// description.
void ReportFailure(online::OnlineState& state, const char* message, int number,
                   const std::string& description);

// The description of the refusal of a text that holds what no text of the link's files carries
// (HoldsWhatNoTextCarries), naming the field or row that holds it.
std::string QuoteOrLineEndText(std::string_view field);

// Error numbers of the failures the link reports.
inline constexpr int InvalidArgumentError = 5;  // a text the file cannot hold, an empty topic
inline constexpr int LibraryRefusedError = 9;   // a tag the link library did not take
inline constexpr int LibraryMissingError = 48;  // no link library to register with

}  // namespace torve::processlink
