#include "log/utilities.h"

#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "log/entry_text.h"
#include "log/group_commit.h"
#include "platform/afx/afx.h"

namespace {

constexpr wchar_t kSeparatorLine[] =
    L"====================================================================\r\n";
const wchar_t kFolder[] = L"C:\\Temp\\Logs\\Nuvalo\\media_logs_";
const wchar_t kExtension[] = L".log";

// The separator as the file holds it (ASCII, so two bytes a character),
// made once by the compiler: two of every entry's four lines.
constexpr std::size_t kSeparatorChars = std::size(kSeparatorLine) - 1;
constexpr std::array<unsigned char, kSeparatorChars* 2> kSeparatorBytes = [] {
    std::array<unsigned char, kSeparatorChars * 2> bytes{};
    for (std::size_t i = 0; i < kSeparatorChars; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(kSeparatorLine[i]);
    }
    return bytes;
}();

// A clock text of the calling thread, formatted again only when the second
// changes: entries come in bursts, and converting to local time is a good
// part of what an entry costs its caller.
class ClockText {
  public:
    explicit ClockText(const wchar_t* format) : format_(format) {}

    const CString& For(const CTime& time) {
        if (time.GetTime() != second_) {
            text_ = time.Format(format_);
            second_ = time.GetTime();
        }
        return text_;
    }

  private:
    const wchar_t* format_;
    std::int64_t second_ = std::numeric_limits<std::int64_t>::min();
    CString text_;
};

}  // namespace

// By value on purpose: callers hand over texts that may be temporaries of
// other threads' making, and the entry works on copies of its own.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void Utilities::WriteException(CString exMessage, CString method) {
    thread_local ClockText date(L"%m-%d-%Y");
    thread_local ClockText timestampLine(L"%m/%d/%Y %I:%M:%S %p\r\n");

    // One reading of the clock names the day's file and stamps the entry,
    // so that an entry made at midnight goes to the day it names.
    const CTime now = CTime::GetCurrentTime();
    // Unguarded, as the callers expect: a clock that cannot be read as local
    // time, or no memory for the path, reaches the caller.
    log_internal::PendingEntry entry;
    const std::wstring& day = date.For(now).str();
    entry.path.reserve(std::size(kFolder) + day.size() + std::size(kExtension));
    entry.path.append(kFolder).append(day).append(kExtension);

    try {
        const CString& stamp = timestampLine.For(now);
        // "<message>. Method name: [<method>]" CR LF; the texts are data,
        // never formats.
        entry.bytes.reserve(2 * kSeparatorBytes.size() +
                            2 * static_cast<std::size_t>(stamp.GetLength() + exMessage.GetLength() +
                                                         method.GetLength() + 19));
        entry.bytes.insert(entry.bytes.end(), kSeparatorBytes.begin(), kSeparatorBytes.end());
        log_internal::AppendUtf16Le(entry.bytes, stamp.str());
        log_internal::AppendMessageLine(entry.bytes, exMessage.str(), method.str());
        entry.bytes.insert(entry.bytes.end(), kSeparatorBytes.begin(), kSeparatorBytes.end());
        log_internal::CommitEntry(std::move(entry));
    } catch (CMemoryException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
        // The standard containers under CString report memory this way.
    } catch (CException* e) {
        e->Delete();
    }
}
