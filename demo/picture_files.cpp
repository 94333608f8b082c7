/*
 * Turns a window's surface or a picture file into pixels, and reduces those to a PNG or to simple
 * measures of what is visible. SaveWindowPng, SampledWindowColours and MiddleRowColourChanges each
 * begin with a fresh copy of the surface and reject an empty one. LoadPicture goes through LoadRgb
 * and counts colours with the same sampler as the window check, so figures from files and windows
 * mean the same thing.
 */
#include "picture_files.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/win32/surface.h"
#include "platform/win32/win32.h"

namespace demo {
namespace {

// Colours at a grid of up to 32 by 32 points.
template <typename PixelAt>
int SampleColours(int width, int height, PixelAt pixelAt) {
    std::set<std::uint32_t> colours;
    // A step of at least 1 keeps the loops moving on small pictures; a width of 640 gives a step
    // of 20, so columns 0, 20, ... 620 are read.
    const int stepX = width > 32 ? width / 32 : 1;
    const int stepY = height > 32 ? height / 32 : 1;
    for (int y = 0; y < height; y += stepY) {
        for (int x = 0; x < width; x += stepX) {
            colours.insert(pixelAt(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

}  // namespace

bool SaveWindowPng(HWND window, const std::filesystem::path& path, std::string& error) {
    win32_standin::SurfaceCopy surface;
    if (!win32_standin::CopyWindowSurface(window, surface) || surface.width <= 0 ||
        surface.height <= 0) {
        error = "the window has no surface to copy";
        return false;
    }
    std::vector<unsigned char> rgb;
    rgb.reserve(surface.pixels.size() * 3);
    for (const std::uint32_t pixel : surface.pixels) {
        // Each pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; 0x00FF8000
        // becomes 255, 128, 0. The top byte is dropped.
        rgb.push_back(static_cast<unsigned char>((pixel >> 16) & 0xFF));
        rgb.push_back(static_cast<unsigned char>((pixel >> 8) & 0xFF));
        rgb.push_back(static_cast<unsigned char>(pixel & 0xFF));
    }
    // The last argument is the bytes from one row to the next, width * 3, as the rows are packed
    // without padding. A result of 0 means the write failed.
    if (stbi_write_png(path.string().c_str(), surface.width, surface.height, 3, rgb.data(),
                       surface.width * 3) == 0) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool LoadRgb(const std::filesystem::path& path, int& width, int& height,
             std::vector<unsigned char>& rgb, std::string& error) {
    int channels = 0;
    // The final 3 makes the decoder deliver RGB whatever the file holds, while `channels` receives
    // the file's own count, which is not needed. The unique_ptr frees the decoder's buffer on each
    // way out.
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load(path.string().c_str(), &width, &height, &channels, 3), &stbi_image_free);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        error = path.string() + " is not a picture (" + (reason ? reason : "unknown") + ")";
        return false;
    }
    rgb.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 3);
    return true;
}

bool LoadPicture(const std::filesystem::path& path, PictureInfo& info, std::string& error) {
    std::vector<unsigned char> rgb;
    if (!LoadRgb(path, info.width, info.height, rgb, error)) {
        return false;
    }
    const int width = info.width;
    // Packs the three bytes into one number so that equal colours compare equal in the set: 255,
    // 128, 0 gives 0xFF8000.
    info.sampledColours = SampleColours(info.width, info.height, [&rgb, width](int x, int y) {
        const unsigned char* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
    });
    return true;
}

int SampledWindowColours(HWND window) {
    win32_standin::SurfaceCopy surface;
    if (!win32_standin::CopyWindowSurface(window, surface) || surface.width <= 0 ||
        surface.height <= 0) {
        return 0;
    }
    return SampleColours(surface.width, surface.height, [&surface](int x, int y) {
        return surface.pixels[static_cast<std::size_t>(y) * surface.width + x];
    });
}

int MiddleRowColourChanges(HWND window) {
    win32_standin::SurfaceCopy surface;
    if (!win32_standin::CopyWindowSurface(window, surface) || surface.width <= 0 ||
        surface.height <= 0) {
        return -1;
    }
    // Index of the row's first pixel: at 640x360 it is 180 * 640 = 115200.
    const std::size_t row = static_cast<std::size_t>(surface.height / 2) * surface.width;
    int changes = 0;
    // Starts at 1 because each pixel is compared with its left neighbour; a flat row gives 0,
    // which is why a missing surface is reported as -1.
    for (int x = 1; x < surface.width; ++x) {
        changes += surface.pixels[row + x] != surface.pixels[row + x - 1] ? 1 : 0;
    }
    return changes;
}

}  // namespace demo
