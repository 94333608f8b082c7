// Code-page conversions against the Win32 contracts: sizes, buffers, flags,
// and U+FFFD for what is not UTF-8 or not a character. The same tests run
// against the real Win32 under Wine, whose ANSI code page is 1252 where the
// stand-in's is UTF-8: what is about UTF-8 says CP_UTF8, and what is about
// CP_ACP asks GetACP which code page that is.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/win32.h"

namespace {

std::wstring ToWide(const std::string& bytes, UINT codePage = CP_ACP) {
    const int size = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(needed), L'\0');
    EXPECT_EQ(MultiByteToWideChar(codePage, 0, bytes.data(), size, out.data(), needed), needed);
    return out;
}

std::string ToNarrow(const std::wstring& text, UINT codePage = CP_ACP) {
    const int size = static_cast<int>(text.size());
    const int needed =
        WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(needed), '\0');
    EXPECT_EQ(
        WideCharToMultiByte(codePage, 0, text.data(), size, out.data(), needed, nullptr, nullptr),
        needed);
    return out;
}

// One code point as this build's wchar_t units.
std::wstring Units(char32_t c) {
    if constexpr (sizeof(wchar_t) >= 4) {
        return std::wstring(1, static_cast<wchar_t>(c));
    } else {
        if (c < 0x10000) {
            return std::wstring(1, static_cast<wchar_t>(c));
        }
        const char32_t v = c - 0x10000;
        return {static_cast<wchar_t>(0xD800 + (v >> 10)),
                static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
    }
}

TEST(CodePage, DecodesUtf8AndReplacesIllFormedBytes) {
    const std::wstring fffd = Units(0xFFFD);
    struct Row {
        std::string bytes;
        std::wstring expected;
    };
    std::vector<Row> rows = {
        {"abc", L"abc"},
        {"\xC3\xA9", Units(0xE9)},
        {"\xE2\x82\xAC", Units(0x20AC)},
        {"\xF0\x9F\x8E\xA5", Units(0x1F3A5)},  // above U+FFFF
        {"\xFF", fffd},                        // never a lead byte
        {"\x80x", fffd + L"x"},                // stray continuation
        {"\xC0\xAF", fffd + fffd},             // overlong
        {"\xE2\x82", fffd},                    // truncated at the end
        {"\xE2\x82x", fffd + L"x"},            // truncated before ASCII
    };
#if !defined(_WIN32)
    // A lead byte followed by a byte outside its range: one U+FFFD per byte
    // (Unicode's maximal subparts). Wine's Win32 joins the lead and that
    // byte into one, so these rows hold for the stand-in only.
    rows.push_back({"\xED\xA0\x80", fffd + fffd + fffd});             // encoded surrogate
    rows.push_back({"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd});  // above U+10FFFF
#endif
    const bool ansiIsUtf8 = GetACP() == CP_UTF8;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(ToWide(rows[i].bytes, CP_UTF8), rows[i].expected);
        if (ansiIsUtf8) {
            EXPECT_EQ(ToWide(rows[i].bytes), rows[i].expected);
        }
    }
}

TEST(CodePage, AnsiIsTheSystemsCodePage) {
    // The stand-in's CP_ACP is UTF-8; Windows' is the system's (1252 under
    // Wine in an English locale). Either way CP_ACP converts as that page.
    const UINT ansi = GetACP();
    const std::wstring text = L"Gr" + Units(0xFC) + L"n";
    EXPECT_EQ(ToNarrow(text), ToNarrow(text, ansi));
    EXPECT_EQ(ToWide(ToNarrow(text)), text);
}

TEST(CodePage, EncodesWideTextAndReplacesWhatIsNoCharacter) {
    EXPECT_EQ(ToNarrow(L"abc", CP_UTF8), "abc");
    EXPECT_EQ(ToNarrow(Units(0xE9) + Units(0x1F3A5), CP_UTF8), "\xC3\xA9\xF0\x9F\x8E\xA5");
    const std::wstring loneSurrogate(1, static_cast<wchar_t>(0xDC00));
    EXPECT_EQ(ToNarrow(L"a" + loneSurrogate + L"b", CP_UTF8),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(CodePage, MinusOneLengthConvertsAndCountsTheTerminator) {
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", -1, nullptr, 0), 3);
    wchar_t wide[3] = {L'x', L'x', L'x'};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", -1, wide, 3), 3);
    EXPECT_EQ(std::wstring(wide), L"ab");

    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"ab", -1, nullptr, 0, nullptr, nullptr), 3);
    char narrow[3] = {'x', 'x', 'x'};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"ab", -1, narrow, 3, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(narrow), "ab");
}

TEST(CodePage, TooSmallBufferFailsWithInsufficientBuffer) {
    wchar_t wide[2] = {};
    SetLastError(0xdeadbeef);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    char narrow[3] = {};
    SetLastError(0xdeadbeef);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00e9\u00e9", 2, narrow, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(CodePage, StrictFlagsRefuseInvalidInput) {
    SetLastError(0xdeadbeef);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3\xA9", 3, nullptr, 0), 2);

    const std::wstring lone(1, static_cast<wchar_t>(0xD800));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone.data(), 1, nullptr, 0,
                                  nullptr, nullptr),
              0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePage, BadArgumentsFailWithInvalidParameter) {
    wchar_t wide[4] = {};
    char narrow[4] = {};
    [[maybe_unused]] BOOL usedDefault = TRUE;  // used by the stand-in's row alone
    struct Row {
        const char* name;
        std::function<int()> call;
    };
    const std::vector<Row> rows = {
        {"unknown code page", [&] { return MultiByteToWideChar(12345, 0, "a", 1, wide, 4); }},
        {"null input", [&] { return MultiByteToWideChar(CP_ACP, 0, nullptr, 1, wide, 4); }},
        {"zero-length input", [&] { return MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 4); }},
        {"null output with a size",
         [&] { return MultiByteToWideChar(CP_ACP, 0, "a", 1, nullptr, 4); }},
        {"wide: null input",
         [&] { return WideCharToMultiByte(CP_ACP, 0, nullptr, 1, narrow, 4, nullptr, nullptr); }},
        {"wide: negative output size",
         [&] { return WideCharToMultiByte(CP_ACP, 0, L"a", 1, narrow, -2, nullptr, nullptr); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(row.call(), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
#if !defined(_WIN32)
    // Windows documents this failure; Wine's Win32 accepts the call.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"a", 1, narrow, 4, nullptr, &usedDefault), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
#endif
}

#if !defined(_WIN32)
// Windows documents these failures; Wine's Win32 takes the flags.
TEST(CodePage, FlagsUtf8DoesNotKnowFailWithInvalidFlags) {
    wchar_t wide[4] = {};
    char narrow[4] = {};
    const DWORD precomposed = 0x1;  // MB_PRECOMPOSED: for the ANSI pages, not UTF-8
    SetLastError(0xdeadbeef);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, precomposed, "a", 1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0x400 /* WC_COMPOSITECHECK */, L"a", 1, narrow, 4,
                                  nullptr, nullptr),
              0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}
#endif

TEST(CodePage, AnsiReportsWhetherItReplacedSomething) {
    char narrow[8] = {};
    BOOL usedDefault = TRUE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"ok", 2, narrow, 8, nullptr, &usedDefault), 2);
    EXPECT_EQ(usedDefault, FALSE);
    // A lone surrogate is no character in any page: it becomes the page's
    // replacement (U+FFFD's three bytes in UTF-8, '?' in 1252).
    const std::wstring lone(1, static_cast<wchar_t>(0xDFFF));
    const int expectedBytes = GetACP() == CP_UTF8 ? 3 : 1;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, lone.data(), 1, narrow, 8, nullptr, &usedDefault),
              expectedBytes);
    EXPECT_EQ(usedDefault, TRUE);
}

}  // namespace
