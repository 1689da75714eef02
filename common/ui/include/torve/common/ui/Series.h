#pragma once
// The largest and smallest of a short series of values.

#include <array>
#include <cstdint>

namespace torve::screens {

// The values SeriesMax and SeriesMin scan, elements 1..40 (element 0 is not used).
inline std::array<float, 41> ScratchSeries{};

// The largest / smallest of ScratchSeries 1..n; for n below 2, element 1.
float SeriesMax(std::int16_t n);
float SeriesMin(std::int16_t n);

}  // namespace torve::screens
