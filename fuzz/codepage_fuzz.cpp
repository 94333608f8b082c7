// The ANSI/UTF-8 <-> wide conversions with any bytes (invalid UTF-8,
// overlongs, encoded surrogates, cut sequences) and any wide values (lone
// surrogates, values beyond U+10FFFF): the size asked for is the size
// written, a buffer one short is refused, valid text survives the round trip,
// and whatever is produced is valid.
#include <vector>

#include "fuzz_check.h"
#include "platform/ansi_text.h"
#include "platform/win32/win32.h"

namespace {

// Asks for the size first, then converts into a buffer one short and into one that fits exactly.
// `ok` is false when the text is refused, and the only error accepted for that is an
// untranslatable character. `bytes` must not be empty, because the call rejects a length of 0 with
// a different error.
std::wstring ToWide(UINT codePage, DWORD flags, const std::string& bytes, bool& ok) {
    const int length = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(codePage, flags, bytes.data(), length, nullptr, 0);
    ok = needed > 0;
    if (!ok) {
        FUZZ_CHECK(GetLastError() == ERROR_NO_UNICODE_TRANSLATION);
        return {};
    }
    // The extra element holds a marker that must still be there after the conversion.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(needed) + 1, L'\x7F');
    // With `needed` at 1 the short buffer would have size 0, which the call takes as a request for
    // the size, not as a buffer that is too small.
    if (needed > 1) {
        // Cleared so that the error read below can only come from the short call.
        SetLastError(0);
        FUZZ_CHECK(MultiByteToWideChar(codePage, flags, bytes.data(), length, buffer.data(),
                                       needed - 1) == 0);
        FUZZ_CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    }
    FUZZ_CHECK(MultiByteToWideChar(codePage, flags, bytes.data(), length, buffer.data(), needed) ==
               needed);
    FUZZ_CHECK(buffer[static_cast<std::size_t>(needed)] == L'\x7F');  // nothing written past
    return std::wstring(buffer.data(), static_cast<std::size_t>(needed));
}

// The mirror of ToWide, with the same precondition that the text is not empty. `usedDefault` goes
// to every call, and what the caller reads is the value left by the last, full conversion.
std::string ToNarrow(UINT codePage, DWORD flags, const std::wstring& wide, bool& ok,
                     BOOL* usedDefault) {
    const int length = static_cast<int>(wide.size());
    const int needed =
        WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, usedDefault);
    ok = needed > 0;
    if (!ok) {
        FUZZ_CHECK(GetLastError() == ERROR_NO_UNICODE_TRANSLATION);
        return {};
    }
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1, '\x7F');
    if (needed > 1) {
        SetLastError(0);
        FUZZ_CHECK(WideCharToMultiByte(codePage, flags, wide.data(), length, buffer.data(),
                                       needed - 1, nullptr, usedDefault) == 0);
        FUZZ_CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    }
    FUZZ_CHECK(WideCharToMultiByte(codePage, flags, wide.data(), length, buffer.data(), needed,
                                   nullptr, usedDefault) == needed);
    FUZZ_CHECK(buffer[static_cast<std::size_t>(needed)] == '\x7F');
    return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

// Empty text is valid but is answered here, since the conversion would report a length of 0 as a
// failure.
bool ValidUtf8(const std::string& bytes) {
    return bytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                                static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const auto mode = input.Take<std::uint8_t>();
    // Bit 0 picks the code page and bit 1 the direction: mode 3 turns bytes into wide text as
    // CP_UTF8, mode 0 turns wide text into bytes as CP_ACP. Both code pages are held to UTF-8
    // rules below.
    const UINT codePage = (mode & 1U) != 0 ? CP_UTF8 : CP_ACP;
    if ((mode & 2U) != 0) {
        // Bytes to wide and back.
        const std::string bytes = input.Rest();
        if (bytes.empty()) {
            return 0;
        }
        bool strictOk = false;
        // The strict pass may refuse the bytes; the lenient one that follows may not, as it puts
        // replacement characters in place of what is invalid.
        const std::wstring strict = ToWide(codePage, MB_ERR_INVALID_CHARS, bytes, strictOk);
        bool ok = false;
        const std::wstring wide = ToWide(codePage, 0, bytes, ok);
        FUZZ_CHECK(ok);
        bool backOk = false;
        const std::string back = ToNarrow(codePage, WC_ERR_INVALID_CHARS, wide, backOk, nullptr);
        FUZZ_CHECK(backOk);  // replacement characters are valid
        FUZZ_CHECK(ValidUtf8(back));
        // Only valid input comes back unchanged. A lone byte FF, for instance, becomes U+FFFD and
        // returns as the three bytes EF BF BD.
        if (strictOk) {
            FUZZ_CHECK(strict == wide);
            FUZZ_CHECK(back == bytes);
        }
        // The NUL-terminated form converts up to the first NUL, and the NUL.
        const std::string terminated = bytes.substr(0, bytes.find('\0'));
        const std::wstring viaAnsi = WideFromAnsi(terminated.c_str());
        if (strictOk) {
            // Compares just the front of `wide`, which runs on past the first NUL: for the bytes
            // A, NUL, B only the A was handed to WideFromAnsi.
            FUZZ_CHECK(viaAnsi == wide.substr(0, viaAnsi.size()));
        }
        return 0;
    }
    // Wide values to bytes and back.
    const std::wstring wide = input.Wide(4096);
    if (wide.empty()) {
        return 0;
    }
    BOOL usedDefault = FALSE;
    bool ok = false;
    // The used-default flag is passed for CP_ACP only, because the call rejects a non-null pointer
    // for it with CP_UTF8.
    const std::string bytes =
        ToNarrow(codePage, 0, wide, ok, codePage == CP_ACP ? &usedDefault : nullptr);
    FUZZ_CHECK(ok);
    FUZZ_CHECK(ValidUtf8(bytes));
    bool strictOk = false;
    const std::string strict = ToNarrow(codePage, WC_ERR_INVALID_CHARS, wide, strictOk, nullptr);
    if (codePage == CP_ACP) {
        // The two passes must agree: the lenient one reports a replacement exactly when the strict
        // one refuses the text, as with a lone surrogate D800.
        FUZZ_CHECK((usedDefault != FALSE) == !strictOk);
    }
    if (strictOk) {
        FUZZ_CHECK(strict == bytes);
        bool backOk = false;
        // Decoded strictly as well, so the bytes have to be valid and also give back the same wide
        // values.
        FUZZ_CHECK(ToWide(codePage, MB_ERR_INVALID_CHARS, bytes, backOk) == wide);
        FUZZ_CHECK(backOk);
    }
    return 0;
}
