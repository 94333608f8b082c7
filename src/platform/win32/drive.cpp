#include "platform/win32/drive.h"

#include <array>
#include <cstdlib>
#include <cwctype>
#include <mutex>
#include <utility>

#include "platform/win32/codepage.h"

namespace {

constexpr std::size_t kDriveCount = 26;

// Tests set a root on one thread while the system's threads map paths.
struct DriveTable {
    std::mutex mutex;
    std::array<std::string, kDriveCount> roots;  // empty: the default
};

DriveTable& Drives() {
    static DriveTable table;
    return table;
}

bool DriveIndex(wchar_t drive, std::size_t& index) {
    const auto upper = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(drive)));
    if (upper < L'A' || upper > L'Z') {
        return false;
    }
    index = static_cast<std::size_t>(upper - L'A');
    return true;
}

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int needed =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), needed, nullptr, nullptr);
    return out;
}

// A root without its trailing slashes ("/" stays "/"; "" is no root).
std::string TrimRoot(std::string root) {
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    return root;
}

// The root named by WIN32_STANDIN_DRIVE_<letter>, trimmed; empty when the
// variable is unset or empty.
std::string RootFromEnvironment(std::size_t index) {
    std::string name = "WIN32_STANDIN_DRIVE_";
    name.push_back(static_cast<char>('A' + index));
    // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in the process sets the environment
    const char* value = std::getenv(name.c_str());
    return value == nullptr ? std::string() : TrimRoot(value);
}

bool IsSlash(wchar_t c) {
    return c == L'\\' || c == L'/';
}

std::wstring WithSlashes(std::wstring path) {
    for (wchar_t& c : path) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    return path;
}

// The drive index of a drive-letter path; false for any other path.
bool HasDrive(const std::wstring& path, std::size_t& index) {
    return path.size() >= 2 && path[1] == L':' && DriveIndex(path[0], index);
}

}  // namespace

namespace win32_standin {

void SetDriveRoot(wchar_t drive, const std::string& posixRoot) {
    std::size_t index = 0;
    if (!DriveIndex(drive, index)) {
        return;
    }
    std::string root = TrimRoot(posixRoot);
    DriveTable& table = Drives();
    const std::lock_guard lock(table.mutex);
    table.roots[index] = std::move(root);
}

std::string GetDriveRoot(wchar_t drive) {
    std::size_t index = 0;
    if (!DriveIndex(drive, index)) {
        return "/";
    }
    {
        DriveTable& table = Drives();
        const std::lock_guard lock(table.mutex);
        if (!table.roots[index].empty()) {
            return table.roots[index];
        }
    }
    std::string fromEnvironment = RootFromEnvironment(index);
    return fromEnvironment.empty() ? std::string("/") : fromEnvironment;
}

PosixPathParts SplitPosixPath(const std::wstring& windowsPath) {
    std::size_t index = 0;
    const bool hasDrive = HasDrive(windowsPath, index);
    const std::wstring rest = WithSlashes(hasDrive ? windowsPath.substr(2) : windowsPath);
    // "C:" and "C:name" have no current folder per drive here: both start at
    // the drive's root.
    std::size_t start = 0;
    while (start < rest.size() && IsSlash(rest[start])) {
        ++start;
    }
    PosixPathParts parts;
    if (hasDrive) {
        parts.start = GetDriveRoot(windowsPath[0]);
    } else {
        parts.start.assign(1, start > 0 ? '/' : '.');
    }
    parts.rest = ToUtf8(rest.substr(start));
    return parts;
}

std::string ToPosixPath(const std::wstring& windowsPath) {
    std::size_t index = 0;
    if (!HasDrive(windowsPath, index)) {
        return ToUtf8(WithSlashes(windowsPath));
    }
    const PosixPathParts parts = SplitPosixPath(windowsPath);
    if (parts.start == "/") {
        return "/" + parts.rest;
    }
    return parts.rest.empty() ? parts.start : parts.start + "/" + parts.rest;
}

}  // namespace win32_standin
