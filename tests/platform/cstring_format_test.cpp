// CString::Format: the platform's wide printf rules for the specifiers the
// system uses, and a logic_error for every misuse instead of a wrong read.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/afx/string.h"
#include "platform/win32/win32.h"

namespace {

// Pairs the text a format should give with the call that makes it. Wrapping the call in a callable
// lets rows with different argument counts and types share one table.
struct Row {
    std::wstring expected;
    std::function<void(CString&)> format;
};

TEST(CStringFormat, FollowsThePlatformsWidePrintfRules) {
    // A typed variable, so that the argument arrives as a const wchar_t* and takes the ordinary
    // text path with a null value.
    const wchar_t* nullText = nullptr;
    const std::wstring owned = L"std";
    // Rows that capture by reference use the two locals above, so those must outlive the table.
    // The 65535 row needs the 16-bit value widened without its sign; read as signed 16-bit it
    // would print -1.
    const std::vector<Row> rows = {
        {L"plain", [](CString& s) { s.Format(L"plain"); }},
        {L"", [](CString& s) { s.Format(L""); }},
        {L"a text", [](CString& s) { s.Format(L"a %s", L"text"); }},
        {L"(null)", [&](CString& s) { s.Format(L"%s", nullText); }},
        {L"std/cs", [&](CString& s) { s.Format(L"%s/%s", owned, CString(L"cs")); }},
        {L"-42 7", [](CString& s) { s.Format(L"%d %ld", -42, LONG{7}); }},
        {L"-2147483648", [](CString& s) { s.Format(L"%d", std::numeric_limits<LONG>::min()); }},
        {L"65535", [](CString& s) { s.Format(L"%d", std::uint16_t{65535}); }},
        {L"100%", [](CString& s) { s.Format(L"%d%%", 100); }},
        {L"%s kept",
         [](CString& s) { s.Format(L"%s kept", L"%s"); }},  // arguments are never formats
        {L"a\r\nb", [](CString& s) { s.Format(L"%s", L"a\r\nb"); }},
        {L"x. Method name: [M]\r\n",
         [](CString& s) { s.Format(L"%s. Method name: [%s]\r\n", L"x", L"M"); }},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        // Non-empty starting text makes even the row with an empty result prove something: Format
        // has to replace the old content, not append to it.
        CString text(L"previous");
        rows[i].format(text);
        EXPECT_EQ(text.str(), rows[i].expected);
    }
}

TEST(CStringFormat, MisuseThrowsAndLeavesTheTextAlone) {
    const wchar_t* nullFormat = nullptr;
    // Each row needs only a label and a call, since the outcome is the same for all of them: a
    // logic_error and unchanged text.
    const std::vector<std::pair<const char*, std::function<void(CString&)>>> rows = {
        {"text for %d", [](CString& s) { s.Format(L"%d", L"text"); }},
        {"number for %s", [](CString& s) { s.Format(L"%s", 5); }},
        {"missing argument", [](CString& s) { s.Format(L"%s and %s", L"one"); }},
        {"surplus argument", [](CString& s) { s.Format(L"%d", 1, 2); }},
        {"unknown specifier", [](CString& s) { s.Format(L"%x", 1); }},
        {"width is not supported", [](CString& s) { s.Format(L"%02d", 1); }},
        {"%l without d", [](CString& s) { s.Format(L"%ls", L"x"); }},
        {"lone percent at the end", [](CString& s) { s.Format(L"100%"); }},
        {"null format", [&](CString& s) { s.Format(nullFormat); }},
    };
    for (const auto& [name, format] : rows) {
        SCOPED_TRACE(name);
        CString text(L"previous");
        EXPECT_THROW(format(text), std::logic_error);
        // In the "missing argument" row the first %s does have its value, so a half-built result
        // must not reach the string before the second one fails.
        EXPECT_EQ(text.str(), L"previous");
    }
}

}  // namespace
