#pragma once
// The link library's limits, periods and codes.

#include <cstddef>
#include <cstdint>

namespace torve::linklib {

// Entries of the tag table; indexes 0 to kTableSize - 1.
inline constexpr std::uint32_t kTableSize = 2621;
// Fields of the texts, terminator included: a tag name or configuration text holds at most 254
// bytes, the computer name 78.
inline constexpr std::size_t kNameField = 255;
inline constexpr std::size_t kTextField = 255;
inline constexpr std::size_t kMachineField = 79;

// Supervision timer periods in milliseconds.
inline constexpr std::int32_t kStartPeriodMs = 5000;
inline constexpr std::int32_t kShortestPeriodMs = 10000;
// Seconds without any value after which the link is refreshed.
inline constexpr std::int64_t kRefreshAfterSeconds = 180;
// Consecutive bad ticks after which a DDE link reconnects.
inline constexpr std::int32_t kReconnectAfterBadTicks = 10;

// DDE waits and sizes.
inline constexpr std::uint32_t kDdeTimeoutMs = 2500;
inline constexpr std::size_t kDdeDataBytes = 2620;
inline constexpr std::size_t kPokeBlockBytes = 80;
// The OPC start's longest wait for the server's first values, and the steps in which it looks
// whether every item has one.
inline constexpr std::int32_t kOpcStartWaitMs = 2500;
inline constexpr std::int32_t kOpcStartLookMs = 10;
inline constexpr std::int32_t kOpcUpdateRateMs = 1000;
// The longest an OPC start or stop may talk to the server, however slowly it answers.
inline constexpr std::int32_t kStartStopLimitMs = 30000;
// The longest the unload waits on an OPC server, whatever is under way: one call's limit.
inline constexpr std::int32_t kUnloadLimitMs = 5000;

// The longest a detach runs the host's events for the work the library posted to it.
inline constexpr std::int32_t kDetachRunLimitMs = 500;

// A value of a write tag in this range is not written.
inline constexpr float kNoWriteLow = -1000000.0f;
inline constexpr double kNoWriteHigh = -999999.98;
// With a server whose name holds "APACS", a read value not above this is bad data.
inline constexpr float kApacsBadLimit = -9000.0f;

// A diagnostic log of kLogMostLines lines becomes the previous log at the next line.
inline constexpr std::int64_t kLogMostLines = 1100;

inline constexpr char kLogFile[] = "lnktrace.log";
inline constexpr char kLogPreviousFile[] = "lnktrace.old";
inline constexpr char kDebugFile[] = "debug.log";

}  // namespace torve::linklib
