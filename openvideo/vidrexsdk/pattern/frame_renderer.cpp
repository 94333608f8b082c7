/*
 * Draws one synthetic video frame in memory and returns it by value. RenderFrame allocates the
 * pixels, paints the bars, ramp and marker, burns the channel and time text over them and
 * magnifies the finished picture last, so the text is enlarged along with the rest. Bars, marker
 * and glyphs go through FillRect, which clips to the picture, so the drawing code may hand it
 * coordinates outside. Pixels are 0xRRGGBB values stored row by row without padding.
 */
#include "pattern/frame_renderer.h"

#include <algorithm>
#include <array>
#include <vector>

// stb_easy_font is header-only with file-local functions, some unused here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace vidrexsdk {
namespace {

// One colour per bar from left to right; DrawPattern takes the number of bars from the array's
// size.
constexpr std::array<std::uint32_t, 7> kBars = {0xC0C0C0, 0xC0C000, 0x00C0C0, 0x00C000,
                                                0xC000C0, 0xC00000, 0x0000C0};
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
// The marker crosses the picture once every this many milliseconds of video.
constexpr Millis kMarkerPeriod = 10 * kMillisPerSecond;

// Right and bottom are exclusive, so rectangles that share an edge neither overlap nor leave a
// gap. Clipping first also keeps the iterators below inside the pixel vector.
void FillRect(FrameImage& image, int left, int top, int right, int bottom, std::uint32_t colour) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image.width);
    bottom = std::min(bottom, image.height);
    if (left >= right || top >= bottom) {
        return;  // wholly outside a small picture
    }
    for (int y = top; y < bottom; ++y) {
        std::fill(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + left,
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + right,
                  colour);
    }
}

void DrawPattern(FrameImage& image, Millis time) {
    const int barsBottom = image.height * 2 / 3;
    for (int i = 0; i < static_cast<int>(kBars.size()); ++i) {
        // Multiplying before dividing spreads the remainder over the bars: in a picture 100 pixels
        // wide the edges fall at 0, 14, 28, 42, 57, 71, 85 and 100.
        const int left = image.width * i / static_cast<int>(kBars.size());
        const int right = image.width * (i + 1) / static_cast<int>(kBars.size());
        FillRect(image, left, 0, right, barsBottom, kBars[static_cast<std::size_t>(i)]);
    }
    for (int x = 0; x < image.width; ++x) {
        // Runs from 0 at the left to 255 at the right edge; a picture one pixel wide divides by 1
        // instead of 0. The multiplication below copies the grey into all three channels, 0x80
        // becoming 0x808080.
        const auto grey = static_cast<std::uint32_t>(x * 255 / std::max(image.width - 1, 1));
        FillRect(image, x, barsBottom, x + 1, image.height, grey * 0x010101U);
    }
    // The marker: a white square with a black core sliding along the ramp.
    const int size = std::max(image.height / 6, 2);
    // The remainder of a negative time is negative in C++, so the period is added and the
    // remainder taken again: -1 becomes kMarkerPeriod - 1.
    const Millis phase = ((time % kMarkerPeriod) + kMarkerPeriod) % kMarkerPeriod;
    // At 640 by 480 the marker is 80 wide, so half a period in it stands at 5000 * 560 / 10000 =
    // 280.
    const int x = static_cast<int>(phase * std::max(image.width - size, 0) / kMarkerPeriod);
    const int y = barsBottom + std::max((image.height - barsBottom - size) / 2, 0);
    FillRect(image, x, y, x + size, y + size, kWhite);
    FillRect(image, x + size / 4, y + size / 4, x + size - size / 4, y + size - size / 4, kBlack);
}

