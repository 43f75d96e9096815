#pragma once

#include <cstdint>

namespace trelvan {

// A control point position in output-image pixels.
struct Point
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Point &) const = default;
};

} // namespace trelvan
