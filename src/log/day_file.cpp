#include "log/day_file.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "log/test_seam.h"

namespace log_internal {

namespace {

using Clock = std::chrono::steady_clock;

// How long a file held by another writer is tried again before the entries
// wait in memory instead: another writer's cycle ends within microseconds,
// a held file that stays held costs the calling thread no more than this.
constexpr auto kBriefWait = std::chrono::milliseconds(1);
// The last try at exit waits longer, with pauses between bursts of tries.
constexpr auto kLastWait = std::chrono::milliseconds(100);
constexpr auto kLastPause = std::chrono::milliseconds(1);

// Shares reading and writing, not deletion: a folder held open cannot be
// renamed or removed, so no link can take its place until the file is open.
constexpr DWORD kFolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::atomic<BeforeFlushHook> beforeFlushHook{nullptr};

// Opened as itself (no link followed), a folder or a plain file as wanted.
bool IsPlain(HANDLE handle, bool folder, BY_HANDLE_FILE_INFORMATION& information) {
    if (GetFileInformationByHandle(handle, &information) == FALSE ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return false;
    }
    return ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

// Opens the folders between the drive's root and the file of `path`
// ("C:\a\b\f.log": "C:\a", then "C:\a\b"), each as itself. False when
// one is missing, a link or no folder.
bool OpenFoldersOnTheWay(const std::wstring& path, std::vector<unique_file>& folders) {
    const std::size_t root = path.find(L'\\');
    for (std::size_t end = path.find(L'\\', root + 1); end != std::wstring::npos;
         end = path.find(L'\\', end + 1)) {
        const std::wstring folder = path.substr(0, end);
        const HANDLE opened =
            CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, kFolderShare, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (opened == INVALID_HANDLE_VALUE) {
            return false;
        }
        unique_file handle(opened);
        folders.push_back(std::move(handle));
        BY_HANDLE_FILE_INFORMATION information{};
        if (!IsPlain(opened, true, information)) {
            return false;
        }
    }
    return true;
}

HANDLE OpenForAppending(const wchar_t* path, DayFile::Wait wait) {
    const Clock::time_point start = Clock::now();
    const Clock::time_point until = start + (wait == DayFile::Wait::Last ? kLastWait : kBriefWait);
    Clock::time_point burstUntil = start + kBriefWait;
    for (;;) {
        const HANDLE file =
            CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        const Clock::time_point now = Clock::now();
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
            wait == DayFile::Wait::Not || now >= until) {
            return file;
        }
        if (now < burstUntil) {
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(kLastPause);
            burstUntil = Clock::now() + kBriefWait;
        }
    }
}

bool MoveTo(HANDLE file, std::uint64_t position) {
    auto high = static_cast<LONG>(static_cast<DWORD>(position >> 32));
    const auto low = static_cast<LONG>(static_cast<DWORD>(position & 0xFFFFFFFFU));
    SetLastError(ERROR_SUCCESS);
    return SetFilePointer(file, low, &high, FILE_BEGIN) != INVALID_SET_FILE_POINTER ||
           GetLastError() == ERROR_SUCCESS;
}

}  // namespace

void SetBeforeFlushHookForTesting(BeforeFlushHook hook) {
    beforeFlushHook.store(hook);
}

BeforeFlushHook GetBeforeFlushHook() {
    return beforeFlushHook.load();
}

DayFile::DayFile(const wchar_t* path, Wait wait) {
    std::vector<unique_file> folders;
    if (!OpenFoldersOnTheWay(path, folders)) {
        return;
    }
    const HANDLE opened = OpenForAppending(path, wait);
    if (opened == INVALID_HANDLE_VALUE) {
        held_ = GetLastError() == ERROR_SHARING_VIOLATION;
        return;
    }
    unique_file file(opened);
    // The open did not follow a link; what it opened must not be one either
    // (Win32 opens the link itself), nor anything but a plain file.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!IsPlain(file.get(), false, information)) {
        return;
    }
    lengthBefore_ =
        (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    file_ = std::move(file);
}

bool DayFile::AppendWhole(const std::vector<unsigned char>& bytes) {
    if (!file_ || bytes.empty()) {
        return bytes.empty();
    }
    if (bytes.size() > 0xFFFFFFFFU || !MoveTo(file_.get(), lengthBefore_)) {
        return false;
    }
    const auto count = static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    bool whole =
        WriteFile(file_.get(), bytes.data(), count, &written, nullptr) != FALSE && written == count;
    if (whole) {
        if (const BeforeFlushHook hook = GetBeforeFlushHook()) {
            hook();
        }
        whole = FlushFileBuffers(file_.get()) != FALSE;
    }
    if (!whole) {
        CutBack();
    }
    return whole;
}

void DayFile::CutBack() {
    if (MoveTo(file_.get(), lengthBefore_)) {
        SetEndOfFile(file_.get());
    }
}

}  // namespace log_internal