// Draws `text` with its top-left corner at (left, top), each font pixel a
// `scale`-sized block, on a black box so it reads on any background.
void DrawText(FrameImage& image, const std::string& text, int left, int top, int scale) {
    std::vector<char> characters(text.begin(), text.end());
    characters.push_back('\0');
    // 270 bytes a character is the buffer size stb_easy_font asks for.
    std::vector<char> quads(characters.size() * 270);
    unsigned char colour[4] = {255, 255, 255, 255};
    const int count = stb_easy_font_print(0, 0, characters.data(), colour, quads.data(),
                                          static_cast<int>(quads.size()));
    const int width = stb_easy_font_width(characters.data());
    const int height = stb_easy_font_height(characters.data());
    // The box reaches one font pixel beyond the measured text on each side.
    FillRect(image, left - scale, top - scale, left + (width + 1) * scale,
             top + (height + 1) * scale, kBlack);
    struct Vertex {
        float x, y, z;
        unsigned char rgba[4];
    };
    static_assert(sizeof(Vertex) == 16, "stb_easy_font writes 16-byte vertices");
    const auto* vertices = reinterpret_cast<const Vertex*>(quads.data());
    for (int q = 0; q < count; ++q) {
        const Vertex* quad = vertices + static_cast<std::ptrdiff_t>(q) * 4;
        // Each quad is an axis-aligned rectangle: corners 0 and 2 are opposite.
        const int x0 = static_cast<int>(std::min(quad[0].x, quad[2].x));
        const int y0 = static_cast<int>(std::min(quad[0].y, quad[2].y));
        const int x1 = static_cast<int>(std::max(quad[0].x, quad[2].x));
        const int y1 = static_cast<int>(std::max(quad[0].y, quad[2].y));
        FillRect(image, left + x0 * scale, top + y0 * scale, left + x1 * scale, top + y1 * scale,
                 kWhite);
    }
}

// Works backward from each target pixel to the source pixel it shows, so no target pixel is left
// unset. At 640 wide and zoomScale 20, x = 0 reads column 160 and x = 639 column 479: the middle
// half fills the picture. The 0.5 measures from pixel centres.
FrameImage Zoomed(const FrameImage& source, LONG zoomScale) {
    // Also keeps zero and negative scales away from the division below.
    if (zoomScale <= 10) {
        return source;
    }
    FrameImage zoomed{source.width, source.height,
                      std::vector<std::uint32_t>(source.pixels.size())};
    const double centreX = source.width / 2.0;
    const double centreY = source.height / 2.0;
    const double magnification = zoomScale / 10.0;
    for (int y = 0; y < source.height; ++y) {
        const int sy = std::clamp(static_cast<int>(centreY + (y + 0.5 - centreY) / magnification),
                                  0, source.height - 1);
        for (int x = 0; x < source.width; ++x) {
            const int sx =
                std::clamp(static_cast<int>(centreX + (x + 0.5 - centreX) / magnification), 0,
                           source.width - 1);
            zoomed.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width) +
                          static_cast<std::size_t>(x)] =
                source
                    .pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.width) +
                            static_cast<std::size_t>(sx)];
        }
    }
    return zoomed;
}

}  // namespace

FrameImage RenderFrame(const FrameSpec& spec) {
    if (spec.width <= 0 || spec.height <= 0) {
        return {};
    }
    FrameImage image{spec.width, spec.height,
                     std::vector<std::uint32_t>(static_cast<std::size_t>(spec.width) *
                                                static_cast<std::size_t>(spec.height))};
    DrawPattern(image, spec.time);
    // About fifteen text lines fit the picture's height, whatever its size.
    const int scale = std::max(spec.height / 120, 1);
    // Leaves room for the black border DrawText adds, which is one scale wide.
    const int margin = 2 * scale;
    DrawText(image, "CH " + std::to_string(spec.channel), margin, margin, scale);
    const int textHeight = 7 * scale;
    DrawText(image, FormatTimeText(spec.time), margin, spec.height - textHeight - 2 * margin,
             scale);
    return Zoomed(image, spec.zoomScale);
}

}  // namespace vidrexsdk
