// The daily log, read back as bytes from a drive C of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "concurrent_writers.h"
#include "log/utilities.h"
#include "platform/win32/win32.h"
#include "support/drive_c.h"
#include "support/log_reader.h"

namespace {

using test_support::DecodeUtf16Le;
using test_support::kLogSeparator;
using test_support::LogFileName;
using test_support::ScopedDriveC;
using test_support::SplitLines;

// ASCII text as UTF-16LE bytes.
std::vector<unsigned char> AsciiUtf16Le(const std::string& text) {
    std::vector<unsigned char> bytes;
    // Each character becomes its own value and then a zero byte, low byte first, so '=' gives 3D
    // 00. This holds for ASCII only; other text needs real conversion.
    for (const char c : text) {
        bytes.push_back(static_cast<unsigned char>(c));
        bytes.push_back(0);
    }
    return bytes;
}

// Nothing checks the range here, so from + count must not exceed the size. The tests assert the
// exact size of the file before they slice it.
std::vector<unsigned char> Slice(const std::vector<unsigned char>& bytes, std::size_t from,
                                 std::size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

class WriteExceptionTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test, so entries of one test are not in the
    // file that another one reads.
    ScopedDriveC drive_;
};

TEST_F(WriteExceptionTest, OneEntryIsFourLinesOfUtf16LeWithoutByteOrderMark) {
    Utilities::WriteException(L"0123456789", L"Meth5");

    const std::vector<unsigned char> bytes = drive_.Log().TodaysBytes();
    // Two bytes per character, line ends included: 68 '=' and CR LF are 70 characters or 140
    // bytes, the time line is 22 + 2 or 48 bytes, and the message line is 32 + 2 or 68 bytes. The
    // assertion stops the test before a shorter file is indexed or sliced.
    ASSERT_EQ(bytes.size(), 396U);  // 140 + 48 + 68 + 140
    // The first byte is already the '=' of the separator; a byte order mark would put FF FE here.
    EXPECT_EQ(bytes[0], 0x3D);
    EXPECT_EQ(bytes[1], 0x00);
    const std::vector<unsigned char> separator = AsciiUtf16Le(std::string(68, '=') + "\r\n");
    EXPECT_EQ(Slice(bytes, 0, 140), separator);
    // Offset 188 is 140 + 48, just past the time line. That line changes with the clock, so its
    // form alone is checked, by the expression below.
    EXPECT_EQ(Slice(bytes, 188, 68), AsciiUtf16Le("0123456789. Method name: [Meth5]\r\n"));
    EXPECT_EQ(Slice(bytes, 256, 140), separator);

    const std::vector<std::wstring> lines = SplitLines(DecodeUtf16Le(bytes));
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_TRUE(
        std::regex_match(lines[1], std::wregex(L"(0[1-9]|1[0-2])/[0-3][0-9]/20[0-9]{2} "
                                               L"(0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] (AM|PM)")))
        << std::string(lines[1].begin(), lines[1].end());
}

TEST_F(WriteExceptionTest, TwoEntriesAppendToEightLinesWithTwoSeparatorsBetween) {
    Utilities::WriteException(L"first", L"A");
    Utilities::WriteException(L"second", L"B");

    const std::vector<std::wstring> lines = SplitLines(DecodeUtf16Le(drive_.Log().TodaysBytes()));
    ASSERT_EQ(lines.size(), 8U);
    // An entry opens and closes with a separator, so index 3 closes the first and index 4 opens
    // the second. The messages are therefore at 2 and 6.
    EXPECT_EQ(lines[3], kLogSeparator);
    EXPECT_EQ(lines[4], kLogSeparator);
    EXPECT_EQ(lines[2], L"first. Method name: [A]");
    EXPECT_EQ(lines[6], L"second. Method name: [B]");
}

TEST_F(WriteExceptionTest, MessageAndMethodAreWrittenUnchanged) {
    struct Row {
        std::wstring message;
        std::wstring method;
        std::wstring line;
    };
    // An empty message still gets the method suffix, percent signs must not be taken as a format,
    // and line breaks inside a message stay as they are, the lone LF without an added CR.
    const std::vector<Row> rows = {
        {L"", L"OnError", L". Method name: [OnError]"},
        {L"100%s %d %%", L"%s", L"100%s %d %%. Method name: [%s]"},
        {L"two\r\nlines\nand a lone LF", L"M", L"two\r\nlines\nand a lone LF. Method name: [M]"},
    };
    for (const Row& row : rows) {
        Utilities::WriteException(row.message, row.method);
    }
    const test_support::ParsedLog log = drive_.Log().Parse();
    EXPECT_TRUE(log.wellFormed);
    ASSERT_EQ(log.entries.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(log.entries[i].messageLine, rows[i].line);
    }
}

TEST_F(WriteExceptionTest, CharactersAboveTheBasicPlaneBecomeSurrogatePairs) {
    std::wstring message;
    // Where wchar_t has 32 bits one element holds the character; with 16 bits the test has to pass
    // the pair itself. Both ways must give the same bytes: 1F3A5 less 10000 is F3A5, whose upper
    // bits 3C give D83C and whose lower ten bits 3A5 give DFA5.
    if constexpr (sizeof(wchar_t) >= 4) {
        message.push_back(static_cast<wchar_t>(0x1F3A5));
    } else {
        message = {static_cast<wchar_t>(0xD83C), static_cast<wchar_t>(0xDFA5)};
    }
    Utilities::WriteException(message, L"M");

    const std::vector<unsigned char> bytes = drive_.Log().TodaysBytes();
    // The message line has 2 units for the pair, 19 for the fixed text with its CR LF and 1 for
    // the method name, so 22 units or 44 bytes.
    ASSERT_EQ(bytes.size(), 140U + 48U + 2U * (2U + 19U + 1U) + 140U);
    EXPECT_EQ(Slice(bytes, 188, 4), (std::vector<unsigned char>{0x3C, 0xD8, 0xA5, 0xDF}));
}

TEST(WriteExceptionWithoutFolder, ReturnsAndCreatesNothing) {
    // The fixture would create the log folder, so this test makes its own drive without one. The
    // call must come back normally and must not create the folder itself.
    const ScopedDriveC drive(ScopedDriveC::LogFolder::Omit);
    Utilities::WriteException(L"lost", L"Method");
    EXPECT_FALSE(std::filesystem::exists(drive.LogFolderPath()));
#if !defined(_WIN32)
    EXPECT_TRUE(std::filesystem::is_empty(drive.Root()));  // a root of the test's own
#endif
}

// The entry waits in memory while the file is held and goes first once it
// is free.
TEST_F(WriteExceptionTest, AnEntryMadeWhileAnotherHandleHoldsTheFileIsWrittenBeforeTheNext) {
    const std::wstring path = L"C:\\Temp\\Logs\\Nuvalo\\" +
                              std::filesystem::path(LogFileName(std::time(nullptr))).wstring();
    const HANDLE held =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Utilities::WriteException(L"waited", L"M");
    // Taken before CloseHandle, because a freed file may receive the waiting entry at once.
    const std::size_t whileHeld = drive_.Log().TodaysBytes().size();
    CloseHandle(held);
    Utilities::WriteException(L"next", L"M");

    EXPECT_EQ(whileHeld, 0U);
    const test_support::ParsedLog log = drive_.Log().Parse();
    EXPECT_TRUE(log.wellFormed);
    EXPECT_EQ(test_support::Messages(log), (std::vector<std::wstring>{L"waited", L"next"}));
}

// Entries of one process take turns: none is lost to another of its own
// and none interleaves with another.
TEST_F(WriteExceptionTest, ConcurrentEntriesOfOneProcessAreAllWrittenWhole) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    log_test::WriteConcurrently(kThreads, kPerThread, [](int t, int i) {
        return std::pair{L"thread " + std::to_wstring(t) + L" entry " + std::to_wstring(i),
                         L"Worker" + std::to_wstring(t)};
    });

    const test_support::ParsedLog log = drive_.Log().Parse();
    EXPECT_TRUE(log.wellFormed);
    ASSERT_EQ(log.entries.size(), static_cast<std::size_t>(kThreads * kPerThread));
    // Each message names its thread and number, so as many distinct lines as entries means none
    // was written twice. With the count of 1600 above, none is missing either.
    std::set<std::wstring> distinct;
    for (const test_support::LogEntry& entry : log.entries) {
        distinct.insert(entry.messageLine);
    }
    EXPECT_EQ(distinct.size(), log.entries.size());
}

}  // namespace
