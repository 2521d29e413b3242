#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Rounds to the nearest whole number, ties to even (2.5 gives 2, 3.5 gives 4), as every
// "rounded" value of the stream readers does. Not-a-number gives 0; values beyond the 64-bit
// range are clamped so that the conversion is always defined.
inline int64_t RoundHalfEven(double AValue)
{
    if (std::isnan(AValue))
        return 0;
    // The default floating-point rounding mode is to nearest, ties to even.
    const double rounded = std::nearbyint(AValue);
    const double limit = 9.2e18;
    if (rounded >= limit)
        return std::numeric_limits<int64_t>::max();
    if (rounded <= -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

// The rounded value clamped into 0 … AMax: the unsigned fields of the readers never wrap.
inline uint32_t RoundToUnsigned(double AValue, uint32_t AMax = std::numeric_limits<uint32_t>::max())
{
    const int64_t rounded = RoundHalfEven(AValue);
    if (rounded <= 0)
        return 0;
    return rounded >= static_cast<int64_t>(AMax) ? AMax : static_cast<uint32_t>(rounded);
}

// A size or offset stored in a narrower field: negative values give 0, values beyond the field
// its largest value, so that a huge or damaged file never wraps a field around.
template <typename TField>
constexpr TField ClampedTo(int64_t AValue)
{
    return static_cast<TField>(std::clamp<int64_t>(AValue, 0, std::numeric_limits<TField>::max()));
}
