#include "log/entry_text.h"

namespace log_internal {

void AppendUtf16Le(std::vector<unsigned char>& bytes, const CString& line) {
    bytes.reserve(bytes.size() + static_cast<std::size_t>(line.GetLength()) * 2);
    const auto put = [&bytes](char32_t unit) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>((unit >> 8) & 0xFF));
    };
    for (const wchar_t c : line.str()) {
        auto value = static_cast<char32_t>(c);
        if constexpr (sizeof(wchar_t) >= 4) {
            if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
                value = 0xFFFD;
            }
            if (value > 0xFFFF) {
                const char32_t v = value - 0x10000;
                put(0xD800 + (v >> 10));
                put(0xDC00 + (v & 0x3FF));
                continue;
            }
        }
        put(value);
    }
}

}  // namespace log_internal
