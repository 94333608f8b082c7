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

std::string ToPosixPath(const std::wstring& windowsPath) {
    std::size_t index = 0;
    const bool hasDrive =
        windowsPath.size() >= 2 && windowsPath[1] == L':' && DriveIndex(windowsPath[0], index);
    std::wstring rest = hasDrive ? windowsPath.substr(2) : windowsPath;
    for (wchar_t& c : rest) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    if (!hasDrive) {
        return ToUtf8(rest);
    }
    // "C:" and "C:name" have no current folder per drive here: both start at
    // the drive's root.
    std::size_t start = 0;
    while (start < rest.size() && IsSlash(rest[start])) {
        ++start;
    }
    const std::string root = GetDriveRoot(windowsPath[0]);
    const std::string tail = ToUtf8(rest.substr(start));
    if (root == "/") {
        return "/" + tail;
    }
    return tail.empty() ? root : root + "/" + tail;
}

}  // namespace win32_standin
