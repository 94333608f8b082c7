#include "picture/image_files.h"

#include <stb_image_write.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/win32/win32.h"

namespace vidrexsdk {
namespace {

constexpr int kJpegQuality = 90;
// Names of files of our own beside a target, tried until one is new.
constexpr int kNameTries = 16;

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

void CloseFile(HANDLE file) {
    CloseHandle(file);
}
using unique_file = unique_any<HANDLE, &CloseFile, nullptr>;

// The encoder's output, written to a file as it comes; remembers a failure.
struct Sink {
    HANDLE file = nullptr;
    bool failed = false;

    static void Write(void* context, void* data, int size) {
        auto* sink = static_cast<Sink*>(context);
        DWORD written = 0;
        if (sink->failed || size < 0 ||
            WriteFile(sink->file, data, static_cast<DWORD>(size), &written, nullptr) == FALSE ||
            written != static_cast<DWORD>(size)) {
            sink->failed = true;
        }
    }
};

// A new file beside `target` that nothing else has: its name, and the
// handle through `file`. Empty when the folder takes no new file.
std::wstring CreateFileBeside(const std::wstring& target, unique_file& file) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        std::wstring name = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(counter.fetch_add(1)) + L".part";
        const HANDLE created = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            file.reset(created);
            return name;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            return {};
        }
    }
    return {};
}

// Writes what `encode(sink)` produces (true on success) to `path`, whole or
// not at all.
template <typename Encode>
bool WriteWhole(const char* path, Encode encode) {
    if (path == nullptr || *path == '\0') {
        return false;
    }
    const std::wstring target = WideFromAnsi(path);
    const DWORD existing = GetFileAttributesW(target.c_str());
    if (target.empty() ||
        (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
        return false;  // a folder is never replaced by a picture
    }
    unique_file file;
    const std::wstring own = CreateFileBeside(target, file);
    if (own.empty()) {
        return false;
    }
    Sink sink{file.get()};
    const bool encoded = encode(sink) && !sink.failed;
    file.reset();
    if (!encoded || MoveFileExW(own.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) == FALSE) {
        DeleteFileW(own.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WriteJpeg(const FrameImage& image, const char* path) {
    if (image.empty()) {
        return false;
    }
    const auto rgb = ToRgb(image);
    return WriteWhole(path, [&](Sink& sink) {
        return stbi_write_jpg_to_func(&Sink::Write, &sink, image.width, image.height, 3, rgb.data(),
                                      kJpegQuality) != 0;
    });
}

bool WriteBmp(const FrameImage& image, const char* path) {
    if (image.empty()) {
        return false;
    }
    const auto rgb = ToRgb(image);
    return WriteWhole(path, [&](Sink& sink) {
        return stbi_write_bmp_to_func(&Sink::Write, &sink, image.width, image.height, 3,
                                      rgb.data()) != 0;
    });
}

}  // namespace vidrexsdk
