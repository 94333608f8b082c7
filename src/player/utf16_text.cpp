#include "player/utf16_text.h"

#include <cstddef>
#include <string>

namespace TarvelMediaControl {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Decodes UTF-16 into code points, one at a time.
template <typename Emit>
void DecodeUtf16(const char16_t* text, Emit&& emit) {
    for (const char16_t* at = text; *at != u'\0'; ++at) {
        const char32_t unit = *at;
        // Looking ahead stays within the text: after a high surrogate, at[1] is at worst the
        // terminator, which is no low surrogate.
        if (IsHighSurrogate(unit) && IsLowSurrogate(at[1])) {
            const char32_t low = *++at;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            emit(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            // Consumes just the one unit, so D800 0041 yields U+FFFD and then 'A'.
            emit(kReplacement);
        } else {
            emit(unit);
        }
    }
}

char32_t Representable(char32_t codePoint) {
    if (codePoint > kLastCodePoint || IsHighSurrogate(codePoint) || IsLowSurrogate(codePoint)) {
        return kReplacement;
    }
    return codePoint;
}

template <typename String>
void AppendUtf16(String& out, char32_t codePoint) {
    codePoint = Representable(codePoint);
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

}  // namespace

NullableText<wchar_t> WideFromUtf16(const char16_t* text) {
    if (text == nullptr) {
        return {};
    }
    BasicSecretText<wchar_t>::String wide;
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        // Windows: wide texts are UTF-16 already.
        wide.reserve(std::char_traits<char16_t>::length(text));
        for (const char16_t* at = text; *at != u'\0'; ++at) {
            wide.push_back(static_cast<wchar_t>(*at));
        }
    } else {
        std::size_t length = 0;
        DecodeUtf16(text, [&length](char32_t) { ++length; });
        wide.reserve(length);
        DecodeUtf16(
            text, [&wide](char32_t codePoint) { wide.push_back(static_cast<wchar_t>(codePoint)); });
    }
    return NullableText<wchar_t>(BasicSecretText<wchar_t>(std::move(wide)));
}

NullableText<char16_t> Utf16FromWide(const wchar_t* text) {
    if (text == nullptr) {
        return {};
    }
    BasicSecretText<char16_t>::String utf16;
    std::size_t length = 0;
    for (const wchar_t* at = text; *at != L'\0'; ++at) {
        length += sizeof(wchar_t) == sizeof(char16_t) ||
                          Representable(static_cast<char32_t>(*at)) < 0x10000
                      ? 1
                      : 2;
    }
    utf16.reserve(length);
    for (const wchar_t* at = text; *at != L'\0'; ++at) {
        if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
            utf16.push_back(static_cast<char16_t>(*at));
        } else {
            AppendUtf16(utf16, static_cast<char32_t>(*at));
        }
    }
    return NullableText<char16_t>(BasicSecretText<char16_t>(std::move(utf16)));
}

}  // namespace TarvelMediaControl
