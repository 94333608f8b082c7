// Paths of the device file and the recordings folders are UTF-8 texts; the
// filesystem's own form differs on Windows (UTF-16), so every conversion
// goes through these two.
#pragma once

#include <filesystem>
#include <string>

namespace vidrexsdk {

inline std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8OfPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace vidrexsdk
