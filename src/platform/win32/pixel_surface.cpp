/*
 * Keeps a window's pixels in 128 by 128 tiles, each either one plain colour or a stored array.
 * Painting goes through Pixels, which turns a plain tile into a stored one, while a Fill that
 * covers all of a tile's visible part turns it back and frees the array. Reads accept both forms
 * and never allocate. Resize moves tiles to their place in a new grid and relies on Fill to
 * blacken newly uncovered areas.
 */
#include "platform/win32/pixel_surface.h"

#include <algorithm>

namespace win32_internal {

namespace {

constexpr std::uint32_t kColourBits = 0x00FFFFFFU;

}  // namespace

// Once the array exists it alone holds the tile's pixels, so it is first filled with the plain
// colour to keep what the tile showed.
std::uint32_t* Surface::Pixels(Tile& tile) {
    if (!tile.pixels) {
        tile.pixels = std::make_unique_for_overwrite<std::uint32_t[]>(kTilePixels);
        std::fill_n(tile.pixels.get(), kTilePixels, tile.plain);
    }
    return tile.pixels.get();
}

void Surface::Resize(int newWidth, int newHeight) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    if (newWidth == width_ && newHeight == height_) {
        return;
    }
    const int oldWidth = width_;
    const int oldHeight = height_;
    const int newColumns = TilesFor(newWidth);
    const int newRows = TilesFor(newHeight);
    std::vector<Tile> resized(static_cast<std::size_t>(newColumns) *
                              static_cast<std::size_t>(newRows));
    const int keptColumns = std::min(columns_, newColumns);
    // Only the tiles per row are stored, so the old row count is worked out from the old height.
    const int keptRows = std::min(TilesFor(oldHeight), newRows);
    for (int row = 0; row < keptRows; ++row) {
        for (int column = 0; column < keptColumns; ++column) {
            resized[static_cast<std::size_t>(row) * static_cast<std::size_t>(newColumns) +
                    static_cast<std::size_t>(column)] =
                std::move(
                    tiles_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                           static_cast<std::size_t>(column)]);
        }
    }
    tiles_ = std::move(resized);
    columns_ = newColumns;
    width_ = newWidth;
    height_ = newHeight;
    // A kept tile may still hold what was painted beyond an earlier, larger
    // edge: what the window grows into starts black.
    Fill(oldWidth, 0, newWidth, newHeight, 0);
    Fill(0, oldHeight, std::min(oldWidth, newWidth), newHeight, 0);
}

std::uint32_t Surface::Get(int x, int y) const {
    const Tile& tile = TileAt(x, y);
    return tile.pixels ? tile.pixels[Offset(x, y)] : tile.plain;
}

void Surface::Set(int x, int y, std::uint32_t pixel) {
    // Stores the tile's array even when the pixel equals the plain colour.
    Pixels(TileAt(x, y))[Offset(x, y)] = pixel & kColourBits;
}

void Surface::Fill(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t pixel) {
    // Masked first so that the comparison with a tile's plain colour below is exact.
    pixel &= kColourBits;
    const int x0 = std::clamp<LONG>(left, 0, width_);
    const int x1 = std::clamp<LONG>(right, 0, width_);
    const int y0 = std::clamp<LONG>(top, 0, height_);
    const int y1 = std::clamp<LONG>(bottom, 0, height_);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    // Starts at the tile boundary at or before y0: 300 / 128 * 128 is 256.
    for (int tileTop = y0 / kTileSide * kTileSide; tileTop < y1; tileTop += kTileSide) {
        for (int tileLeft = x0 / kTileSide * kTileSide; tileLeft < x1; tileLeft += kTileSide) {
            Tile& tile = TileAt(tileLeft, tileTop);
            const int fromX = std::max(x0, tileLeft);
            const int toX = std::min({x1, tileLeft + kTileSide, width_});
            const int fromY = std::max(y0, tileTop);
            const int toY = std::min({y1, tileTop + kTileSide, height_});
            // A tile cut by the surface's edge counts as whole when its visible part is covered:
            // at width 300 the third column needs only x 256 to 300.
            const bool wholeTile = fromX == tileLeft && fromY == tileTop &&
                                   toX == std::min(tileLeft + kTileSide, width_) &&
                                   toY == std::min(tileTop + kTileSide, height_);
            if (wholeTile) {
                tile.pixels.reset();
                tile.plain = pixel;
                continue;
            }
            if (!tile.pixels && tile.plain == pixel) {
                continue;
            }
            std::uint32_t* pixels = Pixels(tile);
            for (int y = fromY; y < toY; ++y) {
                std::fill_n(pixels + Offset(fromX, y), toX - fromX, pixel);
            }
        }
    }
}

// The wide types keep x + count from overflowing for int-sized arguments.
void Surface::WriteRow(long long x, long long y, const std::uint32_t* pixels, long long count) {
    if (y < 0 || y >= height_) {
        return;
    }
    const long long from = std::max(x, 0LL);
    const long long to = std::min(x + count, static_cast<long long>(width_));
    for (long long column = from; column < to;) {
        // Ends each run at a tile boundary: columns 100 to 300 are written as 100 to 128, 128 to
        // 256 and 256 to 300.
        const long long tileEnd = std::min((column / kTileSide + 1) * kTileSide, to);
        std::uint32_t* target = Pixels(TileAt(static_cast<int>(column), static_cast<int>(y))) +
                                Offset(static_cast<int>(column), static_cast<int>(y));
        // The source index counts from the unclipped x, so with x = -5 the first pixel written is
        // pixels[5].
        for (long long i = column; i < tileEnd; ++i) {
            *target++ = pixels[i - x] & kColourBits;
        }
        column = tileEnd;
    }
}

void Surface::CopyTo(std::vector<std::uint32_t>& out) const {
    out.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    auto row = out.begin();
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; x += kTileSide) {
            const Tile& tile = TileAt(x, y);
            // The last tile may be cut by the edge: a width of 300 gives spans of 128, 128 and 44.
            const int span = std::min(kTileSide, width_ - x);
            if (tile.pixels) {
                std::copy_n(tile.pixels.get() + Offset(x, y), span, row + x);
            } else {
                std::fill_n(row + x, span, tile.plain);
            }
        }
        row += width_;
    }
}

}  // namespace win32_internal
