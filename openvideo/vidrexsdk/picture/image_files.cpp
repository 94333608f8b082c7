#include "picture/image_files.h"

#include <stb_image_write.h>

#include <cstdio>
#include <vector>

namespace vidrexsdk {
namespace {

constexpr int kJpegQuality = 90;

std::vector<unsigned char> ToRgb(const FrameImage& image) {
    std::vector<unsigned char> rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (const std::uint32_t pixel : image.pixels) {
        rgb.push_back(static_cast<unsigned char>(pixel >> 16));
        rgb.push_back(static_cast<unsigned char>(pixel >> 8));
        rgb.push_back(static_cast<unsigned char>(pixel));
    }
    return rgb;
}

bool Usable(const FrameImage& image, const char* path) {
    return !image.empty() && path != nullptr && *path != '\0';
}

bool Finished(bool written, const char* path) {
    if (!written) {
        std::remove(path);
    }
    return written;
}

}  // namespace

bool WriteJpeg(const FrameImage& image, const char* path) {
    if (!Usable(image, path)) {
        return false;
    }
    const auto rgb = ToRgb(image);
    return Finished(
        stbi_write_jpg(path, image.width, image.height, 3, rgb.data(), kJpegQuality) != 0, path);
}

bool WriteBmp(const FrameImage& image, const char* path) {
    if (!Usable(image, path)) {
        return false;
    }
    const auto rgb = ToRgb(image);
    return Finished(stbi_write_bmp(path, image.width, image.height, 3, rgb.data()) != 0, path);
}

}  // namespace vidrexsdk
