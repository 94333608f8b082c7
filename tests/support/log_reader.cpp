/*
 * Rebuilds log entries from the files' bytes: LogReader gathers the dated files in day order,
 * joins their decoded text and hands it to ParseLog, which walks it entry by entry. Nothing is
 * cached, so each query or poll reads the folder again and can see what was added since. A missing
 * folder or file reads as no text, which parses as no entries and still well formed.
 */
#include "support/log_reader.h"
#include "hostkit/wait_until.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>
#include "hostkit/portable_runtime.h"

namespace test_support {

namespace {

const std::wstring kCrLf = L"\r\n";
const std::wstring kMethodTag = L". Method name: [";

// The day a file name stands for as YYYYMMDD, or -1 for other files.
long DayKey(const std::string& name) {
    int month = 0;
    int day = 0;
    int year = 0;
    char tail[8] = {};
    // The width 7 leaves room in tail for the terminator. A longer ending is refused: ".log.bak"
    // is cut to ".log.ba", which is not ".log".
    if (std::sscanf(name.c_str(), "media_logs_%2d-%2d-%4d%7s", &month, &day, &year, tail) != 4 ||
        std::string(tail) != ".log") {
        return -1;
    }
    // Year first makes numeric order day order: 03-07-2024 becomes 20240307, and 12-31-2023 sorts
    // before 01-01-2024 although its name sorts after.
    return (static_cast<long>(year) * 100 + month) * 100 + day;
}

}  // namespace

std::vector<std::wstring> Messages(const ParsedLog& log) {
    std::vector<std::wstring> messages;
    messages.reserve(log.entries.size());
    for (const LogEntry& entry : log.entries) {
        messages.push_back(entry.message);
    }
    return messages;
}

std::string LogFileName(std::time_t when) {
    const std::tm local = hostkit::LocalFields(when);
    char date[16] = {};
    std::strftime(date, sizeof date, "%m-%d-%Y", &local);
    return std::string("media_logs_") + date + ".log";
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::wstring DecodeUtf16Le(const std::vector<unsigned char>& bytes) {
    std::wstring text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char32_t>(bytes[i] | (bytes[i + 1] << 8));
        if constexpr (sizeof(wchar_t) >= 4) {
            const bool high = unit >= 0xD800 && unit <= 0xDBFF;
            if (high && i + 3 < bytes.size()) {
                const auto next = static_cast<char32_t>(bytes[i + 2] | (bytes[i + 3] << 8));
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    // For D83D DE00 this gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step
                    // of 2 below skips the second half.
                    text.push_back(
                        static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00)));
                    i += 2;
                    continue;
                }
            }
        }
        // An unpaired surrogate also lands here and is kept as it is.
        text.push_back(static_cast<wchar_t>(unit));
    }
    return text;
}

std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    // Neighbouring breaks keep their empty line: "a", CR LF, CR LF, "b" gives "a", "", "b". Empty
    // text gives no lines.
    while (start < text.size()) {
        const std::size_t end = text.find(kCrLf, start);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + kCrLf.size();
    }
    return lines;
}

ParsedLog ParseLog(const std::wstring& text) {
    ParsedLog parsed;
    const std::wstring separatorLine = kLogSeparator + kCrLf;
    // The bracket, break and separator are matched together because a message may hold "]" or CR
    // LF itself.
    const std::wstring entryEnd = L"]" + kCrLf + separatorLine;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text.compare(pos, separatorLine.size(), separatorLine) != 0) {
            // Parsing stops at the first damage, keeping the entries before it; later ones are not
            // reported.
            parsed.wellFormed = false;
            return parsed;
        }
        pos += separatorLine.size();
        const std::size_t stampEnd = text.find(kCrLf, pos);
        const std::size_t bodyEnd = text.find(entryEnd, pos);
        // If the first line itself ends in the closing "]", bodyEnd is stampEnd - 1. Without the
        // last test the length taken below would wrap around.
        if (stampEnd == std::wstring::npos || bodyEnd == std::wstring::npos || bodyEnd < stampEnd) {
            parsed.wellFormed = false;
            return parsed;
        }
        LogEntry entry;
        entry.timestamp = text.substr(pos, stampEnd - pos);
        const std::size_t bodyStart = stampEnd + kCrLf.size();
        entry.messageLine = text.substr(bodyStart, bodyEnd + 1 - bodyStart);
        // The last tag counts, so a message quoting one stays whole: "a. Method name: [x]. Method
        // name: [Run]" gives message "a. Method name: [x]" and method "Run".
        const std::size_t tag = entry.messageLine.rfind(kMethodTag);
        if (tag == std::wstring::npos) {
            parsed.wellFormed = false;
            return parsed;
        }
        entry.message = entry.messageLine.substr(0, tag);
        const std::size_t methodStart = tag + kMethodTag.size();
        entry.method =
            entry.messageLine.substr(methodStart, entry.messageLine.size() - 1 - methodStart);
        parsed.entries.push_back(std::move(entry));
        pos = bodyEnd + entryEnd.size();
    }
    return parsed;
}

std::filesystem::path LogReader::TodaysFile() const {
    return folder_ / LogFileName(std::time(nullptr));
}

std::vector<unsigned char> LogReader::TodaysBytes() const {
    return ReadBytes(TodaysFile());
}

std::vector<std::filesystem::path> LogReader::Files() const {
    std::vector<std::pair<long, std::filesystem::path>> found;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder_, error)) {
        const long key = DayKey(item.path().filename().string());
        if (key >= 0) {
            found.emplace_back(key, item.path());
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> files;
    files.reserve(found.size());
    for (auto& [key, path] : found) {
        files.push_back(std::move(path));
    }
    return files;
}

std::wstring LogReader::AllText() const {
    std::wstring text;
    for (const auto& file : Files()) {
        // Decoding file by file keeps an odd last byte in one from shifting the byte pairs of the
        // next.
        text += DecodeUtf16Le(ReadBytes(file));
    }
    return text;
}

std::vector<LogEntry> LogReader::WithMessage(const std::wstring& text) const {
    std::vector<LogEntry> found;
    // Entries() builds a new vector for this call, so its elements can be moved out.
    for (auto& entry : Entries()) {
        if (entry.message == text) {
            found.push_back(std::move(entry));
        }
    }
    return found;
}

std::vector<LogEntry> LogReader::Containing(const std::wstring& text) const {
    std::vector<LogEntry> found;
    for (auto& entry : Entries()) {
        if (entry.message.find(text) != std::wstring::npos) {
            found.push_back(std::move(entry));
        }
    }
    return found;
}

bool LogReader::WaitForEntries(std::size_t count, std::chrono::milliseconds deadline) const {
    // A half-written entry counts only once its closing separator is readable; until then the poll
    // sees just those before it.
    return hostkit::WaitUntil([&] { return Entries().size() >= count; }, deadline);
}

bool LogReader::WaitForMessage(const std::wstring& text, std::chrono::milliseconds deadline) const {
    return hostkit::WaitUntil([&] { return !Containing(text).empty(); }, deadline);
}

}  // namespace test_support
