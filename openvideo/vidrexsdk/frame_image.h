// A picture as the library paints and saves it: rows top-down, 32-bit pixels
// 0x00RRGGBB, which in memory is B, G, R, 0, the layout of a 32-bit DIB.
#pragma once

#include <cstdint>
#include <vector>

namespace vidrexsdk {

struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace vidrexsdk
