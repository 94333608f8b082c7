/*
 * Encodes wide text as little-endian bytes at the end of the caller's buffer, and builds the
 * message line from four such appends.
 */
#include "log/entry_text.h"

namespace log_internal {

void AppendUtf16Le(std::vector<unsigned char>& bytes, std::wstring_view text) {
    // Two bytes per character, four for the few above U+FFFF.
    std::size_t at = bytes.size();
    bytes.resize(at + text.size() * 2);
    const auto put = [&bytes, &at](char32_t unit) {
        bytes[at++] = static_cast<unsigned char>(unit & 0xFF);
        bytes[at++] = static_cast<unsigned char>((unit >> 8) & 0xFF);
    };
    for (const wchar_t c : text) {
        auto value = static_cast<char32_t>(c);
        // A 16-bit wchar_t already holds UTF-16 units, so surrogates pass through unchanged there.
        if constexpr (sizeof(wchar_t) >= 4) {
            if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
                value = 0xFFFD;
            }
            if (value > 0xFFFF) {
                // Makes room for the second unit, which the first resize did not count: U+1F600
                // becomes D83D DE00, stored as 3D D8 00 DE.
                bytes.resize(bytes.size() + 2);
                const char32_t v = value - 0x10000;
                put(0xD800 + (v >> 10));
                put(0xDC00 + (v & 0x3FF));
                continue;
            }
        }
        put(value);
    }
}

namespace {

// Without a NUL, find returns npos and substr keeps the whole text.
std::wstring_view UpToNul(std::wstring_view text) {
    return text.substr(0, text.find(L'\0'));
}

}  // namespace

void AppendMessageLine(std::vector<unsigned char>& bytes, std::wstring_view message,
                       std::wstring_view method) {
    AppendUtf16Le(bytes, UpToNul(message));
    AppendUtf16Le(bytes, L". Method name: [");
    AppendUtf16Le(bytes, UpToNul(method));
    AppendUtf16Le(bytes, L"]\r\n");
}

}  // namespace log_internal
