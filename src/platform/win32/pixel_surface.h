// Internal to the window services: the pixels a window shows.
//
// A window may be as large as Win32 lets it be (32767 pixels a side), far
// more than anything paints on it, so the surface keeps its pixels in square
// tiles and stores a tile's pixels only once something other than one plain
// colour is painted on it. Erasing a huge window costs one colour per tile;
// a video frame costs the tiles it covers. Memory follows what is painted,
// never the window's nominal size.
//
// Not thread-safe: the window table's lock guards every surface.
#pragma once
#include "platform/seam_guard.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32/types.h"

namespace win32_internal {

// Pixels are 0x00RRGGBB, rows top-down; the unused byte is never kept.
class Surface {
  public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // What overlaps stays; uncovered pixels start black until erased.
    // Negative sizes are empty; the caller clamps the upper end.
    void Resize(int newWidth, int newHeight);

    // x, y inside the surface.
    std::uint32_t Get(int x, int y) const;
    void Set(int x, int y, std::uint32_t pixel);
    // Fills the part of [left, right) x [top, bottom) inside the surface.
    void Fill(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t pixel);
    // Writes count pixels into row y from column x on, clipped to the surface.
    void WriteRow(long long x, long long y, const std::uint32_t* pixels, long long count);
    // Every pixel, rows top-down (Width() * Height() of them).
    void CopyTo(std::vector<std::uint32_t>& out) const;

  private:
    static constexpr int kTileSide = 128;
    static constexpr std::size_t kTilePixels = std::size_t{kTileSide} * kTileSide;

    struct Tile {
        std::uint32_t plain = 0;                  // every pixel, while pixels is empty
        std::unique_ptr<std::uint32_t[]> pixels;  // kTilePixels, rows top-down
    };

    static int TilesFor(int pixels) { return (pixels + kTileSide - 1) / kTileSide; }
    Tile& TileAt(int x, int y) {
        return tiles_[static_cast<std::size_t>(y / kTileSide) * static_cast<std::size_t>(columns_) +
                      static_cast<std::size_t>(x / kTileSide)];
    }
    const Tile& TileAt(int x, int y) const {
        return tiles_[static_cast<std::size_t>(y / kTileSide) * static_cast<std::size_t>(columns_) +
                      static_cast<std::size_t>(x / kTileSide)];
    }
    static std::uint32_t* Pixels(Tile& tile);  // stores the tile's pixels if it has none
    static std::size_t Offset(int x, int y) {
        return static_cast<std::size_t>(y % kTileSide) * kTileSide +
               static_cast<std::size_t>(x % kTileSide);
    }

    int width_ = 0;
    int height_ = 0;
    int columns_ = 0;  // tiles per row
    std::vector<Tile> tiles_;
};

}  // namespace win32_internal
