/*
 * Finds the day's log file and turns its bytes back into entries. ReadLog decodes the bytes into
 * lines, then walks them four at a time where an entry fits and one at a time where none does,
 * counting the latter as stray. The two counting methods work on the entries it collected.
 */
#include "log_summary.h"

#include <ctime>
#include <fstream>
#include <iterator>

#include "hostkit/portable_runtime.h"
#include "report.h"

namespace demo {
namespace {

const std::wstring kSeparator(68, L'=');
const std::wstring kMethodMark = L". Method name: [";

// Lines of a UTF-16LE text with CR LF endings (a last line without one
// counts too).
std::vector<std::wstring> Utf16LeLines(const std::vector<char>& bytes) {
    std::u16string units;
    // Low byte first, so 41 00 becomes 0x0041. An odd byte at the end is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    std::vector<std::wstring> lines;
    std::wstring line;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            // Joins a surrogate pair and steps over its second half: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        // Just the pair CR LF ends a line; a CR or LF by itself stays in the text.
        if (code == U'\r' && i + 1 < units.size() && units[i + 1] == u'\n') {
            lines.push_back(line);
            line.clear();
            ++i;
        } else {
            line += static_cast<wchar_t>(code);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

int LogSummary::CountOf(const std::string& method) const {
    int count = 0;
    for (const LogEntry& entry : entries) {
        count += entry.method == method ? 1 : 0;
    }
    return count;
}

std::map<std::string, int> LogSummary::CountsByMethod() const {
    std::map<std::string, int> counts;
    for (const LogEntry& entry : entries) {
        ++counts[entry.method];
    }
    return counts;
}

std::filesystem::path TodaysLogFile(const std::filesystem::path& driveRoot) {
    const std::time_t now = std::time(nullptr);
    const std::tm local = hostkit::LocalFields(now);
    // The date takes ten characters and a terminator, so it fits. The name changes at local
    // midnight, and two calls in one run can give different paths.
    char date[16] = {};
    std::strftime(date, sizeof date, "%m-%d-%Y", &local);
    return driveRoot / "Temp" / "Logs" / "Nuvalo" / (std::string("media_logs_") + date + ".log");
}

LogSummary ReadLog(const std::filesystem::path& file, std::uintmax_t fromByte) {
    LogSummary summary;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return summary;
    }
    // The offset must be even relative to the text's two-byte units, or the decoder would pair the
    // wrong bytes.
    in.seekg(static_cast<std::streamoff>(fromByte));
    // Set once the file opens, so an empty log is found with no entries, unlike an absent one.
    summary.found = true;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    const std::vector<std::wstring> lines = Utf16LeLines(bytes);
    std::size_t i = 0;
    while (i < lines.size()) {
        // An entry is separator, timestamp, message, separator. The bound on i + 3 comes first
        // because the later tests index that far.
        const bool entryHere = i + 3 < lines.size() && lines[i] == kSeparator &&
                               lines[i + 3] == kSeparator && lines[i + 2].size() > 1 &&
                               lines[i + 2].back() == L']';
        // Searches from the end, so a message that itself contains the mark text is still split at
        // its real suffix.
        const std::size_t mark = entryHere ? lines[i + 2].rfind(kMethodMark) : std::wstring::npos;
        if (mark == std::wstring::npos) {
            ++summary.strayLines;
            // Moving one line, not four, lets the reader pick up the next good entry after a
            // damaged one.
            ++i;
            continue;
        }
        const std::wstring& messageLine = lines[i + 2];
        const std::size_t nameStart = mark + kMethodMark.size();
        // For "x. Method name: [Foo]" the mark is at 1 and 16 long, so the name starts at 17 and
        // has 21 - 1 - 17 = 3 characters; the 1 drops the closing bracket.
        summary.entries.push_back(LogEntry{
            Narrow(lines[i + 1].c_str()), Narrow(messageLine.substr(0, mark).c_str()),
            Narrow(messageLine.substr(nameStart, messageLine.size() - 1 - nameStart).c_str())});
        i += 4;
    }
    return summary;
}

}  // namespace demo
