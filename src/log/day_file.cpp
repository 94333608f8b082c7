#include "log/day_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "log/test_seam.h"

namespace log_internal {

namespace {

using Clock = std::chrono::steady_clock;

// How long a file held by another handle is waited for, in all.
constexpr auto kHeldFileBudget = std::chrono::milliseconds(100);
// Between pauses the open is tried again as fast as the scheduler allows for
// a short while: the holder's cycles end with gaps of microseconds, which
// tries spaced a whole pause apart would almost never meet.
constexpr auto kEagerTries = std::chrono::microseconds(250);
constexpr auto kPause = std::chrono::milliseconds(1);

std::atomic<BeforeFlushHook> beforeFlushHook{nullptr};

HANDLE OpenPlainFile(const wchar_t* path) {
    return CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

HANDLE OpenWaitingForOtherHolders(const wchar_t* path) {
    const Clock::time_point start = Clock::now();
    Clock::time_point eagerUntil = start + kEagerTries;
    for (;;) {
        const HANDLE file = OpenPlainFile(path);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) {
            return file;
        }
        const Clock::time_point now = Clock::now();
        if (now - start >= kHeldFileBudget) {
            return INVALID_HANDLE_VALUE;
        }
        if (now < eagerUntil) {
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(
                std::min<Clock::duration>(kPause, start + kHeldFileBudget - now));
            eagerUntil = Clock::now() + kEagerTries;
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

DayFile::DayFile(const wchar_t* path) {
    const HANDLE opened = OpenWaitingForOtherHolders(path);
    if (opened == INVALID_HANDLE_VALUE) {
        return;
    }
    unique_file file(opened);
    // The open did not follow a link; what it opened must not be one either
    // (Win32 opens the link itself), nor anything but a plain file.
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(file.get(), &information) == FALSE ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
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
