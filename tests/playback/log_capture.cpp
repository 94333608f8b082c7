/*
 * Turns the drive's log entries into message and method pairs in their stored order, and prints a
 * pair in braces with a bar between, non-ASCII characters shown as question marks.
 */
#include "log_capture.h"

namespace {

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';  // enough for a failure message
    }
    return out;
}

}  // namespace

void PrintTo(const LoggedEntry& entry, std::ostream* out) {
    *out << '{' << Narrow(entry.message) << " | " << Narrow(entry.method) << '}';
}

std::vector<LoggedEntry> LogCapture::Entries() const {
    std::vector<LoggedEntry> entries;
    for (const test_support::LogEntry& entry : drive_.Log().Entries()) {
        entries.push_back({entry.message, entry.method});
    }
    return entries;
}
