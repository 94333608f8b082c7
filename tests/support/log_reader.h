// Reads the daily log back the way a person would: the files
// "media_logs_MM-DD-YYYY.log" in the log folder, decoded from UTF-16LE and
// split into entries. An entry is
//
//   ====...==== (68)            CR LF
//   MM/DD/YYYY hh:mm:ss AM       CR LF
//   <message>. Method name: [<method>]  CR LF
//   ====...==== (68)            CR LF
//
// and a message may itself hold line breaks. Any thread may read while the
// system writes; a read sees whatever whole bytes are in the files then.
#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

inline const std::wstring kLogSeparator(68, L'=');

struct LogEntry {
    std::wstring timestamp;    // line 2 without CR LF
    std::wstring messageLine;  // line 3 without CR LF: "<message>. Method name: [<method>]"
    std::wstring message;
    std::wstring method;
};

struct ParsedLog {
    std::vector<LogEntry> entries;
    // False when the text holds anything but whole entries back to back (a
    // torn or interleaved entry, a byte-order mark, a stray line).
    bool wellFormed = true;
};

// "media_logs_MM-DD-YYYY.log" for the local day of `when`.
std::string LogFileName(std::time_t when);

// The file's bytes; empty when it does not exist.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& file);
// UTF-16LE to wide text (pairs joined where wchar_t is 32-bit); an odd last
// byte is dropped.
std::wstring DecodeUtf16Le(const std::vector<unsigned char>& bytes);
// Splits at CR LF; a text ending in CR LF gives no empty last line.
std::vector<std::wstring> SplitLines(const std::wstring& text);
ParsedLog ParseLog(const std::wstring& text);
// The entries' messages, in file order.
std::vector<std::wstring> Messages(const ParsedLog& log);

class LogReader {
  public:
    explicit LogReader(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& Folder() const { return folder_; }
    // Today's file (by the local clock now).
    std::filesystem::path TodaysFile() const;
    std::vector<unsigned char> TodaysBytes() const;

    // Every log file in the folder, oldest day first, so that a test running
    // across midnight still sees all its entries.
    std::vector<std::filesystem::path> Files() const;
    std::wstring AllText() const;
    ParsedLog Parse() const { return ParseLog(AllText()); }
    std::vector<LogEntry> Entries() const { return Parse().entries; }

    // Entries whose message equals / contains `text`.
    std::vector<LogEntry> WithMessage(const std::wstring& text) const;
    std::vector<LogEntry> Containing(const std::wstring& text) const;

    // Polls until at least `count` entries are there (for entries written on
    // other threads); true when they arrived before the deadline.
    bool WaitForEntries(std::size_t count,
                        std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;
    // Polls until an entry's message contains `text`.
    bool WaitForMessage(const std::wstring& text,
                        std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;

  private:
    std::filesystem::path folder_;
};

}  // namespace test_support
