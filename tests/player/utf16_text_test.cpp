// The flat interface's UTF-16 texts against the control's wide ones: code
// points survive both ways, null stays apart from empty, and broken UTF-16
// becomes U+FFFD instead of reaching the control as a surrogate.
#include <gtest/gtest.h>

#include <string>

#include "player/utf16_text.h"

namespace TarvelMediaControl {
namespace {

TEST(Utf16TextTest, NullStaysNullAndEmptyStaysEmpty) {
    EXPECT_EQ(WideFromUtf16(nullptr).get(), nullptr);
    EXPECT_EQ(Utf16FromWide(nullptr).get(), nullptr);
    // Checked before the text is built, because constructing a string from a null pointer is
    // undefined. The temporary holding the buffer lives until the end of its statement, so the
    // copy is made in time.
    ASSERT_NE(WideFromUtf16(u"").get(), nullptr);
    EXPECT_EQ(std::wstring(WideFromUtf16(u"").get()), L"");
    ASSERT_NE(Utf16FromWide(L"").get(), nullptr);
    EXPECT_EQ(std::u16string(Utf16FromWide(L"").get()), u"");
}

// U+1F600 takes two UTF-16 units, 0xD83D and 0xDE00, but a single wchar_t where that type has 32
// bits. U+E000 directly follows the surrogate range and must not be mistaken for part of it.
TEST(Utf16TextTest, CodePointsSurviveBothWays) {
    const struct {
        const char16_t* utf16;
        const wchar_t* wide;
    } cases[] = {
        {u"2024-03-07 13:05:09", L"2024-03-07 13:05:09"},
        {u"caf\u00e9 \u20ac", L"caf\u00e9 \u20ac"},
        {u"\U0001F600 \U00010348", L"\U0001F600 \U00010348"},
        {u"\uFFFF\uE000", L"\uFFFF\uE000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.utf16)));
        EXPECT_EQ(std::wstring(WideFromUtf16(c.utf16).get()), c.wide);
        EXPECT_EQ(std::u16string(Utf16FromWide(c.wide).get()), c.utf16);
    }
}

TEST(Utf16TextTest, UnpairedSurrogatesBecomeReplacementCharacters) {
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        GTEST_SKIP() << "wide texts are UTF-16 here: nothing is decoded";
    }
    // The unit after the high surrogate is an ordinary letter: only the surrogate is replaced, and
    // the b must not be swallowed as its partner.
    const char16_t loneHigh[] = {u'a', 0xD83D, u'b', 0};
    const char16_t loneLow[] = {0xDE00, 0};
    const char16_t highAtEnd[] = {u'x', 0xD83D, 0};
    EXPECT_EQ(std::wstring(WideFromUtf16(loneHigh).get()), L"a\uFFFDb");
    EXPECT_EQ(std::wstring(WideFromUtf16(loneLow).get()), L"\uFFFD");
    EXPECT_EQ(std::wstring(WideFromUtf16(highAtEnd).get()), L"x\uFFFD");
    // 0x110000 is one past the last code point, 0x10FFFF, and 0xD800 is a surrogate; each becomes
    // one replacement character.
    const wchar_t outOfRange[] = {static_cast<wchar_t>(0x110000), static_cast<wchar_t>(0xD800), 0};
    EXPECT_EQ(std::u16string(Utf16FromWide(outOfRange).get()), u"\uFFFD\uFFFD");
}

}  // namespace
}  // namespace TarvelMediaControl
