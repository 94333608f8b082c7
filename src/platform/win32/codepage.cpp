#include "platform/win32/codepage.h"

#include <cstddef>
#include <cstring>
#include <cwchar>

#include "platform/win32/error.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool IsUtf8CodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_UTF8;
}
bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}
bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Decodes one code point at text[pos], advancing pos. An ill-formed sequence
// yields U+FFFD for its longest valid-looking prefix (at least one byte), as
// the Unicode standard recommends and Windows does since Vista.
char32_t DecodeUtf8(const unsigned char* text, std::size_t size, std::size_t& pos, bool& invalid) {
    const unsigned char lead = text[pos++];
    if (lead < 0x80) {
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80;  // the second byte's bounds exclude overlongs and surrogates
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0FU;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07U;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        invalid = true;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (pos >= size) {
            invalid = true;
            return kReplacement;
        }
        const unsigned char b = text[pos];
        const bool inRange = i == 1 ? (b >= low && b <= high) : IsContinuation(b);
        if (!inRange) {
            invalid = true;
            return kReplacement;
        }
        value = (value << 6) | (b & 0x3FU);
        ++pos;
    }
    return value;
}

// Where a conversion writes: straight into the caller's buffer while it has
// room, counting every unit needed. No copy of the text is made anywhere
// else, so a secret passed through a conversion leaves nothing behind in
// freed memory.
template <typename Char>
class BoundedOutput {
  public:
    BoundedOutput(Char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
    void push_back(Char c) {
        if (count_ < capacity_) {
            out_[count_] = c;
        }
        ++count_;
    }
    std::size_t size() const { return count_; }

  private:
    Char* out_;
    std::size_t capacity_;
    std::size_t count_ = 0;
};

// Appends a code point as wchar_t units: one unit where wchar_t holds 32
// bits, a surrogate pair above U+FFFF where it holds 16 (the target).
void AppendWide(BoundedOutput<wchar_t>& out, char32_t c) {
    if constexpr (sizeof(wchar_t) >= 4) {
        out.push_back(static_cast<wchar_t>(c));
    } else {
        if (c > 0xFFFF) {
            const char32_t v = c - 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
}

// Reads one code point from wide units, advancing pos. Lone surrogates and
// values beyond U+10FFFF are invalid.
char32_t DecodeWide(const wchar_t* text, std::size_t size, std::size_t& pos, bool& invalid) {
    const auto unit = static_cast<char32_t>(text[pos++]);
    if constexpr (sizeof(wchar_t) < 4) {
        if (unit >= 0xD800 && unit <= 0xDBFF && pos < size) {
            const auto next = static_cast<char32_t>(text[pos]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                ++pos;
                return 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
            }
        }
    }
    if (IsSurrogate(unit) || unit > kMaxCodePoint) {
        invalid = true;
        return kReplacement;
    }
    return unit;
}

void AppendUtf8(BoundedOutput<char>& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The shared tail of both conversions: the size needed when the caller
// asked for it (a buffer size of 0), else the size written, or a failure
// when the buffer was too small (its contents are then undefined, as
// Win32's are).
template <typename Char>
int Deliver(const BoundedOutput<Char>& converted, int outSize) {
    const std::size_t needed = converted.size();
    if (needed > static_cast<std::size_t>(INT32_MAX) ||
        (outSize != 0 && needed > static_cast<std::size_t>(outSize))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return static_cast<int>(needed);
}

}  // namespace

UINT GetACP() {
    return CP_UTF8;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte,
                        LPWSTR wideChar, int cchWideChar) {
    if (IsUtf8CodePage(codePage) && (flags & ~MB_ERR_INVALID_CHARS) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (!IsUtf8CodePage(codePage) || multiByte == nullptr || cbMultiByte == 0 || cbMultiByte < -1 ||
        cchWideChar < 0 || (cchWideChar > 0 && wideChar == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t size =
        cbMultiByte == -1 ? std::strlen(multiByte) + 1 : static_cast<std::size_t>(cbMultiByte);
    const auto* bytes = reinterpret_cast<const unsigned char*>(multiByte);
    BoundedOutput<wchar_t> converted(wideChar, static_cast<std::size_t>(cchWideChar));
    bool invalid = false;
    for (std::size_t pos = 0; pos < size;) {
        AppendWide(converted, DecodeUtf8(bytes, size, pos, invalid));
    }
    if (invalid && (flags & MB_ERR_INVALID_CHARS) != 0) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return Deliver(converted, cchWideChar);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideChar, int cchWideChar,
                        LPSTR multiByte, int cbMultiByte, LPCSTR defaultChar,
                        BOOL* usedDefaultChar) {
    // UTF-8 has a character for everything valid, so Win32 refuses a default
    // character for CP_UTF8.
    const bool defaultGiven = defaultChar != nullptr || usedDefaultChar != nullptr;
    if (IsUtf8CodePage(codePage) && (flags & ~WC_ERR_INVALID_CHARS) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (!IsUtf8CodePage(codePage) || (codePage == CP_UTF8 && defaultGiven) || wideChar == nullptr ||
        cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && multiByte == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t size =
        cchWideChar == -1 ? std::wcslen(wideChar) + 1 : static_cast<std::size_t>(cchWideChar);
    BoundedOutput<char> converted(multiByte, static_cast<std::size_t>(cbMultiByte));
    bool invalid = false;
    for (std::size_t pos = 0; pos < size;) {
        AppendUtf8(converted, DecodeWide(wideChar, size, pos, invalid));
    }
    if (invalid && (flags & WC_ERR_INVALID_CHARS) != 0) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = invalid ? TRUE : FALSE;
    }
    return Deliver(converted, cbMultiByte);
}
