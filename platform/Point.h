// TPoint: a pair of 32-bit signed coordinates in board pixels, x right, y down.
#pragma once

#include <cstdint>

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

inline TPoint Point(std::int32_t x, std::int32_t y) {
    return TPoint{x, y};
}
