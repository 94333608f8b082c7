#include "platform/afx/time.h"

#include <ctime>
#include <cwchar>
#include <limits>
#include <string>

#include "platform/afx/exception.h"

CTime CTime::GetCurrentTime() {
    return CTime(static_cast<std::int64_t>(std::time(nullptr)));
}

CString CTime::Format(const wchar_t* format) const {
    // The framework throws its own exceptions by pointer; the catcher frees
    // them with Delete().
    if (format == nullptr) {
        throw new CSimpleException(L"CTime::Format was given no format.");
    }
    if constexpr (sizeof(std::time_t) < sizeof(std::int64_t)) {
        if (time_ < std::numeric_limits<std::time_t>::min() ||
            time_ > std::numeric_limits<std::time_t>::max()) {
            throw new CSimpleException(L"The time is out of the range of the local clock.");
        }
    }
    const auto seconds = static_cast<std::time_t>(time_);
    std::tm local{};
#if defined(_WIN32)
    const bool converted = localtime_s(&local, &seconds) == 0;
#else
    const bool converted = localtime_r(&seconds, &local) != nullptr;
#endif
    if (!converted) {
        throw new CSimpleException(L"The time cannot be converted to local time.");
    }
    if (*format == L'\0') {
        return CString();
    }
    // wcsftime gives 0 both for "does not fit" and for an empty result, so
    // the buffer grows to a bound and an empty result is taken as such.
    const std::size_t limit = 64 + std::wcslen(format) * 64;
    for (std::size_t size = 128;; size *= 2) {
        std::wstring buffer(size, L'\0');
        const std::size_t written = std::wcsftime(buffer.data(), size, format, &local);
        // Some C runtimes (Windows' msvcrt) fill the whole buffer and return
        // its size instead of 0 when the result does not fit: a result that
        // reaches the buffer's end is taken as cut, and the buffer grows.
        const bool fits = written > 0 && written + 1 < size;
        if (fits || size >= limit) {
            buffer.resize(written);
            return CString(std::move(buffer));
        }
    }
}
