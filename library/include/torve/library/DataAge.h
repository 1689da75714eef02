#pragma once
// The freshness test of a stored date and time (the state file's stamp).

#include <cstdint>

#include "torve/library/LibraryContext.h"

namespace torve::library {

// Julian day number of a date: with y = year, m = month for months after February, else
// y = year - 1, m = month + 12; A = int(y / 100);
// N = int(365.25 y) + int(30.6001 (m + 1)) + day + 2 - A + int(A / 4).
std::int32_t DayNumber(int year, int month, int day);

// 0 when the stored time lies today or yesterday and at most 3 x interval seconds before `now`
// (a time later today counts as fresh); 1 otherwise (older than yesterday, or a later day).
std::int32_t DataAge(std::int32_t intervalSeconds, const DateTime& stored, const DateTime& now);

// DataAge against the context's clock.
std::int32_t CHECK_DATA_AGE(const LibraryContext& ctx, std::int32_t intervalSeconds,
                            const DateTime& stored);

}  // namespace torve::library
